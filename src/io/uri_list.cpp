/*
 * Turns a URI list into local file paths in the order of its lines, duplicates included.
 * parseUriList cuts the text into lines and drops blanks and comments; localPath then judges each
 * line alone, so a bad one costs only itself. Within a line the order matters: scheme, host, query
 * and fragment are dealt with on the escaped text, and only then are the percent escapes decoded.
 */
#include "io/uri_list.h"

#include <optional>

namespace {

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

// Gives -1 for anything but a hexadecimal digit, which localPath takes as a broken escape.
int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = lowerAscii(c);
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// The path of one URI, or nothing when the line names no local file.
std::optional<std::string> localPath(std::string_view uri, std::string_view hostName) {
    constexpr std::string_view kScheme = "file:";
    if (uri.size() <= kScheme.size() || !equalsIgnoringCase(uri.substr(0, kScheme.size()), kScheme)) {
        return std::nullopt;
    }
    std::string_view rest = uri.substr(kScheme.size());
    // Without "//" there is no host part, so "file:/a" goes straight on to the path checks.
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        if (slash == std::string_view::npos) {
            return std::nullopt;
        }
        const std::string_view host = rest.substr(0, slash);
        if (!host.empty() && !equalsIgnoringCase(host, "localhost") &&
            (hostName.empty() || !equalsIgnoringCase(host, hostName))) {
            return std::nullopt;
        }
        // The slash stays, as it is the root of the absolute path.
        rest.remove_prefix(slash);
    }
    // Cut before decoding, so that an escaped "%23" survives as a "#" in the file name while a
    // bare "#" ends the path.
    rest = rest.substr(0, rest.find_first_of("?#"));
    if (rest.empty() || rest.front() != '/' || rest.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    std::string path;
    path.reserve(rest.size());
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            path += rest[i];
            continue;
        }
        // Both digits must lie inside the path, otherwise the escape is broken. "%C4" gives 12 and
        // 4, so the byte 12 * 16 + 4 = 196.
        const int high = i + 2 < rest.size() ? hexValue(rest[i + 1]) : -1;
        const int low = high >= 0 ? hexValue(rest[i + 2]) : -1;
        if (low < 0 || (high == 0 && low == 0)) {
            return std::nullopt;
        }
        path += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return path;
}

}  // namespace

std::vector<std::string> parseUriList(std::string_view text, std::string_view hostName) {
    std::vector<std::string> paths;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        // For a last line without a line feed this lands one past the end of the text, which ends
        // the loop.
        start = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (std::optional<std::string> path = localPath(line, hostName)) {
            paths.push_back(std::move(*path));
        }
    }
    return paths;
}
