/*
 * Runs one blocking download through libcurl and splits URLs with the same library's parser.
 * runHttpTransfer puts a Transfer on its stack and passes it to curl, which hands it back to
 * writeBody for the data received. The first data makes writeBody deliver the head before the body
 * blocks; if no data came, runHttpTransfer delivers the head itself once curl has returned. The
 * flags left in Transfer, together with curl's result code, then decide the outcome.
 */
#include "platform/net/http_transfer.h"

#include <algorithm>
#include <mutex>

#include <curl/curl.h>

namespace {

// The global set-up must happen once before other curl use, so both public functions call this
// first; call_once makes concurrent first calls wait for it.
void initCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

constexpr const char* kProtocols = "http,https,ftp";
constexpr std::size_t kBlockSize = 4096;

// Changes only A to Z, so the result doesn't depend on the locale.
std::string lowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// Copies the part into a string because curl allocates the value and it must go back through
// curl_free. A part the URL lacks gives nullopt.
std::optional<std::string> urlPart(CURLU* url, CURLUPart part) {
    char* value = nullptr;
    if (curl_url_get(url, part, &value, 0) != CURLUE_OK || value == nullptr) {
        return std::nullopt;
    }
    std::string text(value);
    curl_free(value);
    return text;
}

struct Transfer {
    CURL* curl = nullptr;
    HttpTransferHandler* handler = nullptr;
    bool headDelivered = false;
    bool stopped = false;

    // The head comes from the final response: with redirects followed, the
    // library reports the last one's status and headers.
    bool deliverHead() {
        // Set before the handler runs, so a refused head also counts as delivered and onHead isn't
        // called again.
        headDelivered = true;
        HttpHead head;
        char* scheme = nullptr;
        curl_easy_getinfo(curl, CURLINFO_SCHEME, &scheme);
        // The prefix test accepts both http and https, in either case. For ftp the status stays
        // unknown, although curl has reply codes for it too.
        const bool http = scheme != nullptr && lowerAscii(scheme).rfind("http", 0) == 0;
        long status = 0;
        if (http && curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status > 0) {
            head.statusKnown = true;
            head.status = status;
        }
        curl_header* header = nullptr;
        if (http && curl_easy_header(curl, "Last-Modified", 0, CURLH_HEADER, -1, &header) == CURLHE_OK &&
            header != nullptr && header->value != nullptr) {
            head.lastModified = std::string(header->value);
        }
        // curl reports -1 when the length is unknown; a real 0 is kept as a known length.
        curl_off_t length = -1;
        if (curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length >= 0) {
            head.contentLength = static_cast<std::uint64_t>(length);
        }
        if (!handler->onHead(head)) {
            stopped = true;
            return false;
        }
        return true;
    }

    bool responseStarted() {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        return status > 0;
    }
};

// Returning a count other than the one received makes curl abort the transfer, which is how a
// handler's false ends it.
std::size_t writeBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t total = size * count;
    if (!transfer->headDelivered && !transfer->deliverHead()) {
        return 0;
    }
    // curl may pass more than one block at a time: 10000 bytes go out as 4096, 4096 and 1808.
    for (std::size_t offset = 0; offset < total; offset += kBlockSize) {
        const std::size_t block = std::min(kBlockSize, total - offset);
        if (!transfer->handler->onBody(data + offset, block)) {
            transfer->stopped = true;
            return 0;
        }
    }
    return total;
}

}  // namespace

std::optional<UrlParts> splitUrl(std::string_view text) {
    initCurl();
    CURLU* url = curl_url();
    if (url == nullptr) {
        return std::nullopt;
    }
    // curl needs a terminated string, which a string_view doesn't guarantee.
    const std::string copy(text);
    std::optional<UrlParts> parts;
    if (curl_url_set(url, CURLUPART_URL, copy.c_str(), 0) == CURLUE_OK) {
        const auto scheme = urlPart(url, CURLUPART_SCHEME);
        const auto host = urlPart(url, CURLUPART_HOST);
        if (scheme && host && !host->empty()) {
            parts = UrlParts{};
            parts->scheme = lowerAscii(*scheme);
            parts->host = *host;
            char* port = nullptr;
            // With this flag a URL that names no port yields its scheme's default, such as 443 for
            // https.
            if (curl_url_get(url, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK && port != nullptr) {
                parts->port = std::atoi(port);
                curl_free(port);
            }
            parts->path = urlPart(url, CURLUPART_PATH).value_or("/");
            if (const auto query = urlPart(url, CURLUPART_QUERY)) {
                parts->extra = "?" + *query;
            }
        }
    }
    curl_url_cleanup(url);
    return parts;
}

HttpOutcome runHttpTransfer(const std::string& url, const HttpTransferOptions& options, HttpTransferHandler& handler) {
    initCurl();
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        return HttpOutcome::NoResponse;
    }
    Transfer transfer;
    transfer.curl = curl;
    transfer.handler = &handler;

    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Accept: */*");
    // Always from the server, never from a cache on the way.
    headers = curl_slist_append(headers, "Cache-Control: no-cache");
    headers = curl_slist_append(headers, "Pragma: no-cache");
    for (const std::string& line : options.headers) {
        headers = curl_slist_append(headers, line.c_str());
    }

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    const std::string protocols = options.protocols.empty() ? kProtocols : options.protocols;
    curl_easy_setopt(curl, CURLOPT_USERAGENT,
                     options.userAgent.empty() ? "INTERNET-DOWNLOAD" : options.userAgent.c_str());
    // An empty string, unlike leaving the option unset, also makes curl ignore the proxy
    // environment variables.
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocols.c_str());
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, protocols.c_str());
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // Keeps curl from using signals for time-outs, which matters when transfers run on several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    // A zero in either speed option would switch the check off, hence the minimum of 1. For the
    // total time below, 0 is allowed and means no limit.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, std::max(1L, options.lowSpeedBytesPerSecond));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, std::max(1L, options.lowSpeedSeconds));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, std::max(0L, options.totalTimeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, static_cast<long>(kBlockSize));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);

    const CURLcode code = curl_easy_perform(curl);
    HttpOutcome outcome;
    // Tested first because curl reports a handler's stop as a write error, which would otherwise
    // be taken for BrokenBody. An HTTP error status such as 404 isn't a failure here: it reaches
    // the handler in the head and can end as Complete.
    if (transfer.stopped) {
        outcome = HttpOutcome::Stopped;
    } else if (!transfer.headDelivered && (code == CURLE_OK || transfer.responseStarted())) {
        // An empty body, or a head followed by a broken connection.
        outcome = !transfer.deliverHead() ? HttpOutcome::Stopped
                  : code == CURLE_OK      ? HttpOutcome::Complete
                                          : HttpOutcome::BrokenBody;
    } else if (!transfer.headDelivered) {
        outcome = HttpOutcome::NoResponse;
    } else {
        outcome = code == CURLE_OK                   ? HttpOutcome::Complete
                  : code == CURLE_OPERATION_TIMEDOUT ? HttpOutcome::TimedOut
                                                     : HttpOutcome::BrokenBody;
    }
    // curl doesn't copy the header list, so it has to live until the transfer is over.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return outcome;
}
