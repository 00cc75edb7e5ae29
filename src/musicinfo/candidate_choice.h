#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "musicinfo/music_candidate.h"

// What a track was looked up with.
struct LookupQuery {
    std::string title;
    std::string artist;
    std::string album;
    int duration = 0;  // the track's length in whole seconds; 0: unknown
};

// How alike two texts are, for the automatic choice. Both are stripped of
// the lookup's punctuation, the space and the ideographic space, and ASCII
// letters are upper-cased; lengths count UTF-16 units. With m, n the lengths,
// the score starts at 16777216 - (m - n)^2 and gains w^2 for every character
// of a found in order in b, w running down from 4096 with each step through
// b; the result is score / max(m, n). All in unsigned 32-bit arithmetic,
// wrapping; 0 when either text is empty after stripping.
std::uint32_t similarity(std::string_view a, std::string_view b);

// The lyric's size as the choice compares it: the leading decimal digits of
// `lrc.length` (0 when there are none), unsigned 32-bit, wrapping.
std::uint32_t lyricLength(const MusicCandidate& candidate);

// How well a candidate's length fits the track's, when both are known (0
// otherwise): kNearDurationScore within 2 s, falling in a straight line to 0
// at 10 s and beyond. The text scores of a candidate add up to less than
// 2^27, so any candidate within 2 s beats any one more than 10 s away.
inline constexpr std::uint32_t kNearDurationScore = 1u << 28;
std::uint32_t durationScore(const MusicCandidate& candidate, const LookupQuery& query);

// similarity(artist) + similarity(title) + similarity(album) (wrapping), plus
// the duration score.
std::uint32_t candidateScore(const MusicCandidate& candidate, const LookupQuery& query);

// The user's choice among candidates: an index, or -1 for none. The selection
// dialog implements it; until one is set there is no choice (-1).
using CandidateChooser = std::function<int(const std::vector<MusicCandidate>& candidates, const LookupQuery& query,
                                           const std::string& path, int time_begin)>;
void setCandidateChooser(CandidateChooser chooser);

// True while the chooser runs (the dialog is open); the lookup queue waits
// meanwhile. User-interface thread only.
bool selectionDialogOpen();

// The candidate to store, or -1. Automatic: none for no candidates, the only
// one, else the highest score, then the larger lyric length (leading decimal
// digits, unsigned), then the earlier one. Not automatic: the chooser
// decides, even for a single candidate.
int chooseCandidate(const std::vector<MusicCandidate>& candidates, const LookupQuery& query, bool automatic,
                    const std::string& path, int time_begin);
