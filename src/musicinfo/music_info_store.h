#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "musicinfo/music_candidate.h"
#include "net/downloader.h"

// Storing a chosen lookup result: a store thread per call downloads the lyric
// and the pictures and writes the music-information database, then raises
// the lyrics-ready and information-ready slots of `trackSignals()`. Any
// number of store threads may run at once; each opens its own connections
// and touches no shared memory besides the temporary-file counter and the
// signal slots.

// How store threads download (lyrics and pictures); tests shorten the
// pause and the connection time-out.
struct MusicStoreDownloads {
    std::uint32_t attempts = 3;
    std::int32_t pauseMs = 3000;
    long connectTimeoutMs = 15000;
};
// Takes effect for store threads started afterwards.
void setMusicStoreDownloads(const MusicStoreDownloads& downloads);
MusicStoreDownloads musicStoreDownloads();

// What the lyric and the pictures of one store may take: from the settings
// (musicinfo/download_limits.h), read by the thread that starts the store.
struct MusicStoreLimits {
    DownloadLimits lyric;
    DownloadLimits picture;
};
MusicStoreLimits musicStoreLimitsFromSettings();

// Starts a store thread with its own copy of the candidate and the limits
// the settings give now. User-interface thread.
void storeMusicInfo(MusicCandidate candidate, std::string_view path, int time_begin);
// What a store thread does, on the calling thread.
void storeMusicInfoNow(MusicCandidate candidate, const std::string& path, int time_begin,
                       const MusicStoreLimits& limits = musicStoreLimitsFromSettings());
// Blocks until no store thread runs (shutdown, tests).
void waitForMusicInfoStores();

// The text after the first "lrcID=" of a lyric URL; empty without one.
std::string lyricHash(std::string_view url);
// The lyric bytes without the control bytes 0-8, 11, 12 and 14-31 (TAB, LF
// and CR stay).
std::string filterLyricBytes(std::string_view bytes);
// The name a picture is stored under: the URL's text after its last "/".
// Nothing for a name that could leave the picture folder or name no file:
// empty, ".", "..", or containing "\" or ":", and any URL whose path climbs
// with a ".." segment.
std::optional<std::string> pictureFileName(std::string_view url);

// The next number for a temporary download name (0, 1, 2, ...), shared by
// every thread.
unsigned nextTemporaryFileNumber();
// tempFolder() + prefix + ".%03d.TMP", e.g. "~MUS_LRC.007.TMP".
std::string temporaryFileName(const char* prefix, unsigned number);
