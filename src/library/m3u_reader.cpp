// M3U and M3U8: "#EXTM3U", then "#EXTINF:<seconds>,<title>" lines, each
// followed by the path of its entry.
#include "library/folder_entries.h"
#include "library/playlist_readers.h"
#include "library/text_lines.h"

namespace {

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equalsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

// After the colon, every decimal digit up to the first comma counts (so a
// sign or attributes are passed over); the text after the comma is the title.
void parseInfo(std::string_view info, std::uint32_t& duration, std::string& title) {
    duration = 0;
    const std::size_t comma = info.find(',');
    const std::string_view digits = info.substr(0, comma);
    for (const char c : digits) {
        if (c >= '0' && c <= '9') {
            const std::uint64_t next = std::uint64_t{duration} * 10 + static_cast<std::uint64_t>(c - '0');
            duration = next > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(next);
        }
    }
    title = comma == std::string_view::npos ? std::string() : std::string(info.substr(comma + 1));
}

}  // namespace

int readM3uPlaylist(const std::string& path, const PlaylistEntrySink& add) {
    TextLines lines;
    if (!lines.open(path)) {
        return -2;
    }
    bool header = false;
    bool pending = false;
    std::uint32_t duration = 0;
    std::string title;
    FirstPosition result;
    std::string line;
    while (lines.next(line)) {
        if (equalsIgnoringAsciiCase(line, "#EXTM3U")) {
            header = true;
            pending = false;
            continue;
        }
        if (!header) {
            continue;
        }
        if (startsWithIgnoringCase(line, "#EXTINF:")) {
            parseInfo(std::string_view(line).substr(8), duration, title);
            pending = true;
            continue;
        }
        // Lines such as #EXTGRP or #EXTVLCOPT may stand between an
        // information line and its path.
        if (!pending || line[0] == '#') {
            continue;
        }
        result.offer(add(line, title, duration));
        pending = false;
        duration = 0;
        title.clear();
    }
    return header ? result.result() : -2;
}
