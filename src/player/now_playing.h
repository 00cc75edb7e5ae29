#pragma once

#include <string>

#include "library/media_item.h"
#include "lyrics/lyric_model.h"
#include "player/cover_file.h"

// What happens when an item becomes the current one, apart from what windows
// show: the previous item's changed rating is stored and the new item's is
// loaded; a new current track becomes the current track of TrackSignals, gets
// its cover pictures gathered (which reads its tags, so an unknown track is
// looked up online when that is on) and its lyrics loaded. User-interface
// thread.
class NowPlaying {
public:
    explicit NowPlaying(LyricModel& lyrics) : m_lyrics(lyrics) {}

    // True when the item is a new current track (not the one already current).
    bool makeCurrent(MediaItem& item);
    // Stores a changed rating of the current item (at shutdown, and before
    // the current item goes away).
    void storeUserData();
    // Stores a changed rating and forgets the current item (it was removed
    // from the list or the list was emptied), so that it counts as new when
    // it comes back.
    void forget();
    // Reloads the lyrics when new ones for the current track were stored;
    // true when it did.
    bool pollLyricsReady();
    // Gathers the cover pictures again when the lookup stored new ones for
    // the current track; true when it did.
    bool pollInfoReady();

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
    MediaItem m_item;  // the current item as it was made current, for gathering again
    std::string m_artist;
    std::string m_title;
    int m_loadedRating = 0;
    int m_shownRating = 0;
    bool m_keepCover = false;
    CoverFile m_cover;
};
