#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One GET transfer over the platform's internet library (libcurl). The caller
// sees the response head once, then the body in blocks of at most 4096 bytes,
// and can stop the transfer at either point. Only http, https and ftp are
// spoken (or fewer, when the caller says so), also when a server redirects.
// No proxy is used (direct access) and no cache: every transfer asks the
// server itself. A transfer belongs to the thread that runs it; separate
// transfers share nothing.

// A URL split into its parts; the scheme is lower case.
struct UrlParts {
    std::string scheme;
    std::string host;
    int port = 0;
    std::string path;   // "/" when the URL has none
    std::string extra;  // "?query" (with its "?"), or empty
};

// Splits an absolute URL ("scheme://host[:port]/path?query"). Nothing when
// the text is not such a URL, for example when it has no scheme.
std::optional<UrlParts> splitUrl(std::string_view url);

// What the server said before the body.
struct HttpHead {
    bool statusKnown = false;  // false for schemes without a status (ftp)
    long status = 0;
    std::optional<std::string> lastModified;  // the header's value as sent
    std::optional<std::uint64_t> contentLength;
};

struct HttpTransferOptions {
    std::vector<std::string> headers;  // extra request header lines without CRLF
    // How long to wait for the connection; a transfer slower than
    // `lowSpeedBytesPerSecond` for `lowSpeedSeconds` is given up (a server
    // that accepts and then sends next to nothing must not hold a thread for
    // ever), and so is one that takes longer than `totalTimeoutSeconds` in
    // all (0: no such limit).
    long connectTimeoutMs = 15000;
    long lowSpeedBytesPerSecond = 256;
    long lowSpeedSeconds = 15;
    long totalTimeoutSeconds = 0;
    // The schemes the transfer and any redirect may use, as a comma-separated
    // list ("https"); empty: http, https and ftp.
    std::string protocols;
    // The agent name sent; empty: "INTERNET-DOWNLOAD".
    std::string userAgent;
};

class HttpTransferHandler {
public:
    virtual ~HttpTransferHandler() = default;
    // Called once, before any body block (or at the end for an empty body).
    // False stops the transfer.
    virtual bool onHead(const HttpHead& head) = 0;
    // A block of the body. False stops the transfer.
    virtual bool onBody(const char* data, std::size_t size) = 0;
};

enum class HttpOutcome {
    NoResponse,  // nothing came back (no connection, no head): onHead was not called
    Complete,    // the body ended as the library saw it
    Stopped,     // a handler returned false
    BrokenBody,  // the head arrived, then the transfer failed part-way
    TimedOut,    // the head arrived, then a time-out or the speed limit ended it
};

// Runs a GET for `url`.
HttpOutcome runHttpTransfer(const std::string& url, const HttpTransferOptions& options, HttpTransferHandler& handler);
