/*
 * Fills the process-wide set of cover images and hands it to the displays. gatherCover() clears
 * the set, lets readTags() push embedded pictures through CoverPictureSink into addTagPicture(),
 * then appends the files the database lists; the folder picture and the default picture are tried
 * only while the set is still empty. Images are appended at index count(), and one that turns out
 * unusable is removed again, so count() tells the later steps whether anything was found. Displays
 * learn of changes from the generation counters.
 */
#include "player/cover_set.h"

#include <sys/stat.h>

#include <optional>
#include <string_view>

#include "core/data_folders.h"
#include "io/memory_files.h"
#include "library/cover_names.h"
#include "library/folder_entries.h"
#include "library/tag_info.h"
#include "musicinfo/item_tags.h"
#include "musicinfo/music_info_database.h"
#include "toolkit/builtin_images.h"
#include "toolkit/image_files.h"

namespace {

constexpr std::string_view kTagPictureName = "TAGPIC";

// Only regular files are opened: a directory named like a picture, or a FIFO
// (whose open would wait for a writer), is passed over.
bool isRegularFile(const std::string& path) {
    // stat() follows symbolic links, so a link to a regular file passes; a missing file fails just
    // as a directory does.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A name the database gives must stay a plain name inside its folder.
bool isPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

class CoverPictureSink final : public TagPictureSink {
public:
    explicit CoverPictureSink(std::vector<TagPicture>* kept) : m_kept(kept) {}
    bool wantsPictures() override { return true; }
    void pictureReady(const TagPicture& picture) override {
        if (addTagPicture(picture.data, picture.mime_type)) {
            found = true;
        }
        // Kept apart from decoding: a picture that addTagPicture() rejects still reaches m_kept,
        // while found tells only of decoded ones.
        if (m_kept != nullptr) {
            m_kept->push_back(picture);
        }
    }
    bool found = false;

private:
    std::vector<TagPicture>* m_kept;
};

// The picture beside the file: "folder.jpg", ".gif", ".bmp", then the names
// today's rippers and taggers write ("cover.jpg", "front.png", ...), each as
// written first and then in any case (pictures copied from Windows are
// often "Folder.jpg"); the first that loads.
bool addFolderPicture(const std::string& mediaPath) {
    const std::string folder = folderOf(mediaPath);
    if (folder.empty()) {
        return false;
    }
    for (const std::string& file : coverPictureFiles(folder)) {
        if (addPictureFile(file)) {
            return true;
        }
    }
    return false;
}

}  // namespace

CImage32& CoverSet::at(int index) {
    if (index < 0) {
        index = 0;
    }
    if (index >= count()) {
        // Growing may move the images, so a reference from an earlier at() is invalid afterwards.
        m_images.resize(static_cast<std::size_t>(index) + 1);
    }
    return m_images[static_cast<std::size_t>(index)];
}

void CoverSet::clear() {
    m_images.clear();
    // Set without counting a shown change; the new m_generation is part of shownGeneration() too.
    m_shown = 0;
    ++m_generation;
}

void CoverSet::removeAt(int index) {
    if (index >= 0 && index < count()) {
        m_images.erase(m_images.begin() + index);
    }
}

// removeAt() leaves m_shown as it is, so the index is checked against the present count on each
// call.
const CImage32* CoverSet::shown() const {
    if (m_shown < 0 || m_shown >= count() || m_images[static_cast<std::size_t>(m_shown)].empty()) {
        return nullptr;
    }
    return &m_images[static_cast<std::size_t>(m_shown)];
}

CoverSet& coverSet() {
    static CoverSet* set = new CoverSet();  // lives until the process ends
    return *set;
}

int coverCount() {
    return coverSet().count();
}

CImage32& coverAt(int index) {
    return coverSet().at(index);
}

void clearCovers() {
    coverSet().clear();
}

bool addTagPicture(const std::vector<std::uint8_t>& data, const std::string& mimeType) {
    CoverSet& set = coverSet();
    const int index = set.count();
    CImage32& image = set.at(index);
    {
        // The bytes can be loaded as kTagPictureName while this object lives, so both attempts
        // stay inside the block: first by the MIME type, then by the format detected from the data
        // if the type is unknown or fails.
        const ScopedMemoryFile file(data.data(), data.size(), kTagPictureName);
        constexpr int n = CoverSet::kTagPictureSize;
        const int named = ImageFormatOfMimeType(mimeType);
        if (named == kImageFormatUnknown || !LoadImageFitted(image, kTagPictureName, named, n, n, false)) {
            LoadImageFitted(image, kTagPictureName, DetectImageFormat(kTagPictureName), n, n, false);
        }
    }
    // A picture that does not decode leaves no empty image behind, so that
    // the folder and default pictures are still looked for.
    if (image.empty()) {
        set.removeAt(index);
        return false;
    }
    return true;
}

bool addPictureFile(const std::string& path) {
    if (!isRegularFile(path)) {
        return false;
    }
    constexpr int fit = 2 * CoverSet::kTileSize;
    CImage32 picture;
    if (!LoadImageFitted(picture, path, DetectImageFormat(path), fit, fit, true)) {
        return false;
    }
    picture.SetPen(0x40FFFFFF);
    picture.DrawRect(0, 0, picture.width, picture.height);
    CImage32 half;
    half.HalveFrom(picture);
    CoverSet& set = coverSet();
    CImage32& tile = set.at(set.count());
    if (half.empty() || !tile.CreateImage(CoverSet::kTileSize, CoverSet::kTileSize, false)) {
        set.removeAt(set.count() - 1);
        return false;
    }
    tile.Fill(0xFF000000);
    // Centres the picture: a half of 192 x 96 goes to x = 0, y = 48, and the black above and below
    // it stays.
    tile.Blit(half, (CoverSet::kTileSize - half.width) / 2, (CoverSet::kTileSize - half.height) / 2, true);
    tile.SetAlpha(0xFF);
    return true;
}

bool gatherCover(MediaItem& item, std::vector<TagPicture>* tagPictures) {
    CoverSet& set = coverSet();
    set.clear();
    CoverPictureSink sink(tagPictures);
    readTags(item, &sink);
    bool found = sink.found;

    std::vector<std::string> albumPictures;
    std::vector<std::string> artistPictures;
    if (loadPictureFiles(item.path, item.time_begin, albumPictures, artistPictures)) {
        for (const std::string& name : albumPictures) {
            // The call stands left of || so that every listed picture is tried even when found is
            // already true.
            found = (isPlainFileName(name) && addPictureFile(albumPictureFolder() + name)) || found;
        }
        for (const std::string& name : artistPictures) {
            found = (isPlainFileName(name) && addPictureFile(artistPictureFolder() + name)) || found;
        }
    }
    if (set.count() == 0) {
        found = addFolderPicture(item.path);
    }
    if (set.count() == 0) {
        // Appends an image even when defaultPicture is empty, so image 0 exists; shown() then
        // returns null for it.
        CImage32& image = set.at(0);
        if (!defaultPicture.empty()) {
            image = defaultPicture;
        }
        found = false;
    }
    set.setShownIndex(0);
    // clear() counted before the pictures were in; this second count tells the displays that the
    // set is complete.
    set.touch();
    return found;
}
