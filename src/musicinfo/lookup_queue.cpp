/*
 * Runs the online lookup as a queue of records that pass between the user-interface thread and one
 * download thread. A request fills a free record; a later tick marks it in progress and starts a
 * thread, which either leaves its candidates and a result file name in the record or clears it.
 * The next tick that finds such a name has a candidate chosen, hands it on for storing and frees
 * the record. The thread and the tick address records by index, so positions must not shift while
 * either is at work.
 */
#include "musicinfo/lookup_queue.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>

#include "core/data_folders.h"
#include "core/settings.h"
#include "musicinfo/candidate_choice.h"
#include "musicinfo/lookup_sources.h"
#include "musicinfo/music_info_store.h"
#include "musicinfo/track_signals.h"
#include "net/downloader.h"

namespace {

// Never destroyed: a download thread still running at exit must not find
// its queue gone.
std::mutex g_queueLock;
std::vector<LookupRequest>& g_queue = *new std::vector<LookupRequest>;
bool g_active = false;
LookupDownloads g_downloads;
LookupDurationSource g_durationSource;

// Raised by the tick before the thread starts and lowered as the thread's last step, so a joinable
// thread with the flag down can be joined almost without waiting.
std::atomic<bool> g_downloadRunning{false};

// The download thread; detached rather than joined at static destruction,
// so that quitting never waits for the network.
struct DownloadThread {
    std::thread thread;
    ~DownloadThread() {
        if (thread.joinable()) {
            thread.detach();
        }
    }
};
DownloadThread g_download;

void clearRecord(LookupRequest& record) {
    // The empty path makes the record free for reuse; the vector keeps its size, so the other
    // indexes stay valid.
    record = LookupRequest{};
}

std::string responseFileName(std::size_t index) {
    char name[32];
    // Index 7 gives "~MUSINFO.007.TMP"; no two records share an index, so they share no file
    // either.
    std::snprintf(name, sizeof name, "~MUSINFO.%03zu.TMP", index);
    return tempFolder() + name;
}

void runDownload(std::size_t index, LookupRequest request, LookupPlan plan) {
    const std::string target = responseFileName(index);
    const LookupQuery query{request.title, request.artist, request.album, request.duration};
    LookupAnswer answer = askLyricsSources(query, plan, target);
    // Read already: deleting a file of megabytes is no work for the tick.
    removeDownloadFiles(target);
    std::lock_guard<std::mutex> lock(g_queueLock);
    if (index < g_queue.size()) {
        if (answer.answered) {
            // The file name doubles as the mark that the tick looks for, so it is set even when
            // the answer has no candidates.
            g_queue[index].resultFile = target;
            g_queue[index].candidates = std::move(answer.candidates);
        } else {
            // Without an answer the record is freed, and a later request for the same path can be
            // queued again.
            clearRecord(g_queue[index]);
        }
    }
    g_downloadRunning = false;
}

void joinFinishedDownload() {
    if (g_download.thread.joinable() && !g_downloadRunning) {
        g_download.thread.join();
    }
}

}  // namespace

void setLookupActive(bool active) {
    g_active = active;
}

void setLookupDurationSource(LookupDurationSource source) {
    g_durationSource = std::move(source);
}

void setLookupDownloads(const LookupDownloads& downloads) {
    std::lock_guard<std::mutex> lock(g_queueLock);
    g_downloads = downloads;
}

void requestLookup(std::string_view path, int time_begin, std::string_view album, std::string_view artist,
                   std::string_view title) {
    // An empty path has to be refused here, because in the queue it would mean a free record.
    if (!g_active || path.empty() || lookupPlan(settings()).sources.empty()) {
        return;
    }
    LookupRequest record;
    record.time_begin = time_begin;
    record.path = path;
    record.album = album;
    record.artist = artist;
    record.title = title;
    std::lock_guard<std::mutex> lock(g_queueLock);
    for (const LookupRequest& queued : g_queue) {
        if (queued.path == path) {
            return;
        }
    }
    // Freed records are filled before the queue grows, so a new request can land ahead of older
    // ones that wait at higher indexes.
    for (LookupRequest& free : g_queue) {
        if (free.path.empty()) {
            free = std::move(record);
            return;
        }
    }
    g_queue.push_back(std::move(record));
}

void requestLookupForPlaying(std::string_view path, int time_begin, std::string_view album, std::string_view artist,
                             std::string_view displayTitle) {
    // Both signals are set even if the request below is dropped as a duplicate, so a lookup
    // already queued for this path and time_begin still counts as the user's own.
    trackSignals().set(TrackSignals::current, path, time_begin);
    trackSignals().set(TrackSignals::manualRequest, path, time_begin);
    requestLookup(path, time_begin, album, artist, displayTitle);
}

void lookupTick() {
    // A record keeps its resultFile until the chooser returns, so a tick that ran meanwhile would
    // process it a second time.
    if (selectionDialogOpen()) {
        return;
    }
    joinFinishedDownload();

    // Records are never removed, so an index stays valid while the chooser
    // runs (requests may be added meanwhile).
    for (std::size_t i = 0;; ++i) {
        LookupRequest record;
        std::vector<MusicCandidate> candidates;
        {
            // Held only while the record is copied out: a request made while the chooser runs
            // takes the same mutex, which one thread cannot lock twice.
            std::lock_guard<std::mutex> lock(g_queueLock);
            if (i >= g_queue.size()) {
                break;
            }
            if (g_queue[i].resultFile.empty()) {
                continue;
            }
            // Moved out first, so that copying the record below does not duplicate a large list.
            candidates = std::move(g_queue[i].candidates);
            record = g_queue[i];
        }
        bool automatic = settings().autoSelectDownloadMusicInfo;
        if (trackSignals().equals(TrackSignals::manualRequest, record.path, record.time_begin)) {
            trackSignals().clear(TrackSignals::manualRequest);
            automatic = false;
        }
        const LookupQuery query{record.title, record.artist, record.album, record.duration};
        const int choice = chooseCandidate(candidates, query, automatic, record.path, record.time_begin);
        // A negative choice stores nothing, but the record is freed all the same.
        if (choice >= 0) {
            storeMusicInfo(std::move(candidates[static_cast<std::size_t>(choice)]), record.path, record.time_begin);
        }
        std::lock_guard<std::mutex> lock(g_queueLock);
        std::error_code ignored;
        std::filesystem::remove(g_queue[i].resultFile, ignored);
        clearRecord(g_queue[i]);
    }

    // The thread may have ended while the results above were processed.
    joinFinishedDownload();
    if (g_download.thread.joinable()) {
        return;  // a thread that has not ended yet: at most one download at a time
    }
    std::size_t next = 0;
    LookupRequest request;
    long connectTimeoutMs = 0;
    {
        std::lock_guard<std::mutex> lock(g_queueLock);
        for (const LookupRequest& record : g_queue) {
            // This also catches a download that finished after the loop above had passed its
            // record; the next tick takes that result before another download starts.
            if (record.inProgress) {
                return;
            }
        }
        while (next < g_queue.size() && g_queue[next].path.empty()) {
            ++next;
        }
        if (next == g_queue.size()) {
            return;
        }
        // Marked before the thread exists, so a slow start never leads to a
        // second download of the same record.
        g_queue[next].inProgress = true;
        request = g_queue[next];
        connectTimeoutMs = g_downloads.connectTimeoutMs;
    }
    // By now the track has been opened, so its length is known.
    if (g_durationSource) {
        // Called without the queue lock, so a slow source does not block the queue; `next` stays
        // valid because records are not removed meanwhile.
        request.duration = g_durationSource(request.path, request.time_begin);
        std::lock_guard<std::mutex> lock(g_queueLock);
        g_queue[next].duration = request.duration;
    }
    LookupPlan plan = lookupPlan(settings(), true);
    plan.limits.connectTimeoutMs = connectTimeoutMs;
    trackSignals().clear(TrackSignals::lyricsReady);
    trackSignals().clear(TrackSignals::infoReady);
    // Raised before the thread starts: raised afterwards it could overwrite the thread's final
    // false, and the finished thread would never be joined by the tick.
    g_downloadRunning = true;
    g_download.thread = std::thread(runDownload, next, std::move(request), std::move(plan));
}

bool lookupBusy() {
    return g_downloadRunning || trackSignals().readyForCurrent(TrackSignals::lyricsReady) ||
           trackSignals().readyForCurrent(TrackSignals::infoReady);
}

void waitForLookupDownload() {
    if (g_download.thread.joinable()) {
        g_download.thread.join();
    }
}

std::vector<LookupRequest> lookupQueue() {
    std::lock_guard<std::mutex> lock(g_queueLock);
    return g_queue;
}

void resetLookupQueue() {
    // Waited for before the lock is taken, since the thread needs that lock to deliver its answer
    // and would otherwise block for good.
    waitForLookupDownload();
    std::lock_guard<std::mutex> lock(g_queueLock);
    for (const LookupRequest& record : g_queue) {
        if (!record.resultFile.empty()) {
            std::error_code ignored;
            std::filesystem::remove(record.resultFile, ignored);
        }
    }
    g_queue.clear();
}
