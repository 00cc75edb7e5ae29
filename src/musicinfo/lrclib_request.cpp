/*
 * Builds the URLs of LRCLIB's two requests from the host setting and a track's query.
 * lrclibEndpoint checks the setting and gives the base; lrclibGetUrl and lrclibSearchUrl then
 * append a path and the percent-encoded values. Both put the base in as it stands, so it has to
 * come from lrclibEndpoint. A refused host or a query that lacks a needed value comes back as
 * nullopt.
 */
#include "musicinfo/lrclib_request.h"

#include "library/folder_entries.h"

namespace {

bool isHostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool isDigits(std::string_view text) {
    if (text.empty() || text.size() > 5) {
        return false;
    }
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// "host" or "host:port", with nothing a URL could read as path, query,
// user name or another host.
bool isAuthority(std::string_view text) {
    // The first colon ends the host, so "a:80:90" leaves "80:90" as the port, which isDigits
    // refuses for its second colon. Without a colon, substr(0, npos) takes the whole text as the
    // host.
    const std::size_t colon = text.find(':');
    const std::string_view host = text.substr(0, colon);
    if (host.empty() || host.front() == '.' || host.front() == '-') {
        return false;
    }
    for (const char c : host) {
        if (!isHostCharacter(c)) {
            return false;
        }
    }
    return colon == std::string_view::npos || isDigits(text.substr(colon + 1));
}

std::string_view withoutPrefix(std::string_view text, std::string_view prefix) {
    return text.substr(prefix.size());
}

bool startsWithIgnoringCase(std::string_view text, std::string_view lowerPrefix) {
    return asciiLowered(text.substr(0, lowerPrefix.size())) == lowerPrefix;
}

}  // namespace

std::optional<LrclibEndpoint> lrclibEndpoint(std::string_view host) {
    // One closing slash is dropped because the request paths begin with their own.
    if (!host.empty() && host.back() == '/') {
        host.remove_suffix(1);
    }
    if (startsWithIgnoringCase(host, "http://")) {
        // Plain http only to this machine: lyrics and what was played are
        // nobody else's business on the way.
        const std::string_view authority = withoutPrefix(host, "http://");
        const bool local =
            authority == "127.0.0.1" || (authority.rfind("127.0.0.1:", 0) == 0 && isDigits(authority.substr(10)));
        return local ? std::optional<LrclibEndpoint>({"http://" + std::string(authority), "http"}) : std::nullopt;
    }
    if (startsWithIgnoringCase(host, "https://")) {
        host = withoutPrefix(host, "https://");
    }
    if (!isAuthority(host)) {
        return std::nullopt;
    }
    return LrclibEndpoint{"https://" + std::string(host), "https"};
}

std::string percentEncodeValue(std::string_view utf8) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    out.reserve(utf8.size() * 3);
    for (const char c : utf8) {
        // Where char is signed, a byte such as 0xC3 is negative and its shift would give no valid
        // index into kHex. As unsigned it gives 12 and 3, thus "%C3".
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0x0F]);
        }
    }
    return out;
}

std::optional<std::string> lrclibGetUrl(const std::string& base, const LookupQuery& query) {
    if (query.title.empty() || query.artist.empty() || query.duration <= 0) {
        return std::nullopt;
    }
    std::string url = base + "/api/get?track_name=" + percentEncodeValue(query.title) +
                      "&artist_name=" + percentEncodeValue(query.artist);
    if (!query.album.empty()) {
        url += "&album_name=" + percentEncodeValue(query.album);
    }
    return url + "&duration=" + std::to_string(query.duration);
}

std::optional<std::string> lrclibSearchUrl(const std::string& base, const LookupQuery& query) {
    if (query.title.empty()) {
        return std::nullopt;
    }
    std::string url = base + "/api/search?track_name=" + percentEncodeValue(query.title);
    if (!query.artist.empty()) {
        url += "&artist_name=" + percentEncodeValue(query.artist);
    }
    return url;
}

const std::string& lumistoUserAgent() {
    static const std::string agent = "Lumisto/" LUMISTO_VERSION " (+https://lumisto.org/)";
    return agent;
}
