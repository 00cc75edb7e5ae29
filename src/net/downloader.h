#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/net/http_transfer.h"

// Fetches one URL into one local file, resuming an interrupted http transfer
// from what is already on disk. A side file, the target's path followed by
// ".DFI", remembers what the partial file belongs to (little-endian):
//   offset 0, 4 bytes: the expected size of the whole file (0: unknown)
//   offset 4: the server's Last-Modified value, up to 4095 bytes, then a zero byte
// A resume is only tried when that file is there; the server must then answer
// 206 with the same Last-Modified and a size that adds up, otherwise the next
// attempt starts from nothing; a plain 200 answer to a resume request is the
// whole file, taken from the start within the same attempt. https and ftp go
// the direct way: no resume.
//
// One object per download, used by one thread (the caller's); downloads in
// other threads share nothing with it.

// What one download may take. A file larger than `maxBytes` is refused while
// it arrives: the transfer stops and the partial target and its side file
// are deleted (a server that never stops sending must not fill the disk).
struct DownloadLimits {
    std::uint64_t maxBytes = 0;  // the whole file, in bytes; 0: no limit
    long connectTimeoutMs = 15000;
    long lowSpeedBytesPerSecond = 256;  // a transfer slower than this ...
    long lowSpeedSeconds = 15;          // ... for this long ends the attempt
    long totalTimeoutSeconds = 0;       // one attempt's whole time; 0: none
};

class Downloader {
public:
    // (user value, bytes done, bytes expected or 0) -> false to cancel.
    using Progress = std::function<bool(std::int32_t userValue, std::uint32_t done, std::uint32_t total)>;

    Downloader() = default;
    Downloader(const Downloader&) = delete;
    Downloader& operator=(const Downloader&) = delete;
    ~Downloader() { close(); }

    // A fresh downloader with the defaults below.
    void init(Progress progress, std::int32_t userValue);

    // URL in its 8-bit (UTF-8) form, shorter than 4096 characters. A URL
    // without scheme is tried once more with "http://" in front. True when
    // the whole file is in `target` and the side file is gone. After a
    // failure the target and the side file are left as they are.
    bool download(const std::string& url, const std::string& target);
    // The same with UTF-16 text, converted to UTF-8 (at most 4096 bytes each).
    bool downloadWide(const std::u16string& url, const std::u16string& target);
    // Releases the library's resources (nothing is held between attempts).
    void close() {}

    // Wait before every attempt after the first, and the number of attempts.
    std::int32_t pauseMs = 1000;
    std::uint32_t attempts = 5;
    // A server that does not take the connection, sends too slowly or too
    // long is given up after these; the next attempt may then resume. A file
    // beyond the size limit ends the download.
    DownloadLimits limits;
    // The agent name sent (empty: the library's "INTERNET-DOWNLOAD"), and the
    // schemes the URL and any redirect may use ("https"; empty: http, https
    // and ftp).
    std::string userAgent;
    std::string protocols;
    // The internet library; unit tests of the decisions put a scripted one here.
    using Transport = HttpOutcome (*)(const std::string& url, const HttpTransferOptions& options,
                                      HttpTransferHandler& handler);
    Transport transport = runHttpTransfer;

    std::uint32_t total() const { return m_total; }
    std::uint32_t done() const { return m_done; }
    std::uint32_t attemptCount() const { return m_attemptCount; }
    bool resumed() const { return m_resumed; }
    // The last download ended because the file was larger than the limit.
    bool tooLarge() const { return m_tooLarge; }
    // The HTTP status of the last answer, 0 when none came (no connection,
    // a scheme without status): tells "not found" from a failing server.
    long lastStatus() const { return m_lastStatus; }

private:
    class Attempt;
    friend class Attempt;
    bool report();

    Progress m_progress;
    std::int32_t m_userValue = 0;
    std::uint32_t m_total = 0;
    std::uint32_t m_done = 0;
    std::uint32_t m_attemptCount = 0;
    bool m_resumed = false;
    bool m_tooLarge = false;
    long m_lastStatus = 0;
};

// The side file of a target.
std::string downloadSideFile(const std::string& target);

// What a side file holds, as the downloader reads it back.
struct DownloadSideInfo {
    std::uint32_t total = 0;
    std::string lastModified;
};
// False when the file is missing or shorter than 5 bytes (the total and at
// least the terminating zero of the date).
bool readDownloadSideFile(const std::string& path, DownloadSideInfo& info);
// The bytes of a side file.
std::string formatDownloadSideFile(const DownloadSideInfo& info);

// Removes a target and its side file (what callers do after a failed download,
// so that the next user of the same name never resumes someone else's file).
void removeDownloadFiles(const std::string& target);
