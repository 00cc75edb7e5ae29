/*
 * Downloads a URL into a local file by repeated attempts until the body is whole or a failure is
 * final. download() works out from the target and its side file where to start, then hands the
 * transport a new Attempt, which judges the response head, writes the body and records a verdict.
 * The loop weighs that verdict and the transport's outcome to retry, stop or succeed. Both classes
 * share the progress counters in the Downloader, which are reset before each pass. For http the
 * side file is written before the body, which lets a later attempt continue a broken transfer.
 */
#include "net/downloader.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "io/unicode.h"

namespace {

constexpr std::size_t kUrlLimit = 4096;
constexpr std::size_t kLastModifiedLimit = 4095;

// What an attempt ended with, besides reaching the end of the body.
enum class Verdict {
    Body,         // the body was read to its end (or until it broke)
    Retry,        // the server did not honour the resume: next attempt from nothing
    Fail,         // end unsuccessfully (progress is told once more)
    FailQuietly,  // end unsuccessfully without telling progress again
    TooLarge,     // beyond the size limit: end unsuccessfully, delete what came
};

// An error, such as a missing file, counts as size 0, which makes download() start without a
// resume.
std::uint64_t fileSize(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

void removeFile(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

}  // namespace

std::string downloadSideFile(const std::string& target) {
    return target + ".DFI";
}

bool readDownloadSideFile(const std::string& path, DownloadSideInfo& info) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    unsigned char buffer[4 + kLastModifiedLimit + 1];
    const std::size_t size = std::fread(buffer, 1, sizeof buffer, file);
    std::fclose(file);
    if (size < 5) {
        return false;
    }
    // The casts come before the shifts because a top byte of 0x80 or more would not fit a signed
    // int. Bytes 10 27 00 00 (hex) give 0x2710, which is 10000.
    info.total = static_cast<std::uint32_t>(buffer[0]) | static_cast<std::uint32_t>(buffer[1]) << 8 |
                 static_cast<std::uint32_t>(buffer[2]) << 16 | static_cast<std::uint32_t>(buffer[3]) << 24;
    info.lastModified.clear();
    // Ends at the zero byte, the end of what was read or the limit, so a file without its
    // terminator is still accepted.
    for (std::size_t i = 4; i < size && buffer[i] != 0 && info.lastModified.size() < kLastModifiedLimit; ++i) {
        info.lastModified.push_back(static_cast<char>(buffer[i]));
    }
    return true;
}

std::string formatDownloadSideFile(const DownloadSideInfo& info) {
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<char>((info.total >> shift) & 0xFF));
    }
    // Cut to what the reader's buffer holds: 4 + 4095 + 1 bytes.
    bytes += info.lastModified.substr(0, kLastModifiedLimit);
    bytes.push_back('\0');
    return bytes;
}

void removeDownloadFiles(const std::string& target) {
    removeFile(target);
    removeFile(downloadSideFile(target));
}

// One attempt: decides on the response head, then appends the body blocks.
class Downloader::Attempt : public HttpTransferHandler {
public:
    Attempt(Downloader& owner, const std::string& target, bool http, bool ftp, std::uint32_t resumeOffset,
            const DownloadSideInfo& side)
        : m_owner(owner),
          m_target(target),
          m_http(http),
          m_ftp(ftp),
          m_resume(resumeOffset),
          m_side(side),
          m_maxBytes(owner.limits.maxBytes) {}
    // Covers an exit that skipped closeTarget(); after an earlier close this does nothing.
    ~Attempt() override { closeTarget(); }

    bool onHead(const HttpHead& head) override {
        m_verdict = decide(head);
        return m_verdict == Verdict::Body;
    }

    bool onBody(const char* data, std::size_t size) override {
        // Asked before the block is written, so the progress callback sees the count without this
        // block, and a cancel drops the block.
        if (!m_owner.report()) {
            m_verdict = Verdict::Fail;
            return false;
        }
        // Checked before writing, so the file never grows past the limit: with a limit of 1000 and
        // 900 done, a block of 200 is refused whole. The sum is taken in 64 bits and does not wrap
        // at 4 GiB.
        if (m_maxBytes > 0 && m_owner.m_done + static_cast<std::uint64_t>(size) > m_maxBytes) {
            m_verdict = Verdict::TooLarge;
            return false;
        }
        if (std::fwrite(data, 1, size, m_file) != size) {
            m_verdict = Verdict::Fail;
            return false;
        }
        m_owner.m_done += static_cast<std::uint32_t>(size);
        return true;
    }

    Verdict verdict() const { return m_verdict; }
    // False when the data could not be written out.
    bool closeTarget() {
        bool ok = true;
        if (m_file != nullptr) {
            // fclose writes out what stdio still buffers, so a full disk may show only here. The
            // pointer is cleared to keep a second call from closing twice.
            ok = std::fclose(m_file) == 0;
            m_file = nullptr;
        }
        return ok;
    }

private:
    // A length announced beyond the limit is refused before any of it comes.
    bool tooLarge(const HttpHead& head) const {
        // A resumed answer announces only the rest, so the offset is added: 600 bytes left after
        // 400 count as 1000. Without an announced length this passes, and onBody() enforces the
        // limit.
        return m_maxBytes > 0 && head.contentLength && *head.contentLength + (m_http ? m_resume : 0) > m_maxBytes;
    }

    // The target is opened last, so a refusal or a cancel before that leaves the partial file as
    // it was.
    Verdict decide(const HttpHead& head) {
        Downloader& d = m_owner;
        const std::string side = downloadSideFile(m_target);
        d.m_lastStatus = head.statusKnown ? head.status : 0;
        if (m_http) {
            if (!head.statusKnown || head.status < 200 || head.status > 299) {
                return Verdict::Fail;
            }
            if (m_resume > 0 && head.status == 200) {
                // The whole file instead of the rest: taken from the start in
                // this attempt (a stale side file must not cost the only one).
                removeFile(side);
                // With the offset at 0 the resume checks below are skipped and the target is
                // opened with "wb", which drops the old bytes.
                m_resume = 0;
            }
            if (m_resume > 0 && head.status != 206) {
                // With the side file gone the next pass computes an offset of 0 and sends no Range
                // header; otherwise it would ask for the same range again.
                removeFile(side);
                return Verdict::Retry;
            }
            // An answer without Last-Modified is not a mismatch; the size check below must then
            // decide alone.
            if (head.lastModified && m_resume > 0 && *head.lastModified != m_side.lastModified) {
                removeFile(side);
                return Verdict::Retry;
            }
            if (tooLarge(head)) {
                return Verdict::TooLarge;
            }
            // The size of the whole file: 600 bytes announced after an offset of 400 give 1000,
            // which must equal the recorded total. If a resumed answer has no length, the sum is
            // just the offset, 400, and the comparison fails.
            d.m_total = static_cast<std::uint32_t>(head.contentLength.value_or(0)) + m_resume;
            if (m_resume > 0 && d.m_total != m_side.total) {
                removeFile(side);
                return Verdict::Retry;
            }
            const std::string bytes = formatDownloadSideFile({d.m_total, head.lastModified.value_or("")});
            if (std::FILE* file = std::fopen(side.c_str(), "wb")) {
                const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
                // fclose comes first in the condition so that the file is closed even after a
                // short write.
                if (std::fclose(file) != 0 || !written) {
                    return Verdict::Fail;
                }
            }
            if (m_resume > 0) {
                d.m_resumed = true;
                // Counting starts at the offset because download() compares m_done with the size
                // of the whole file.
                d.m_done = m_resume;
            }
        } else if (head.statusKnown && (head.status < 200 || head.status > 299)) {
            return Verdict::Fail;
        } else if (tooLarge(head)) {
            return Verdict::TooLarge;
        }
        if (!d.report()) {
            return Verdict::Fail;
        }
        if (m_ftp) {
            d.m_total = static_cast<std::uint32_t>(head.contentLength.value_or(0));
        }
        // Only a transfer that really continued at the offset may append.
        m_file = std::fopen(m_target.c_str(), m_http && m_resume > 0 ? "ab" : "wb");
        // Progress was already told just above, so a target that cannot be opened fails without
        // another report.
        return m_file != nullptr ? Verdict::Body : Verdict::FailQuietly;
    }

    Downloader& m_owner;
    const std::string& m_target;
    const bool m_http;
    const bool m_ftp;
    // Not const: decide() sets it to 0 when the server sends the whole file.
    std::uint32_t m_resume;
    const DownloadSideInfo m_side;
    const std::uint64_t m_maxBytes;
    std::FILE* m_file = nullptr;
    // Starts as Fail, so a transfer stopped before any head arrives counts as a failure.
    Verdict m_verdict = Verdict::Fail;
};

// `limits` and `transport` keep their values, while the other public settings return to their
// defaults; set those after this call.
void Downloader::init(Progress progress, std::int32_t userValue) {
    close();
    m_progress = std::move(progress);
    m_userValue = userValue;
    m_total = 0;
    m_done = 0;
    m_attemptCount = 0;
    m_resumed = false;
    m_tooLarge = false;
    m_lastStatus = 0;
    pauseMs = 1000;
    attempts = 5;
    userAgent.clear();
    protocols.clear();
}

bool Downloader::report() {
    // Without a callback the answer is true, so the download goes on.
    return !m_progress || m_progress(m_userValue, m_done, m_total);
}

bool Downloader::download(const std::string& url, const std::string& target) {
    close();
    m_total = 0;
    m_done = 0;
    m_attemptCount = 0;
    m_resumed = false;
    m_tooLarge = false;
    m_lastStatus = 0;
    if (url.empty() || target.empty() || url.size() >= kUrlLimit) {
        return false;
    }
    std::string requestUrl = url;
    std::optional<UrlParts> parts = splitUrl(requestUrl);
    if (!parts) {
        requestUrl = "http://" + url;
        parts = splitUrl(requestUrl);
        if (!parts) {
            return false;
        }
    }
    const bool http = parts->scheme == "http";
    const bool ftp = parts->scheme == "ftp";
    const std::string side = downloadSideFile(target);

    // In this loop `continue` asks for another attempt and `break` leads to the last progress
    // report and false; the direct returns skip that report.
    for (;;) {
        close();
        m_total = 0;
        m_done = 0;
        if (m_attemptCount >= attempts) {
            return false;
        }
        // The first attempt does not wait: 5 attempts with a pause of 1000 ms wait 4000 ms at
        // most.
        if (m_attemptCount != 0 && pauseMs > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        }
        ++m_attemptCount;

        DownloadSideInfo sideInfo;
        const std::uint64_t present = fileSize(target);
        // Both a non-empty target and a readable side file are needed; otherwise the attempt
        // starts from byte 0.
        const std::uint32_t resume =
            present > 0 && readDownloadSideFile(side, sideInfo) ? static_cast<std::uint32_t>(present) : 0;

        if (!report()) {
            break;
        }
        HttpTransferOptions options;
        options.connectTimeoutMs = limits.connectTimeoutMs;
        options.lowSpeedBytesPerSecond = limits.lowSpeedBytesPerSecond;
        options.lowSpeedSeconds = limits.lowSpeedSeconds;
        options.totalTimeoutSeconds = limits.totalTimeoutSeconds;
        options.protocols = protocols;
        options.userAgent = userAgent;
        if (http && resume > 0) {
            // Byte positions count from 0, so 400 bytes on disk (0 to 399) ask for "bytes=400-".
            options.headers.push_back("Range: bytes=" + std::to_string(resume) + "-");
        }
        Attempt attempt(*this, target, http, ftp, resume, sideInfo);
        const HttpOutcome outcome = transport(requestUrl, options, attempt);
        // Closed before the outcome is judged: the size-limit case deletes the file, and success
        // depends on the flush.
        const bool flushed = attempt.closeTarget();
        if (outcome == HttpOutcome::NoResponse) {
            break;
        }
        if (outcome == HttpOutcome::Stopped) {
            if (attempt.verdict() == Verdict::Retry) {
                continue;
            }
            if (attempt.verdict() == Verdict::FailQuietly) {
                close();
                return false;
            }
            if (attempt.verdict() == Verdict::TooLarge) {
                // Nothing of it is kept, nor anything to resume it by.
                m_tooLarge = true;
                removeDownloadFiles(target);
            }
            break;
        }
        if (!flushed) {
            break;
        }
        // The partial files stay, so an http body that broke at 400 of 1000 bytes is continued
        // from 400 by the next pass. A total of 0 means unknown and skips the check.
        if (m_total != 0 && m_done != m_total) {
            continue;
        }
        // Without a length, a body cut by a time-out is not known to be whole.
        if (outcome == HttpOutcome::TimedOut) {
            break;
        }
        close();
        removeFile(side);
        return true;
    }
    // The callback's answer no longer matters here, as the download has already failed.
    report();
    close();
    return false;
}

bool Downloader::downloadWide(const std::u16string& url, const std::u16string& target) {
    const std::string url8 = utf16ToUtf8(url);
    const std::string target8 = utf16ToUtf8(target);
    // Text that does not survive the conversion (an unpaired surrogate) fails.
    if (utf8ToUtf16(url8) != url || utf8ToUtf16(target8) != target || url8.size() >= kUrlLimit ||
        target8.size() >= kUrlLimit) {
        return false;
    }
    return download(url8, target8);
}
