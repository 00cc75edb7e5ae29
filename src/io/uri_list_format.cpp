/*
 * Writes lists of paths for other programs, either as escaped file URIs or as plain lines. Both
 * formatters take their paths from offeredPaths, so the two forms name the same files in the same
 * order.
 */
#include "io/uri_list_format.h"

#include <string_view>
#include <unordered_set>

namespace {

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// The paths formatUriList offers, each once, in order.
std::vector<std::string_view> offeredPaths(const std::vector<std::string>& paths) {
    std::vector<std::string_view> offered;
    std::unordered_set<std::string_view> seen;
    for (const std::string& path : paths) {
        if (path.empty() || path.front() != '/') {
            continue;
        }
        if (seen.insert(path).second) {
            offered.push_back(path);
        }
    }
    return offered;
}

}  // namespace

std::string formatUriList(const std::vector<std::string>& paths) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string list;
    for (const std::string_view path : offeredPaths(paths)) {
        list += "file://";
        for (const char ch : path) {
            // Bytes from 0x80 up may be negative as plain char; unsigned, 0xC4 indexes kHex with
            // 12 and 4 and gives "%C4".
            const auto c = static_cast<unsigned char>(ch);
            if (isUnreserved(c) || c == '/') {
                list += ch;
            } else {
                list += '%';
                list += kHex[c >> 4];
                list += kHex[c & 0x0F];
            }
        }
        list += "\r\n";
    }
    return list;
}

std::string formatPathList(const std::vector<std::string>& paths) {
    std::string list;
    for (const std::string_view path : offeredPaths(paths)) {
        list += path;
        list += '\n';
    }
    return list;
}
