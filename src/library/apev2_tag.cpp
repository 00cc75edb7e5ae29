/*
 * Reads title, artist, album and cover pictures from an APE tag. findFooter looks for the footer
 * in the file's tail, already in memory, and yields the file offsets between which the items lie;
 * readApeTag then walks the items through the reader. Each item is a value size, flags, a
 * zero-terminated key and the value. The size fixes where the next item begins, whether or not the
 * value was wanted.
 */
#include "library/apev2_tag.h"

#include <cstring>
#include <string>
#include <string_view>

#include "library/folder_entries.h"
#include "library/tag_block_reader.h"
#include "library/tag_text.h"

namespace {

constexpr std::int64_t kFooterSize = 32;
constexpr std::int64_t kId3v1Size = 128;
constexpr std::size_t kMaxKeyBytes = 255;
// Text items this long or longer are not titles; they are skipped.
constexpr std::uint32_t kMaxTextBytes = 16384;
// These two flag bits hold the item's type: 0 means text and 0x2 binary.
constexpr std::uint32_t kItemTypeMask = 0x6;
constexpr std::uint32_t kItemTypeBinary = 0x2;

// File offsets of the items, with the end exclusive; the footer itself starts at itemsEnd.
struct Footer {
    std::int64_t itemsStart = 0;
    std::int64_t itemsEnd = 0;
    std::uint32_t itemCount = 0;
};

// The footer in `bytes`, which end at the file offset `end`, when there is a
// valid one there.
std::optional<Footer> footerAt(const std::uint8_t* footer, std::int64_t end) {
    if (std::memcmp(footer, "APETAGEX", 8) != 0) {
        return std::nullopt;
    }
    const std::uint32_t version = loadU32LE(footer + 8);
    const std::uint32_t tagSize = loadU32LE(footer + 12);  // items and footer, not the header
    // The size must cover at least the footer and may not reach back past the start of the file,
    // so itemsStart is never negative. With `end` at 1000 and a size of 232, the items run from
    // 768 to 968.
    if ((version != 2000 && version != 1000) || tagSize < kFooterSize || tagSize > end) {
        return std::nullopt;
    }
    return Footer{end - tagSize, end - kFooterSize, loadU32LE(footer + 16)};
}

// Both places a footer may end: at the end of the file and before an ID3v1 tag.
std::optional<Footer> findFooter(const TagTail& tail) {
    const auto count = static_cast<std::int64_t>(tail.count);
    if (count < kFooterSize) {
        return std::nullopt;
    }
    if (std::optional<Footer> footer = footerAt(tail.bytes + count - kFooterSize, tail.fileSize)) {
        return footer;
    }
    // The tail must hold both blocks, 160 bytes, before the pointer may step back that far. The
    // end offset moves back by 128 as well, so that the item offsets stay true to the file.
    if (count >= kId3v1Size + kFooterSize) {
        return footerAt(tail.bytes + count - kId3v1Size - kFooterSize, tail.fileSize - kId3v1Size);
    }
    return std::nullopt;
}

// The picture type a "Cover Art (...)" key stands for; -1 for other keys.
int coverArtType(std::string_view key) {
    constexpr std::string_view kPrefix = "Cover Art (";
    // The size test leaves room for at least one character after the prefix, so the length
    // computed below cannot wrap. "Cover Art (Front)" has 17 characters, 11 of them prefix, which
    // leaves 17 - 11 - 1 = 5 for "Front".
    if (key.size() <= kPrefix.size() || !equalsIgnoringAsciiCase(key.substr(0, kPrefix.size()), kPrefix) ||
        key.back() != ')') {
        return -1;
    }
    const std::string_view which = key.substr(kPrefix.size(), key.size() - kPrefix.size() - 1);
    return equalsIgnoringAsciiCase(which, "Front") ? 3 : equalsIgnoringAsciiCase(which, "Back") ? 4 : 0;
}

// APE pictures carry no MIME type; the image's first bytes tell it.
std::string sniffedImageType(const std::vector<std::uint8_t>& data) {
    if (data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
        return "image/jpeg";
    }
    if (data.size() >= 8 && std::memcmp(data.data(), "\x89PNG\r\n\x1A\n", 8) == 0) {
        return "image/png";
    }
    if (data.size() >= 3 && std::memcmp(data.data(), "GIF", 3) == 0) {
        return "image/gif";
    }
    if (data.size() >= 2 && data[0] == 'B' && data[1] == 'M') {
        return "image/bmp";
    }
    // An unknown format leaves the type empty; the picture is still kept.
    return std::string();
}

// Splits the value at its first zero byte: the file name before it becomes the description, the
// rest the image. Without a zero byte, or with nothing after it, there is no picture.
std::optional<TagPicture> pictureOf(const std::vector<std::uint8_t>& value, int type) {
    if (value.empty()) {
        return std::nullopt;
    }
    const auto* zero = static_cast<const std::uint8_t*>(std::memchr(value.data(), 0, value.size()));
    if (zero == nullptr || zero + 1 == value.data() + value.size()) {
        return std::nullopt;
    }
    TagPicture picture;
    picture.description = utf8FromTag(
        std::string_view(reinterpret_cast<const char*>(value.data()), static_cast<std::size_t>(zero - value.data())));
    picture.data.assign(zero + 1, value.data() + value.size());
    picture.picture_type = static_cast<std::uint8_t>(type);
    picture.mime_type = sniffedImageType(picture.data);
    return picture;
}

// The first of the zero-separated values.
std::string firstValue(const std::string& value) {
    return utf8FromTag(std::string_view(value.data(), std::strlen(value.c_str())));
}

}  // namespace

void readApeTag(TagBlockReader& reader, const TagTail& tail, TagInfo& tags, TagWants wants) {
    const std::optional<Footer> footer = findFooter(tail);
    if (!footer) {
        return;
    }
    // Set as soon as a valid footer is found, even if no item can then be read.
    tags.source = "apev2";
    reader.seekTo(footer->itemsStart);
    for (std::uint32_t i = 0; i < footer->itemCount; ++i) {
        std::uint8_t header[8];
        std::string key;
        if (reader.read(header, 8) != 8 || !reader.readAnsiZ(key, kMaxKeyBytes + 1) || key.size() > kMaxKeyBytes) {
            return;
        }
        const std::uint32_t valueSize = loadU32LE(header);
        const std::uint32_t flags = loadU32LE(header + 4);
        const std::int64_t valueEnd = reader.tell() + valueSize;
        // Tested before any buffer is sized from valueSize, so a false size cannot ask for more
        // than the tag holds. It also stops an item whose key already ran past the end.
        if (valueEnd > footer->itemsEnd) {
            return;
        }
        const bool text = (flags & kItemTypeMask) == 0;
        std::optional<std::string>* field = nullptr;
        if (equalsIgnoringAsciiCase(key, "Title")) {
            field = &tags.title;
        } else if (equalsIgnoringAsciiCase(key, "Artist")) {
            field = &tags.artist;
        } else if (equalsIgnoringAsciiCase(key, "Album")) {
            field = &tags.album;
        }
        // A title, artist or album that is too long or not text falls through to the seek below,
        // as coverArtType gives -1 for its key. When a key is repeated the later item overwrites
        // the field, while pictures add up.
        if (field != nullptr && text && valueSize < kMaxTextBytes) {
            std::string value(valueSize, '\0');
            if (reader.read(value.data(), valueSize) != valueSize) {
                return;
            }
            *field = firstValue(value);
        } else if (const int type = coverArtType(key);
                   wants.pictures && type >= 0 && (flags & kItemTypeMask) == kItemTypeBinary) {
            std::vector<std::uint8_t> value(valueSize);
            if (reader.read(value.data(), valueSize) != valueSize) {
                return;
            }
            if (std::optional<TagPicture> picture = pictureOf(value, type)) {
                tags.pictures.push_back(std::move(*picture));
            }
        }
        // Seeks from the stated size, not from what was read, so skipped and consumed items leave
        // the reader at the same place.
        reader.seekTo(valueEnd);
    }
}
