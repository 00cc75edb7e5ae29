#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "musicinfo/music_candidate.h"

// What LRCLIB answers: one record (the exact match) or an array of records
// (a search), each an object with "id", "trackName", "artistName",
// "albumName", "duration" (seconds, may be fractional), "instrumental",
// "plainLyrics" and "syncedLyrics" (an LRC text), any of them null.
//
// Each record with a lyric becomes a candidate: its title, artist, album and
// duration, the synchronised text (else the plain one) carried in the
// candidate with its length in characters. LRCLIB keeps no album or artist
// records, so every record keys its own music, album and artist rows by its
// id, negated so that they never meet the lyrics service's record ids (two
// records must not share rows, or one track would show another's names);
// the lyric's hash is "lrclib:ID".
//
// A record is passed over (with a note) when a field has the wrong type, it
// has no positive id, it is instrumental, or it has no lyric that is neither
// blank nor larger than the lyric limit. An answer that is not JSON as a
// whole (truncated, invalid UTF-8, nested too deeply) gives nothing.
struct LrclibAnswerLimits {
    std::size_t maxLyricBytes = 1024 * 1024;  // 0: no limit
    std::size_t maxCandidates = 100;          // records after these many candidates are ignored
};

struct LrclibAnswer {
    std::vector<MusicCandidate> candidates;  // in answer order
    bool readable = false;                   // the answer was JSON of the documented shape
    std::vector<std::string> notes;          // one line per problem, for the diagnostic log
};

// Arrays and objects nested deeper than this end the reading: no record is
// that deep, and the answer is not one of LRCLIB's.
inline constexpr int kMaxLrclibAnswerDepth = 32;

LrclibAnswer readLrclibAnswer(std::string_view json, const LrclibAnswerLimits& limits = {});
// The same from a file of at most `maxBytes` (0: any size); a larger or
// unreadable file gives nothing.
LrclibAnswer readLrclibAnswerFile(const std::string& path, std::size_t maxBytes, const LrclibAnswerLimits& limits = {});
