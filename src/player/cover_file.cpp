/*
 * Turns the tag pictures of an item into one file on disk. coverPicture() picks the picture, and
 * CoverFile::show() drops the old file, then writes the picture's bytes as they are, under a name
 * made from the hashed key and an extension read from the data. m_path holds the name between
 * calls and is empty whenever no file was written.
 */
#include "player/cover_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "core/data_folders.h"
#include "io/atomic_file.h"

namespace {

// The file name's extension from the picture's own first bytes (a tag's MIME
// type is often missing or wrong).
const char* extensionOf(const std::vector<std::uint8_t>& data) {
    const auto starts = [&data](std::string_view magic) {
        return data.size() >= magic.size() &&
               std::equal(magic.begin(), magic.end(), data.begin(),
                          [](char m, std::uint8_t d) { return static_cast<std::uint8_t>(m) == d; });
    };
    if (starts("\x89PNG")) {
        return ".png";
    }
    if (starts("GIF8")) {
        return ".gif";
    }
    if (starts("BM")) {
        return ".bmp";
    }
    return ".jpg";
}

// 64-bit FNV-1a as 16 zero-padded hex digits, so a key with slashes or line breaks still gives a
// usable file name; the buffer's 17th byte is the terminator.
std::string hexHash(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(hash));
    return buffer;
}

}  // namespace

const TagPicture* coverPicture(const std::vector<TagPicture>& pictures) {
    for (const TagPicture& picture : pictures) {
        if (picture.picture_type == 3 && !picture.data.empty()) {
            return &picture;
        }
    }
    for (const TagPicture& picture : pictures) {
        if (!picture.data.empty()) {
            return &picture;
        }
    }
    return nullptr;
}

CoverFile::~CoverFile() {
    remove();
}

void CoverFile::show(const std::string& key, const TagPicture* picture) {
    remove();
    if (picture == nullptr || picture->data.empty() || tempFolder().empty()) {
        return;
    }
    const std::string path = tempFolder() + "cover-" + hexHash(key) + extensionOf(picture->data);
    const std::string_view bytes(reinterpret_cast<const char*>(picture->data.data()), picture->data.size());
    if (writeFileAtomically(path, bytes)) {
        // Kept only after a successful write, so remove() has nothing to delete when writing
        // failed.
        m_path = path;
    }
}

void CoverFile::remove() {
    if (!m_path.empty()) {
        std::remove(m_path.c_str());
        m_path.clear();
    }
}
