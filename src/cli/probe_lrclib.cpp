#include <cmath>
#include <cstdlib>

#include "cli/probe.h"
#include "core/i18n.h"
#include "core/settings.h"
#include "musicinfo/candidate_choice.h"
#include "musicinfo/download_limits.h"
#include "lyrics/embedded_lyrics.h"
#include "musicinfo/lrclib_answer.h"

namespace {

// The track's length in whole seconds (the nearest), or -1 for text that is
// no length.
int wholeSeconds(const std::string& text) {
    char* end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !(seconds >= 0.0) || seconds > 2147483647.0) {
        return -1;
    }
    return static_cast<int>(std::lround(seconds));
}

}  // namespace

// {"candidates": [...], "automatic": index, "notes": [...]}: the candidates
// of a saved LRCLIB answer in order with their scores against TITLE ARTIST
// ALBUM DURATION (seconds; 0 for unknown), the one the automatic choice
// takes (-1 for none), and what the reader passed over.
ProbeResult probeLrclib(const ProbeRequest& request) {
    ProbeResult result;
    const int duration = request.extra.size() == 4 ? wholeSeconds(request.extra[3]) : -1;
    if (duration < 0) {
        result.error = trArgs("usage: %1", {"lumisto probe lrclib ANSWER.json TITLE ARTIST ALBUM DURATION"});
        return result;
    }
    if (!probeFileReadable(request, result)) {
        return result;
    }
    const Settings& s = settings();
    const LrclibAnswerLimits limits{static_cast<std::size_t>(downloadLimits(DownloadKind::Lyric, s).maxBytes), 100};
    const LrclibAnswer answer = readLrclibAnswerFile(
        request.file, static_cast<std::size_t>(downloadLimits(DownloadKind::Answer, s).maxBytes), limits);
    const LookupQuery query{request.extra[0], request.extra[1], request.extra[2], duration};
    nlohmann::json list = nlohmann::json::array();
    for (const MusicCandidate& c : answer.candidates) {
        const bool timed = embeddedLyricText(EmbeddedLyric{EmbeddedLyric::Kind::Uslt, *c.lrc.text, {}}).timed;
        list.push_back({{"id", c.id},
                        {"title", c.title},
                        {"artist", c.artist},
                        {"album", c.album},
                        {"duration", c.duration ? nlohmann::json(*c.duration) : nlohmann::json()},
                        {"timed", timed},
                        {"lrc_length", c.lrc.length},
                        {"score", candidateScore(c, query)}});
    }
    result.json = {{"candidates", list},
                   {"automatic", chooseCandidate(answer.candidates, query, true, request.file, -1)},
                   {"notes", answer.notes}};
    return result;
}
