#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class FileReader;

// One track of a CUE sheet. Times are hundredths of a second, computed as
// minutes * 6000 + seconds * 100 + frames: the frames field is added as
// hundredths, not converted from 1/75 s, because stored item identities and
// database keys are built from these values.
struct CueTrack {
    std::int32_t number = 0;
    std::string title;
    std::string performer;   // the sheet's performer when the track names none
    std::int32_t start = 0;  // INDEX 01; 0 when the track has none
    std::int32_t end = 0;    // the next track's start; 0 for the last track
};

struct CueSheet {
    std::string title;      // TITLE before the first TRACK (the album)
    std::string performer;  // PERFORMER before the first TRACK
    std::string file;       // FILE before the first TRACK, as written
    std::vector<CueTrack> tracks;
};

// Splits a trimmed line into at most eight tokens at spaces outside double
// quotes, then strips each token's quotes and surrounding blanks.
std::vector<std::string> cueTokens(std::string_view line);

// "mm:ss:ff" in hundredths of a second (see CueTrack).
std::int32_t parseCueTime(std::string_view text);

// A decimal integer as C's atoi reads it (blanks, sign, digits), saturated to
// 32 bits; anything else reads as 0.
std::int32_t parseDecimal(std::string_view text);

// Parses the sheet from an open reader (text in the encoding its byte-order
// mark names, else the ANSI code page). Never fails: a sheet without TRACK
// lines has no tracks.
CueSheet parseCueSheet(FileReader& reader);
// Reads and parses a sheet; nothing when the file cannot be opened.
std::optional<CueSheet> parseCueSheet(const std::string& path);
