#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings.h"
#include "musicinfo/candidate_choice.h"
#include "musicinfo/music_candidate.h"
#include "net/downloader.h"

// The online sources the lookup asks, in the order the `lyrics_sources`
// setting names them ("lrclib,service"): LRCLIB, the open lyrics database,
// and the lyrics service. They are asked one after another on the lookup's
// download thread until one has candidates; a source that fails, answers
// with a server error or knows nothing passes the track on to the next, and
// when none has anything nothing is stored, so the track is asked again the
// next time its information is read.
enum class LyricsSource { Lrclib, Service };

// The names of the setting in order, each once; names that are no source
// are left out.
std::vector<LyricsSource> parseLyricsSources(std::string_view setting);

// What the download thread needs, taken from the settings on the
// user-interface thread when a lookup starts. Sources that cannot be asked
// (the service without `music_info_host`, LRCLIB without a usable
// `lrclib_host`) are not in the list; `logUnusable` says so in the
// diagnostic log.
struct LookupPlan {
    std::vector<LyricsSource> sources;
    std::string serviceHost;
    std::string lrclibBase;       // "https://lrclib.net"
    std::string lrclibProtocols;  // "https"
    DownloadLimits limits;        // of one answer
    std::size_t lyricMaxBytes = 0;
};
LookupPlan lookupPlan(const Settings& s, bool logUnusable = false);

struct LookupAnswer {
    bool answered = false;  // some source answered (possibly with nothing)
    std::vector<MusicCandidate> candidates;
};

// Asks the plan's sources for the query, each request paced by
// lookupPacer(). The answer that gave the candidates stays in `target`;
// nothing is left there otherwise. Runs on the download thread.
LookupAnswer askLyricsSources(const LookupQuery& query, const LookupPlan& plan, const std::string& target);
