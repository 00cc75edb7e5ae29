/*
 * Scores lookup results against a track and picks one, either by itself or through a chooser set
 * from outside. In automatic mode chooseCandidate ranks by candidateScore, which adds three text
 * similarities and a duration score, and settles a tie by lyricLength. Otherwise it hands the list
 * to g_chooser and keeps g_dialogOpen raised during that call, which also turns away a nested
 * request.
 */
#include "musicinfo/candidate_choice.h"

#include <cmath>

#include "io/unicode.h"
#include "musicinfo/lookup_url.h"

namespace {

CandidateChooser g_chooser;
bool g_dialogOpen = false;

// Text made up only of dropped units comes back empty, which similarity scores as 0.
std::u16string normalised(std::string_view text) {
    std::u16string kept;
    for (const char16_t unit : utf8ToUtf16(text)) {
        if (unit == u' ' || unit == 0x3000 || isLookupPunctuation(unit)) {
            continue;
        }
        kept.push_back(unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - u'a' + u'A') : unit);
    }
    return kept;
}

}  // namespace

std::uint32_t lyricLength(const MusicCandidate& candidate) {
    std::uint32_t value = 0;
    for (const char c : candidate.lrc.length) {
        if (c < '0' || c > '9') {
            break;
        }
        value = value * 10u + static_cast<std::uint32_t>(c - '0');
    }
    return value;
}

std::uint32_t similarity(std::string_view a, std::string_view b) {
    const std::u16string x = normalised(a);
    const std::u16string y = normalised(b);
    if (x.empty() || y.empty()) {
        return 0;
    }
    const auto m = static_cast<std::uint32_t>(x.size());
    const auto n = static_cast<std::uint32_t>(y.size());
    // The subtraction may wrap, yet its square is right modulo 2^32: lengths 3 and 5 give
    // 4294967294, whose square wraps to 4.
    const std::uint32_t difference = m - n;
    std::uint32_t score = 16777216u - difference * difference;
    std::uint32_t i = 0;
    std::uint32_t w = 4096;
    // The scan is greedy and i waits at the first unit of x not found, so later units of x earn
    // nothing: "ABC" against "AC" gains only for the A.
    for (std::uint32_t k = 0; i < m && k < n; ++k) {
        if (x[i] == y[k]) {
            score += w * w;
            ++i;
        }
        --w;
    }
    return score / (m > n ? m : n);
}

std::uint32_t durationScore(const MusicCandidate& candidate, const LookupQuery& query) {
    if (query.duration <= 0 || !candidate.duration) {
        return 0;
    }
    const double away = std::fabs(*candidate.duration - query.duration);
    // Written as a negation so that a NaN distance also gives 0.
    if (!(away < 10.0)) {
        return 0;
    }
    if (away <= 2.0) {
        return kNearDurationScore;
    }
    // Six seconds away gives 4.0 / 8.0, half of kNearDurationScore.
    return static_cast<std::uint32_t>(kNearDurationScore * ((10.0 - away) / 8.0));
}

std::uint32_t candidateScore(const MusicCandidate& candidate, const LookupQuery& query) {
    return similarity(query.artist, candidate.artist) + similarity(query.title, candidate.title) +
           similarity(query.album, candidate.album) + durationScore(candidate, query);
}

void setCandidateChooser(CandidateChooser chooser) {
    g_chooser = std::move(chooser);
}

bool selectionDialogOpen() {
    return g_dialogOpen;
}

int chooseCandidate(const std::vector<MusicCandidate>& candidates, const LookupQuery& query, bool automatic,
                    const std::string& path, int time_begin) {
    if (candidates.empty()) {
        return -1;
    }
    if (automatic) {
        int best = 0;
        std::uint32_t bestScore = candidateScore(candidates[0], query);
        for (std::size_t i = 1; i < candidates.size(); ++i) {
            const std::uint32_t score = candidateScore(candidates[i], query);
            // Both comparisons are strict, so a full tie keeps the earlier index.
            if (score > bestScore ||
                (score == bestScore && lyricLength(candidates[i]) > lyricLength(candidates[best]))) {
                best = static_cast<int>(i);
                bestScore = score;
            }
        }
        return best;
    }
    if (!g_chooser || g_dialogOpen) {
        return -1;
    }
    // The destructor clears the flag even when the chooser throws; left set, it would make every
    // later manual choice return -1.
    struct OpenWhileChoosing {
        OpenWhileChoosing() { g_dialogOpen = true; }
        ~OpenWhileChoosing() { g_dialogOpen = false; }
    };
    int choice = -1;
    {
        const OpenWhileChoosing open;
        choice = g_chooser(candidates, query, path, time_begin);
    }
    return choice >= 0 && static_cast<std::size_t>(choice) < candidates.size() ? choice : -1;
}
