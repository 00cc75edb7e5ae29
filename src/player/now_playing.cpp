/*
 * Carries out a change of track and later picks up results signalled through trackSignals().
 * makeCurrent() saves the old rating, loads the new one and, for a different track, announces it,
 * gathers covers and loads lyrics. The two poll functions each act once on their signal and clear
 * it. A track is identified by path and start time together, since several tracks can share a
 * file.
 */
#include "player/now_playing.h"

#include "musicinfo/track_signals.h"
#include "musicinfo/user_database.h"
#include "player/cover_set.h"

void NowPlaying::storeUserData() {
    if (!m_path.empty() && m_shownRating != m_loadedRating) {
        saveRating(m_path, m_timeBegin, m_shownRating);
        m_loadedRating = m_shownRating;
    }
}

bool NowPlaying::makeCurrent(MediaItem& item) {
    const bool same = item.path == m_path && item.time_begin == m_timeBegin;
    // Must come before m_path and m_timeBegin change, because the rating is saved under them.
    storeUserData();
    m_path = item.path;
    m_timeBegin = item.time_begin;
    int stored = 0;
    m_loadedRating = loadRating(item.path, item.time_begin, stored) ? stored : 0;
    m_shownRating = m_loadedRating;
    if (same) {
        return false;
    }
    trackSignals().set(TrackSignals::current, item.path, item.time_begin);
    std::vector<TagPicture> pictures;
    gatherCover(item, m_keepCover ? &pictures : nullptr);
    if (m_keepCover) {
        m_cover.show(item.path + '\n' + std::to_string(item.time_begin), coverPicture(pictures));
    }
    // Copied after gatherCover(), whose tag reading may have refreshed artist and title.
    m_item = item;
    m_artist = item.artist;
    m_title = displayTitle(item);
    m_lyrics.loadForItem(LyricTrack{item.path, item.time_begin, m_artist, m_title});
    return true;
}

void NowPlaying::forget() {
    storeUserData();
    m_path.clear();
    m_timeBegin = -1;
    m_loadedRating = 0;
    m_shownRating = 0;
}

bool NowPlaying::pollInfoReady() {
    if (m_path.empty() || !trackSignals().readyForCurrent(TrackSignals::infoReady)) {
        return false;
    }
    // Cleared here, or lookupBusy() would stay true until the track changes.
    trackSignals().clear(TrackSignals::infoReady);
    gatherCover(m_item);
    return true;
}

bool NowPlaying::pollLyricsReady() {
    if (m_path.empty() || !trackSignals().readyForCurrent(TrackSignals::lyricsReady)) {
        return false;
    }
    trackSignals().clear(TrackSignals::lyricsReady);
    // Carried across reset() and put back once the load is started.
    const std::int32_t length = m_lyrics.trackLength();
    m_lyrics.reset();
    // Read and parsed off the tick: a lyric just stored may be a megabyte.
    m_lyrics.loadForItemInBackground(LyricTrack{m_path, m_timeBegin, m_artist, m_title});
    m_lyrics.setTrackLength(length);
    return true;
}
