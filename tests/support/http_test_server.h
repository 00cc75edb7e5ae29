/*
 * Accepts connections on one background thread and serves each on a worker thread of its own,
 * which parses the request, logs it, runs the handler routed to its path and writes the reply. One
 * mutex guards the routes, the request log, the open client sockets and the stop flag, which the
 * test's thread, the acceptor and the workers share. The destructor sets the flag, shuts the
 * sockets down to wake blocked threads and then joins them all. Handlers run on worker threads
 * without the mutex, so state they share with the test or with each other needs its own
 * protection.
 */
#pragma once

// A small HTTP/1.1 server on 127.0.0.1 for tests of the downloader and the
// online lookup. Every connection carries one request and is closed after the
// reply. Routes answer with a function of the request, so a test can inject
// faults: a body cut after N bytes, a status of its choice, 200 to a range
// request, a changed Last-Modified, no Content-Length, or no answer at all.
// Header-only so that every test folder can use it.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct TestHttpRequest {
    std::string method;
    std::string target;                          // path and query as sent
    std::string path;                            // without the query
    std::map<std::string, std::string> headers;  // names in lower case

    // The name must be given in lower case, because readRequest stores it so: "range" finds the
    // header, "Range" does not. A missing header and an empty one look the same.
    std::string header(const std::string& lowerName) const {
        const auto found = headers.find(lowerName);
        return found != headers.end() ? found->second : std::string();
    }
};

struct TestHttpReply {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // When false, the client can tell the end of the body only by the connection closing.
    bool sendContentLength = true;
    long cutAfter = -1;  // >= 0: close the connection after this many body bytes
    bool hang = false;   // read the request, then never answer
    // Instead of `body`: called for one piece of the body after another until
    // it returns false or the client goes (an endless body, a huge one, one
    // sent a byte at a time). `streamLength` is its Content-Length, if any.
    std::function<bool(std::string& piece)> stream;
    std::optional<std::uint64_t> streamLength;
};

// A file as a server would serve it, honouring "Range: bytes=N-" with 206.
inline TestHttpReply testFileReply(const TestHttpRequest& request, const std::string& body,
                                   const std::string& lastModified, bool honourRange = true) {
    TestHttpReply reply;
    reply.body = body;
    if (!lastModified.empty()) {
        reply.headers.emplace_back("Last-Modified", lastModified);
    }
    // Only the start of the range is read, and the reply runs to the end of the body. With a body
    // of 10 bytes, "bytes=4-" gives status 206, the last 6 bytes and "Content-Range: bytes
    // 4-9/10". A start of 10 or more gives 416 with an empty body.
    const std::string range = request.header("range");
    if (honourRange && range.rfind("bytes=", 0) == 0) {
        const std::size_t from = std::stoul(range.substr(6));
        if (from < body.size()) {
            reply.status = 206;
            reply.body = body.substr(from);
            reply.headers.emplace_back("Content-Range", "bytes " + std::to_string(from) + "-" +
                                                            std::to_string(body.size() - 1) + "/" +
                                                            std::to_string(body.size()));
        } else {
            reply.status = 416;
            reply.body.clear();
        }
    }
    return reply;
}

class TestHttpServer {
public:
    using Handler = std::function<TestHttpReply(const TestHttpRequest&)>;

    TestHttpServer() {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port, so servers running side by side do not collide;
        // getsockname then tells which one it was.
        address.sin_port = 0;
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listen, 64);
        socklen_t length = sizeof address;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        // Started last, when the socket already listens and the port is known. A client may
        // connect as soon as the constructor returns, since the kernel queues it until accept is
        // called.
        m_acceptor = std::thread([this] { acceptLoop(); });
    }

    ~TestHttpServer() {
        {
            // The lock is released before the joins below, because the workers need it to finish.
            // Shutting a client socket down makes a recv or send blocked on it return, while
            // closing it is left to its worker.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
            for (int client : m_clients) {
                ::shutdown(client, SHUT_RDWR);
            }
        }
        m_wake.notify_all();
        ::shutdown(m_listen, SHUT_RDWR);
        ::close(m_listen);
        // The acceptor goes first: it is the only thread that adds to m_workers, so after this
        // join the vector can be walked without the lock.
        m_acceptor.join();
        for (std::thread& worker : m_workers) {
            worker.join();
        }
    }

    // The threads hold `this`, so the object must stay where it was built.
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    int port() const { return m_port; }
    std::string hostPort() const { return "127.0.0.1:" + std::to_string(m_port); }
    std::string url(const std::string& path) const { return "http://" + hostPort() + path; }

    // Answers requests for `path` (query ignored); unknown paths get 404.
    void route(const std::string& path, Handler handler) {
        // Routes may be added or replaced while the server runs; a request already past its lookup
        // keeps the handler it copied.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_routes[path] = std::move(handler);
    }
    // Serves fixed bytes with Range support.
    void serveFile(const std::string& path, const std::string& body, const std::string& lastModified = {}) {
        // The lambda keeps its own copies of the body and the date, so the caller's strings need
        // not outlive the call.
        route(path, [body, lastModified](const TestHttpRequest& r) { return testFileReply(r, body, lastModified); });
    }

    std::vector<TestHttpRequest> requests() const {
        // Returns a copy, so the caller can go through it while workers add further requests.
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }
    std::size_t requestCount(const std::string& path) const {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::size_t count = 0;
        for (const TestHttpRequest& r : m_requests) {
            // Compares the path without its query, so "/a" and "/a?x=1" both count for "/a".
            count += r.path == path ? 1 : 0;
        }
        return count;
    }

private:
    void acceptLoop() {
        for (;;) {
            const int client = ::accept(m_listen, nullptr, nullptr);
            std::lock_guard<std::mutex> lock(m_mutex);
            // The flag is read under the same lock that registers the client. Either the
            // destructor finds the socket in m_clients and shuts it down, or this thread sees the
            // flag and closes it here; no worker starts after the stop.
            if (client < 0 || m_stopping) {
                if (client >= 0) {
                    ::close(client);
                }
                return;
            }
            m_clients.push_back(client);
            m_workers.emplace_back([this, client] { serveConnection(client); });
        }
    }

    static bool readRequest(int client, TestHttpRequest& request) {
        std::string data;
        char buffer[2048];
        // The header block may arrive in several pieces, so reading goes on until the blank line
        // that ends it. A body sent with the request is not interpreted.
        while (data.find("\r\n\r\n") == std::string::npos) {
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            // Zero means the client closed its side, or the destructor shut the socket down; the
            // request is then dropped without being logged.
            if (got <= 0) {
                return false;
            }
            data.append(buffer, static_cast<std::size_t>(got));
        }
        std::size_t lineEnd = data.find("\r\n");
        const std::string first = data.substr(0, lineEnd);
        const std::size_t space1 = first.find(' ');
        const std::size_t space2 = first.find(' ', space1 + 1);
        request.method = first.substr(0, space1);
        // For "GET /a?x=1 HTTP/1.1" the spaces are at 3 and 10, so the target is the 6 characters
        // from 4, "/a?x=1", and the path becomes "/a". Without a '?' the path is the whole target.
        request.target = first.substr(space1 + 1, space2 - space1 - 1);
        request.path = request.target.substr(0, request.target.find('?'));
        std::size_t pos = lineEnd + 2;
        // An empty line has lineEnd equal to pos, which ends the headers.
        while ((lineEnd = data.find("\r\n", pos)) != std::string::npos && lineEnd > pos) {
            const std::string line = data.substr(pos, lineEnd - pos);
            const std::size_t colon = line.find(':');
            if (colon != std::string::npos) {
                std::string name = line.substr(0, colon);
                for (char& c : name) {
                    c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
                }
                std::size_t valueStart = colon + 1;
                while (valueStart < line.size() && line[valueStart] == ' ') {
                    ++valueStart;
                }
                // If a name is repeated, the last value wins.
                request.headers[name] = line.substr(valueStart);
            }
            pos = lineEnd + 2;
        }
        return true;
    }

    static const char* reason(int status) {
        switch (status) {
        case 200:
            return "OK";
        case 206:
            return "Partial Content";
        case 404:
            return "Not Found";
        case 416:
            return "Range Not Satisfiable";
        default:
            return "Status";
        }
    }

    static bool sendAll(int client, const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a vanished
            // client into an error result; otherwise SIGPIPE could end the test process.
            const ssize_t n = ::send(client, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                return false;
            }
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }

    void serveConnection(int client) {
        TestHttpRequest request;
        if (readRequest(client, request)) {
            Handler handler;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                // Logged before the handler runs, so requests that get a 404, a cut body or no
                // answer are counted too.
                m_requests.push_back(request);
                const auto found = m_routes.find(request.path);
                if (found != m_routes.end()) {
                    // The handler is copied out and called after the lock is released. It may
                    // therefore call route or requests itself, and a slow one does not hold up
                    // other connections.
                    handler = found->second;
                }
            }
            TestHttpReply reply;
            if (handler) {
                reply = handler(request);
            } else {
                reply.status = 404;
                reply.body = "not found";
            }
            if (reply.hang) {
                std::unique_lock<std::mutex> lock(m_mutex);
                // Lasts until the server is destroyed, even if the client leaves earlier. The
                // predicate reads m_stopping directly because wait holds the mutex here, and
                // stopping() would try to lock it again.
                m_wake.wait(lock, [this] { return m_stopping; });
            } else {
                std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) + "\r\n";
                for (const auto& [name, value] : reply.headers) {
                    head += name + ": " + value + "\r\n";
                }
                if (reply.stream) {
                    if (reply.streamLength) {
                        head += "Content-Length: " + std::to_string(*reply.streamLength) + "\r\n";
                    }
                } else if (reply.sendContentLength) {
                    head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
                }
                head += "Connection: close\r\n\r\n";
                if (reply.stream) {
                    std::string piece;
                    bool going = sendAll(client, head);
                    while (going && !stopping()) {
                        piece.clear();
                        // A piece filled in by the call that returns false is not sent, so the
                        // last piece must come with true. An empty piece sends nothing and the
                        // loop goes on.
                        going = reply.stream(piece) && sendAll(client, piece);
                    }
                    // Head and pieces are already out; emptying both strings makes the common send
                    // below write nothing.
                    head.clear();
                    reply.body.clear();
                }
                std::string body = reply.body;
                // Content-Length was computed from the full body, so the client notices the loss:
                // with 10 bytes and cutAfter 4 it is promised 10 and receives 4. A value at or
                // above the size cuts nothing.
                if (reply.cutAfter >= 0 && static_cast<std::size_t>(reply.cutAfter) < body.size()) {
                    body.resize(static_cast<std::size_t>(reply.cutAfter));
                }
                // A HEAD request gets the same headers, including the full Content-Length, but no
                // body.
                sendAll(client, head + (request.method == "HEAD" ? std::string() : body));
            }
        }
        ::shutdown(client, SHUT_RDWR);
        // Removing the descriptor and closing it happen under one lock. Otherwise the destructor
        // could shut down a number that was already closed and reused for something else.
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_clients.begin(); it != m_clients.end(); ++it) {
            if (*it == client) {
                m_clients.erase(it);
                break;
            }
        }
        ::close(client);
    }

    bool stopping() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_stopping;
    }

    int m_listen = -1;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::map<std::string, Handler> m_routes;
    std::vector<TestHttpRequest> m_requests;
    std::vector<int> m_clients;
    std::thread m_acceptor;
    // Finished threads stay here until the destructor joins them.
    std::vector<std::thread> m_workers;
};
