#pragma once

#include <string>

#include "library/media_item.h"
#include "lyrics/lyric_model.h"
#include "player/cover_file.h"

// What happens when an item becomes the current one, apart from what windows
// show: the previous item's changed rating is stored and the new item's is
// loaded; a new current track becomes the current track of TrackSignals, gets
// its lyrics loaded and its tags read as the cover gathering reads them (so an
// unknown track is looked up online when that is on). User-interface thread.
class NowPlaying {
public:
    explicit NowPlaying(LyricModel& lyrics) : m_lyrics(lyrics) {}

    void makeCurrent(MediaItem& item);
    // Stores a changed rating of the current item (at shutdown).
    void storeUserData();
    // Reloads the lyrics when new ones for the current track were stored.
    void pollLyricsReady();

    // 0..5; the loaded value and the one shown (and changed by the user).
    int loadedRating() const { return m_loadedRating; }
    int rating() const { return m_shownRating; }
    void setRating(int rating) { m_shownRating = rating; }
    bool hasCurrent() const { return !m_path.empty(); }
    // Keeps the current item's embedded cover as a file (for the desktop's
    // players); off by default.
    void keepCoverFile(bool keep) { m_keepCover = keep; }
    // That file, or empty.
    const std::string& coverPath() const { return m_cover.path(); }
    // Removes the cover file (at shutdown).
    void dropCoverFile() { m_cover.remove(); }

private:
    LyricModel& m_lyrics;
    std::string m_path;
    int m_timeBegin = -1;
    std::string m_artist;
    std::string m_title;
    int m_loadedRating = 0;
    int m_shownRating = 0;
    bool m_keepCover = false;
    CoverFile m_cover;
};
