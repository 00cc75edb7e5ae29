/*
 * Asks the online sources for one track and returns the first non-empty list of candidates. A plan
 * made from the settings fixes the sources, hosts and limits beforehand, and the asking works from
 * that plan. Each request goes through the same paced transfer into one target file, which the
 * source's own reader then takes in. Having been answered is tracked apart from having candidates,
 * so the caller can tell silence from an empty result.
 */
#include "musicinfo/lookup_sources.h"

#include <chrono>
#include <optional>
#include <thread>

#include "core/diag_log.h"
#include "musicinfo/download_limits.h"
#include "musicinfo/lookup_response.h"
#include "musicinfo/lookup_url.h"
#include "musicinfo/lrclib_answer.h"
#include "musicinfo/lrclib_request.h"
#include "musicinfo/request_pacing.h"

namespace {

struct Transfer {
    std::string paceKey;  // the host whose turn the request waits for
    std::string protocols;
    std::string userAgent;
};

// One answer into `target`, in its host's turn, with one attempt (an answer
// is asked for again only when the track is). The HTTP status comes back
// too, 0 when there was none: "not found" is an answer, a failing server
// is not.
bool fetchAnswer(const std::string& url, const Transfer& transfer, const LookupPlan& plan, const std::string& target,
                 long& status) {
    // The pacer gives the milliseconds until this host's turn, and they are slept away on the
    // calling thread, which therefore must not be the user-interface thread.
    const std::uint32_t wait = lookupPacer().reserve(transfer.paceKey);
    if (wait > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    }
    Downloader downloader;
    downloader.init([](std::int32_t, std::uint32_t, std::uint32_t) { return true; }, 0);
    downloader.attempts = 1;
    downloader.pauseMs = 1000;
    downloader.limits = plan.limits;
    downloader.protocols = transfer.protocols;
    downloader.userAgent = transfer.userAgent;
    const bool ok = downloader.download(url, target);
    downloader.close();
    // Taken on failure too, because askLrclib decides by it whether a search is worth asking for.
    status = downloader.lastStatus();
    if (!ok) {
        // A partial answer must not be resumed by the next user of the name.
        removeDownloadFiles(target);
    }
    return ok;
}

void logAnswer(const LookupQuery& query, const LrclibAnswer& answer) {
    for (const std::string& note : answer.notes) {
        logMessage("LRCLIB answer for \"%s\": %s\n", query.title.c_str(), note.c_str());
    }
}

// The exact match, and the search when the exact match is not found or
// cannot be asked for. An exact match that is instrumental or has no
// usable lyric is the answer all the same.
LookupAnswer askLrclib(const LookupQuery& query, const LookupPlan& plan, const std::string& target) {
    LookupAnswer result;
    const Transfer transfer{plan.lrclibBase, plan.lrclibProtocols, lumistoUserAgent()};
    const LrclibAnswerLimits limits{plan.lyricMaxBytes, 100};
    // Receiving the file counts as an answer even when the reader finds it unusable; the
    // candidates are then empty and the notes in the log say why.
    const auto read = [&] {
        LrclibAnswer answer = readLrclibAnswerFile(target, plan.limits.maxBytes, limits);
        logAnswer(query, answer);
        result.answered = true;
        result.candidates = std::move(answer.candidates);
    };
    long status = 0;
    if (const std::optional<std::string> url = lrclibGetUrl(plan.lrclibBase, query)) {
        if (fetchAnswer(*url, transfer, plan, target, status)) {
            read();
            return result;
        }
        // Only a 404 leads on to the search. After a server error, or with status 0, the same host
        // is not troubled with a second request for this track.
        if (status != 404) {
            logMessage("LRCLIB: no answer for \"%s\" (status %ld)\n", query.title.c_str(), status);
            return result;
        }
    }
    // The search writes to the same target as the exact match, whose remains fetchAnswer has
    // removed by now.
    if (const std::optional<std::string> url = lrclibSearchUrl(plan.lrclibBase, query)) {
        if (fetchAnswer(*url, transfer, plan, target, status)) {
            read();
        } else {
            logMessage("LRCLIB: no search answer for \"%s\" (status %ld)\n", query.title.c_str(), status);
        }
    }
    return result;
}

LookupAnswer askService(const LookupQuery& query, const LookupPlan& plan, const std::string& target) {
    LookupAnswer result;
    const std::string url =
        buildLookupUrl(plan.serviceHost, query.title, query.artist, query.album, lookupMacAddress());
    long status = 0;
    if (fetchAnswer(url, Transfer{plan.serviceHost, {}, {}}, plan, target, status)) {
        // Set before the file is read, so a response without candidates is still an answer.
        result.answered = true;
        result.candidates = loadLookupCandidates(target);
    }
    return result;
}

}  // namespace

std::vector<LyricsSource> parseLyricsSources(std::string_view setting) {
    // " lrclib ,other,service,lrclib" gives Lrclib and Service: the spaces are trimmed, "other" is
    // no source and the second "lrclib" is a repeat.
    std::vector<LyricsSource> sources;
    while (!setting.empty()) {
        const std::size_t comma = setting.find(',');
        std::string_view name = setting.substr(0, comma);
        // Without a comma the name above is the whole rest, and emptying the setting ends the
        // loop.
        setting = comma == std::string_view::npos ? std::string_view() : setting.substr(comma + 1);
        while (!name.empty() && name.front() == ' ') {
            name.remove_prefix(1);
        }
        while (!name.empty() && name.back() == ' ') {
            name.remove_suffix(1);
        }
        std::optional<LyricsSource> source;
        if (name == "lrclib") {
            source = LyricsSource::Lrclib;
        } else if (name == "service") {
            source = LyricsSource::Service;
        }
        bool known = false;
        for (const LyricsSource s : sources) {
            // An unknown name has no source to compare, so the check on `source` must come before
            // the dereference.
            known = known || (source && s == *source);
        }
        if (source && !known) {
            sources.push_back(*source);
        }
    }
    return sources;
}

LookupPlan lookupPlan(const Settings& s, bool logUnusable) {
    LookupPlan plan;
    // Empty when the host setting is not usable; LRCLIB is then left out of the list and its base
    // and protocols stay empty.
    const std::optional<LrclibEndpoint> lrclib = lrclibEndpoint(s.lrclibHost);
    for (const LyricsSource source : parseLyricsSources(s.lyricsSources)) {
        if (source == LyricsSource::Service && !s.musicInfoHost.empty()) {
            plan.sources.push_back(source);
        } else if (source == LyricsSource::Lrclib && lrclib) {
            plan.sources.push_back(source);
        } else if (source == LyricsSource::Lrclib && logUnusable) {
            logMessage("lrclib_host: \"%s\" is no https host; LRCLIB is not asked\n", s.lrclibHost.c_str());
        }
    }
    // Copied even when the service is not in the list, where nothing reads it.
    plan.serviceHost = s.musicInfoHost;
    if (lrclib) {
        plan.lrclibBase = lrclib->base;
        plan.lrclibProtocols = lrclib->protocols;
    }
    plan.limits = downloadLimits(DownloadKind::Answer, s);
    // LRCLIB delivers the lyric texts inside the answer itself, so the limit for a lyric file is
    // handed to the reader, which applies it to each text; 0 still means no limit.
    plan.lyricMaxBytes = static_cast<std::size_t>(downloadLimits(DownloadKind::Lyric, s).maxBytes);
    return plan;
}

LookupAnswer askLyricsSources(const LookupQuery& query, const LookupPlan& plan, const std::string& target) {
    LookupAnswer result;
    for (const LyricsSource source : plan.sources) {
        LookupAnswer answer =
            source == LyricsSource::Lrclib ? askLrclib(query, plan, target) : askService(query, plan, target);
        // One source that answered is enough, even if a later one fails.
        result.answered = result.answered || answer.answered;
        // An empty list does not end the search: a source that answered without candidates is
        // followed by the next one.
        if (!answer.candidates.empty()) {
            result.candidates = std::move(answer.candidates);
            return result;
        }
        // The next source downloads to the same name and has to start without remains of this one.
        removeDownloadFiles(target);
    }
    return result;
}
