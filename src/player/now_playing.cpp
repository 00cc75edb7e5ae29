#include "player/now_playing.h"

#include "musicinfo/item_tags.h"
#include "musicinfo/track_signals.h"
#include "musicinfo/user_database.h"

namespace {

// The pictures a tag holds: kept for the cover file when that is wanted.
// Reading with a sink is also what makes a lookup happen.
class CoverPictureSink final : public TagPictureSink {
public:
    explicit CoverPictureSink(bool keep) : m_keep(keep) {}
    bool wantsPictures() override { return m_keep; }
    void pictureReady(const TagPicture& picture) override { pictures.push_back(picture); }
    std::vector<TagPicture> pictures;

private:
    bool m_keep;
};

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
    CoverPictureSink sink(m_keepCover);
    readTags(item, &sink);
    if (m_keepCover) {
        m_cover.show(item.path + '\n' + std::to_string(item.time_begin), coverPicture(sink.pictures));
    }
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
