/*
 * Turns a lyric from a tag into a document of lines plus time entries that point at lines by
 * index, so sorting the entries leaves the lines in place. Synchronised lyrics map over directly;
 * other kinds are tried as LRC, and without a single timed entry they become plain, untimed lines.
 */
#include "lyrics/embedded_lyrics.h"

#include <string_view>

namespace {

// Splits at line feeds, dropping carriage returns, as LRC files are read.
std::vector<std::string> textLines(std::string_view text) {
    std::vector<std::string> lines;
    std::string line;
    for (const char c : text) {
        if (c == '\n') {
            lines.push_back(std::move(line));
            // A moved-from string has an unspecified value, so it is emptied before reuse.
            line.clear();
        } else if (c != '\r') {
            line.push_back(c);
        }
    }
    // Pushed even when empty, so there is at least one line: "a\nb\n" gives "a", "b" and "".
    lines.push_back(std::move(line));
    return lines;
}

bool blank(const std::string& line) {
    return line.find_first_not_of(" \t") == std::string::npos;
}

}  // namespace

EmbeddedLyricText embeddedLyricText(const EmbeddedLyric& lyric) {
    EmbeddedLyricText result;
    if (lyric.kind == EmbeddedLyric::Kind::Sylt) {
        for (const SyncedLyricLine& line : lyric.synced) {
            // The index is taken before the text is added, so it names the line pushed next.
            result.document.entries.push_back({line.time, static_cast<std::int32_t>(result.document.lines.size()), 0});
            result.document.lines.push_back(line.text);
        }
        sortLyricEntries(result.document.entries);
        result.timed = !result.document.entries.empty();
        return result;
    }
    std::vector<std::string> lines = textLines(lyric.text);
    for (const std::string& line : lines) {
        parseLrcLine(line, result.document);
    }
    if (!result.document.entries.empty()) {
        sortLyricEntries(result.document.entries);
        result.timed = true;
        return result;
    }
    std::size_t first = 0;
    std::size_t end = lines.size();
    while (first < end && blank(lines[first])) {
        ++first;
    }
    while (end > first && blank(lines[end - 1])) {
        --end;
    }
    // Discards whatever the LRC attempt left behind; text that is blank throughout has first equal
    // to end and gives no lines.
    result.document = LrcDocument();
    result.document.lines.assign(std::make_move_iterator(lines.begin() + static_cast<std::ptrdiff_t>(first)),
                                 std::make_move_iterator(lines.begin() + static_cast<std::ptrdiff_t>(end)));
    return result;
}

const char* embeddedLyricKindName(EmbeddedLyric::Kind kind) {
    switch (kind) {
    case EmbeddedLyric::Kind::Uslt:
        return "uslt";
    case EmbeddedLyric::Kind::Sylt:
        return "sylt";
    case EmbeddedLyric::Kind::Vorbis:
        return "vorbis";
    }
    return "";
}
