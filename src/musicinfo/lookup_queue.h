#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "musicinfo/music_candidate.h"

// The online lookup's request queue. The user-interface thread queues
// requests and, on every tick, processes finished responses (choosing a
// candidate and handing it to a store thread) and starts the next download;
// one download thread at a time asks the online sources (lookup_sources.h).
// The queue has one lock, held only for its records and never together with
// the lock of `trackSignals()`. While no source can be asked (see
// `lyrics_sources`) nothing is looked up.

struct LookupRequest {
    bool inProgress = false;  // its download thread has been started
    int time_begin = -1;
    std::string path;        // empty: a free record
    std::string resultFile;  // the downloaded response, once there is one
    std::string album;
    std::string artist;
    std::string title;
    int duration = 0;  // the track's length in whole seconds, once its download starts; 0: unknown
    // The response as read by the download thread (an answer of a few
    // megabytes must not hold up the tick).
    std::vector<MusicCandidate> candidates;
};

// Requests are taken only while the application runs: not while it starts
// up or shuts down. Off until the assembly (or the headless player) turns it on.
void setLookupActive(bool active);

// Queues a lookup for the track unless one for the same path (whatever its
// time_begin) is already queued. `title` is the display title.
void requestLookup(std::string_view path, int time_begin, std::string_view album, std::string_view artist,
                   std::string_view title);
// The user's command for the playing track: it becomes the current track,
// and the next result for it is shown to the user even when the choice is
// otherwise automatic.
void requestLookupForPlaying(std::string_view path, int time_begin, std::string_view album, std::string_view artist,
                             std::string_view displayTitle);

// The length of a track in whole seconds (0: unknown), asked on the
// user-interface thread when its lookup starts; the assembly answers from
// the current list. Without one the length is unknown.
using LookupDurationSource = std::function<int(const std::string& path, int time_begin)>;
void setLookupDurationSource(LookupDurationSource source);

// The 40-ms tick's share. User-interface thread.
void lookupTick();

// True while a download thread runs, or while new lyrics or pictures for the
// current track wait to be taken in.
bool lookupBusy();

// How the response is downloaded: its size and time limits come from the
// settings when the download starts (musicinfo/download_limits.h); tests
// shorten the connection time-out.
struct LookupDownloads {
    long connectTimeoutMs = 15000;
};
void setLookupDownloads(const LookupDownloads& downloads);

// Blocks until the running download thread (if any) has ended (shutdown, tests).
void waitForLookupDownload();
// A copy of the queue's records.
std::vector<LookupRequest> lookupQueue();
// Empties the queue, deleting result files (tests).
void resetLookupQueue();
