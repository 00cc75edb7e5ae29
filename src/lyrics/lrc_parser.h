#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/file_reader.h"

// One time tag of a lyric: when its line starts and which line it shows.
struct LyricEntry {
    std::int32_t time = 0;   // milliseconds from the start of the track, as written
    std::int32_t line = 0;   // index into the lines
    std::int32_t width = 0;  // pixel width of the line's text in the main font, plus 16
};

// One word of a line with word times (enhanced LRC's "<mm:ss.xx>" tags). The
// text before a line's first word tag has no word of its own: it is sung
// from the start of the line.
struct LyricWord {
    std::int32_t time = 0;   // milliseconds from the start of the track, as written
    std::int32_t begin = 0;  // byte offset of the word in its line's text
    std::int32_t x = 0;      // pixel width of the line's text before the word (the model measures it)
};

// What an LRC text says. The ID tags are present only when the text had them
// (the model keeps earlier values otherwise).
struct LrcDocument {
    std::optional<std::string> artist;  // [ar:]
    std::optional<std::string> title;   // [ti:]
    std::optional<std::string> album;   // [al:]
    std::optional<std::string> editor;  // [by:]
    std::int32_t offset = 0;            // [offset:], milliseconds; positive shows lines earlier
    std::vector<LyricEntry> entries;    // one per time tag, in the order parseLrc leaves them
    std::vector<std::string> lines;     // text of each line with a time tag, in file order
    // Per line (parallel to `lines`), its word times in order; empty when the
    // line has none or they are unusable (see parseLrcLine).
    std::vector<std::vector<LyricWord>> words;
};

// What one lyric may hold: time tags beyond the first 100,000, and text
// beyond the first megabyte, are dropped (with a line in the diagnostic log).
constexpr std::size_t kMaxLyricEntries = 100000;
constexpr std::int64_t kMaxLyricBytes = 1024 * 1024;

// Reads LRC text line by line from the reader (positioned after the
// byte-order mark of `encoding`), then sorts the entries by time. Widths are
// left at 0. Malformed tags are skipped; a line that cannot be converted ends
// the text. At most kMaxLyricBytes are read and kMaxLyricEntries kept.
LrcDocument parseLrc(FileReader& reader, TextEncoding encoding);

// One line of LRC text (UTF-8, without its line feed) into the document.
// Word tags ("<" a digit ... ">", no spaces inside) never reach the text. A
// line whose word tags are malformed, nested or out of order keeps none of
// their times, so it is timed as a whole.
void parseLrcLine(std::string_view line, LrcDocument& document);

// Whether the word times of `words` fit the interval of entry `index`
// (sorted entries): none before the entry's time, none after the next
// entry's. A line's words that fit none of its entries are dropped by
// parseLrc; the displays ask again per entry, since a line with several
// time tags fits at most the one its words were written for.
bool wordTimesFit(const std::vector<LyricEntry>& entries, std::size_t index, const std::vector<LyricWord>& words);

// Sorts by time into the order of the exchange procedure the display relies
// on: for each position n, every later entry i with time[i] < time[n] swaps
// with n. The order of equal times is the one that procedure produces (it
// decides which of two equal-time lines is ever current; a stable sort gives
// another), reached in O(n log n) rather than its O(n^2).
void sortLyricEntries(std::vector<LyricEntry>& entries);
