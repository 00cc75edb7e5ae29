#pragma once

#include <cstdint>
#include <vector>

#include "library/media_item.h"
#include "library/tag_info.h"
#include "toolkit/image.h"

// The pictures of the current item: those embedded in its tags (decoded to
// 384 x 384), those the music-information database lists for its album and
// then its artist, and a folder picture beside the file only when neither
// gave one (each file picture a 192 x 192 tile: fitted into 384 x 384, framed
// faintly, halved and centred on black), else the built-in default picture.
// One set for the process. The shown index is the picture the displays
// show (the playlist's cover row and the main window's face); it is 0 after
// every gathering until the video window's cover display cycles through the
// set.
// User-interface thread only.
class CoverSet {
public:
    static constexpr int kTagPictureSize = 384;
    static constexpr int kTileSize = 192;

    int count() const { return static_cast<int>(m_images.size()); }
    // Image `index`; asking for an index at or past the end appends empty
    // images up to it (so coverAt(count()) appends one). A negative index
    // gives image 0.
    CImage32& at(int index);
    void clear();
    void removeAt(int index);

    int shownIndex() const { return m_shown; }
    void setShownIndex(int index) {
        if (index != m_shown) {
            m_shown = index;
            ++m_shownChanges;
        }
    }
    // The picture at the shown index, or null while the set holds none there.
    const CImage32* shown() const;
    // Counts every gathering and clearing, so a display knows when to take a
    // new copy without being told.
    std::uint32_t generation() const { return m_generation; }
    void touch() { ++m_generation; }
    // Counts those and every change of the shown index: what the displays
    // of the shown picture watch.
    std::uint32_t shownGeneration() const { return m_generation + m_shownChanges; }

private:
    std::vector<CImage32> m_images;
    int m_shown = 0;
    std::uint32_t m_generation = 0;
    std::uint32_t m_shownChanges = 0;
};

CoverSet& coverSet();

// Empties the set and gathers the item's pictures into it. Reading the tags
// also refreshes the item's title, artist and album and may start an online
// lookup (as a track that starts playing does). True when at least one real
// picture was found; false when the set holds only the default picture.
// `tagPictures`, when given, receives the pictures of the tags as read.
bool gatherCover(MediaItem& item, std::vector<TagPicture>* tagPictures = nullptr);
int coverCount();
CImage32& coverAt(int index);
void clearCovers();

// The pieces of the gathering, for tests: a tag picture decoded into a new
// image of the set (dropped when it does not decode), and the picture file at
// `path` appended as a tile when it is a regular file that loads.
bool addTagPicture(const std::vector<std::uint8_t>& data, const std::string& mimeType);
bool addPictureFile(const std::string& path);
