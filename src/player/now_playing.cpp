#include "player/now_playing.h"

#include "musicinfo/item_tags.h"
#include "musicinfo/track_signals.h"
#include "musicinfo/user_database.h"

namespace {

// The pictures a tag holds go to the cover display, which the windows bring;
// until then reading with a sink is what makes a lookup happen.
class CoverPictureSink final : public TagPictureSink {};

}  // namespace

void NowPlaying::storeUserData() {
    if (!m_path.empty() && m_shownRating != m_loadedRating) {
        saveRating(m_path, m_timeBegin, m_shownRating);
        m_loadedRating = m_shownRating;
    }
}

void NowPlaying::makeCurrent(MediaItem& item) {
    const bool same = item.path == m_path && item.time_begin == m_timeBegin;
    storeUserData();
    m_path = item.path;
    m_timeBegin = item.time_begin;
    int stored = 0;
    m_loadedRating = loadRating(item.path, item.time_begin, stored) ? stored : 0;
    m_shownRating = m_loadedRating;
    if (same) {
        return;
    }
    trackSignals().set(TrackSignals::current, item.path, item.time_begin);
    CoverPictureSink sink;
    readTags(item, &sink);
    m_artist = item.artist;
    m_title = displayTitle(item);
    m_lyrics.loadForItem(LyricTrack{item.path, item.time_begin, m_artist, m_title});
}

void NowPlaying::pollLyricsReady() {
    if (m_path.empty() || !trackSignals().readyForCurrent(TrackSignals::lyricsReady)) {
        return;
    }
    trackSignals().clear(TrackSignals::lyricsReady);
    const std::int32_t length = m_lyrics.trackLength();
    m_lyrics.loadForItem(LyricTrack{m_path, m_timeBegin, m_artist, m_title});
    m_lyrics.setTrackLength(length);
}
