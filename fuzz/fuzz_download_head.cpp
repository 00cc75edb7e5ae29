// Random server answers to the downloader: a local server sends the input's
// bytes as its whole reply to every request and closes the connection. The
// first byte chooses whether a partial target and side file lie on disk
// first, so that the resume path meets the same answers.
#include "fuzz_target.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "net/downloader.h"

namespace {

// Runs a loopback server on a detached thread and points the downloader at it, once for each
// input. The entry point stores the input's bytes after the first in g_reply, prepares the files
// on disk and downloads; the server thread copies g_reply under the lock and sends it as the
// answer. The server, its port and the temporary folder last for the whole process, while the
// reply and the target files are renewed for each input.
std::mutex g_replyLock;
std::string g_reply;

// The port is left at zero, so the system picks a free one, and getsockname reads it back for the
// caller.
int startServer() {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener, 16);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    std::thread([listener] {
        for (;;) {
            const int client = ::accept(listener, nullptr, nullptr);
            if (client < 0) {
                continue;
            }
            // Read the request head, then answer with the input's bytes.
            std::string request;
            char buffer[1024];
            // Searching the whole collected request finds the blank line even when it is split
            // between two reads.
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
                if (got <= 0) {
                    break;
                }
                request.append(buffer, static_cast<std::size_t>(got));
            }
            std::string reply;
            {
                // The lock is held only for the copy, so a slow send never blocks the entry point.
                std::lock_guard<std::mutex> lock(g_replyLock);
                reply = g_reply;
            }
            std::size_t sent = 0;
            while (sent < reply.size()) {
                // MSG_NOSIGNAL turns a connection the downloader has already closed into an error
                // return; otherwise SIGPIPE could end the process.
                const ssize_t n = ::send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) {
                    break;
                }
                sent += static_cast<std::size_t>(n);
            }
            ::shutdown(client, SHUT_RDWR);
            ::close(client);
        }
    }).detach();
    return ntohs(address.sin_port);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const int port = startServer();
    // The process id in the name keeps fuzzers running side by side out of each other's files.
    static const std::string folder = [] {
        const std::string path =
            std::filesystem::temp_directory_path().string() + "/lumisto-fuzz-download-" + std::to_string(::getpid());
        std::filesystem::create_directories(path);
        return path;
    }();
    static const bool cleanup = [] {
        // Registered after folder is built, so at exit it runs before that string is destroyed.
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        });
        return true;
    }();
    (void)cleanup;
    if (size == 0) {
        return 0;
    }
    {
        std::lock_guard<std::mutex> lock(g_replyLock);
        g_reply.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
    }
    const std::string target = folder + "/target.bin";
    // Clears what an earlier input left, so that each result depends on its own bytes alone.
    removeDownloadFiles(target);
    if (data[0] & 1) {
        std::ofstream(target, std::ios::binary) << "partial";
        // The number varies with the first byte: 1 gives 7, the length of "partial", while 3 gives
        // 21, so the side file and the partial target need not agree.
        const std::string side = formatDownloadSideFile({static_cast<std::uint32_t>(data[0]) * 7, "Mon"});
        std::ofstream(downloadSideFile(target), std::ios::binary) << side;
    }
    Downloader downloader;
    downloader.init([](std::int32_t, std::uint32_t, std::uint32_t) { return true; }, 0);
    // Two attempts and short limits keep an input that stalls or fails from holding up the run.
    downloader.attempts = 2;
    downloader.pauseMs = 0;
    downloader.limits.connectTimeoutMs = 1000;
    downloader.limits.lowSpeedSeconds = 1;
    const bool ok = downloader.download("http://127.0.0.1:" + std::to_string(port) + "/file", target);
    // A failed download is an ordinary result for random answers and is not checked further.
    if (ok && std::filesystem::exists(downloadSideFile(target))) {
        __builtin_trap();  // success leaves no side file
    }
    removeDownloadFiles(target);
    return 0;
}
