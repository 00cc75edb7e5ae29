#pragma once

// A lyrics service on 127.0.0.1 for the tests: "/api/" answers with a
// committed response document (its "{{HOST}}" placeholders replaced by this
// server's address), and the lyric and picture files it points to.

#include <filesystem>
#include <memory>
#include <string>

#include "musicinfo/lookup_response.h"
#include "platform/xml_document.h"
#include "support/http_test_server.h"
#include "support/test_support.h"

inline std::string withHost(std::string text, const std::string& host) {
    for (std::size_t at; (at = text.find("{{HOST}}")) != std::string::npos;) {
        text.replace(at, 8, host);
    }
    return text;
}

inline std::string fixture(const std::string& name) {
    return readBytes(sourcePath("tests/musicinfo/fixtures/" + name));
}

// Bytes of a given size that stand for a picture.
inline std::string pictureBytes(std::size_t size, char seed) {
    std::string bytes(size, seed);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>(seed + i % 13);
    }
    return bytes;
}

class LookupService {
public:
    explicit LookupService(const std::string& response = "response_two_music.xml") {
        m_server.route("/api/", [body = withHost(fixture(response), m_server.hostPort())](const TestHttpRequest&) {
            TestHttpReply reply;
            reply.body = body;
            reply.headers.emplace_back("Content-Type", "text/xml");
            return reply;
        });
        // The lyric with control bytes that the store must drop.
        m_server.route("/lrc/get", [](const TestHttpRequest& request) {
            TestHttpReply reply;
            if (request.target.find("lrcID=") == std::string::npos &&
                request.target.find("plain") == std::string::npos) {
                reply.status = 404;
                return reply;
            }
            reply.body = fixture("lyric_abc123.lrc") + std::string("\x01\x02[00:09.00]\x1b", 13) + "Tab\there\r\n";
            return reply;
        });
        m_server.serveFile("/pic/Cover.JPG", pictureBytes(1500, 'a'), "Tue, 01 Dec 2026 10:00:00 GMT");
        m_server.serveFile("/pic/obrien.jpg", pictureBytes(900, 'k'), "Tue, 01 Dec 2026 10:00:00 GMT");
    }

    TestHttpServer& server() { return m_server; }
    std::string host() const { return m_server.hostPort(); }

    // The candidates of the response as the client reads them.
    std::vector<MusicCandidate> candidates(const std::string& response = "response_two_music.xml") const {
        XmlDocument document;
        document.loadFromMemory(withHost(fixture(response), m_server.hostPort()));
        return lookupCandidates(document);
    }

private:
    TestHttpServer m_server;
};
