#include "library/id3v2_tag.h"

#include <cstring>
#include <string>
#include <string_view>

#include "io/file_reader.h"
#include "library/tag_block_reader.h"
#include "io/unicode.h"
#include "platform/ansi_codec.h"

namespace {

constexpr std::size_t kHeaderSize = 10;
// Text frames this long or longer are not titles; they are skipped.
constexpr std::uint32_t kMaxTextBytes = 16384;

std::uint32_t synchsafe(const std::uint8_t* b) {
    return (static_cast<std::uint32_t>(b[0] & 0x7F) << 21) | (static_cast<std::uint32_t>(b[1] & 0x7F) << 14) |
           (static_cast<std::uint32_t>(b[2] & 0x7F) << 7) | static_cast<std::uint32_t>(b[3] & 0x7F);
}

std::string latin1ToUtf8(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        appendUtf8(out, static_cast<unsigned char>(c));
    }
    return out;
}

// Reads a text frame whose identifier was just read. False on a short read.
bool readTextFrame(TagBlockReader& reader, std::optional<std::string>& field) {
    std::uint32_t size = 0;
    std::uint8_t flags[2];
    if (!reader.readU32BE(size) || reader.read(flags, 2) != 2) {
        return false;
    }
    if (size == 0) {
        // No encoding byte and no text: an empty value, and the next frame
        // starts right here.
        field = std::string();
        return true;
    }
    std::uint8_t encoding = 0;
    if (reader.read(&encoding, 1) != 1) {
        return false;
    }
    const std::uint32_t textSize = size - 1;
    if (textSize >= kMaxTextBytes) {
        return reader.skip(textSize);
    }
    std::uint8_t text[kMaxTextBytes];
    if (reader.read(text, textSize) != textSize) {
        return false;
    }
    field = id3TextFrameValue(encoding, text, textSize);
    return true;
}

// Reads an "APIC" frame whose identifier was just read and continues at its
// end. A picture whose data would reach past the end of the file is a short
// read: nothing is delivered (and nothing that large is allocated). False when
// the frame's header fields end early.
bool readPictureFrame(TagBlockReader& reader, TagInfo& tags) {
    std::uint32_t size = 0;
    std::uint8_t flags[2];
    if (!reader.readU32BE(size) || reader.read(flags, 2) != 2) {
        return false;
    }
    const std::int64_t bodyStart = reader.tell();
    const std::int64_t frameEnd = bodyStart + size;

    std::uint8_t encoding = 0;
    if (reader.read(&encoding, 1) != 1) {
        return false;
    }
    TagPicture picture;
    std::string mime;
    if (!reader.readAnsiZ(mime, size)) {
        return false;
    }
    picture.mime_type = latin1ToUtf8(mime);
    if (reader.read(&picture.picture_type, 1) != 1) {
        return false;
    }
    std::uint8_t mark[2] = {};
    const std::int64_t descriptionStart = reader.tell();
    const bool hasMark =
        reader.read(mark, 2) == 2 && ((mark[0] == 0xFF && mark[1] == 0xFE) || (mark[0] == 0xFE && mark[1] == 0xFF));
    if (!reader.seekTo(descriptionStart)) {
        return false;
    }
    if (hasMark) {
        std::u16string description;
        if (!reader.readUtf16Z(description, size)) {
            return false;
        }
        picture.description = utf16ToUtf8(description);
    } else {
        std::string description;
        if (!reader.readAnsiZ(description, size)) {
            return false;
        }
        picture.description = ansiToUtf8(description);
    }
    // Everything read since the flags, terminators included, belongs to the
    // header; the rest of the frame is the image.
    const std::int64_t dataSize = frameEnd - reader.tell();
    const std::int64_t available = reader.size() - reader.tell();
    if (dataSize > 0 && dataSize <= available) {
        picture.data.resize(static_cast<std::size_t>(dataSize));
        if (reader.read(picture.data.data(), picture.data.size()) == picture.data.size()) {
            tags.pictures.push_back(std::move(picture));
        }
    }
    return reader.seekTo(frameEnd);
}

bool skipFrame(TagBlockReader& reader) {
    std::uint32_t size = 0;
    if (!reader.readU32BE(size)) {
        return false;
    }
    return reader.skip(static_cast<std::int64_t>(size) + 2);
}

}  // namespace

std::string id3TextFrameValue(std::uint8_t encoding, const std::uint8_t* bytes, std::size_t size) {
    if (encoding == 0) {
        const void* zero = std::memchr(bytes, 0, size);
        const std::size_t length =
            zero != nullptr ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - bytes) : size;
        return ansiToUtf8(std::string_view(reinterpret_cast<const char*>(bytes), length));
    }
    if (size < 2) {
        return std::string();
    }
    const bool bigEndian = bytes[0] == 0xFE && bytes[1] == 0xFF;
    std::u16string units;
    for (std::size_t i = 2; i + 1 < size; i += 2) {
        const auto unit =
            static_cast<char16_t>(bigEndian ? (bytes[i] << 8) | bytes[i + 1] : (bytes[i + 1] << 8) | bytes[i]);
        if (unit == 0) {
            break;
        }
        units.push_back(unit);
    }
    return utf16ToUtf8(units);
}

void readId3v2Tag(FileReader& file, TagInfo& tags, bool wantPictures) {
    TagBlockReader reader(file);
    std::uint8_t header[kHeaderSize];
    if (reader.read(header, kHeaderSize) != kHeaderSize || std::memcmp(header, "ID3\x03\x00", 5) != 0) {
        return;
    }
    const std::uint8_t flags = header[5];
    const std::int64_t tagEnd = static_cast<std::int64_t>(synchsafe(header + 6)) + kHeaderSize;
    if ((flags & 0x40) != 0) {
        std::uint8_t extended[4];
        if (reader.read(extended, 4) != 4 || !reader.skip(synchsafe(extended))) {
            return;
        }
    }
    for (;;) {
        char id[4];
        if (reader.read(id, 4) != 4 || reader.tell() >= tagEnd) {
            return;
        }
        const std::string_view frame(id, 4);
        bool ok = true;
        if (frame == "TALB") {
            ok = readTextFrame(reader, tags.album);
        } else if (frame == "TPE1") {
            ok = readTextFrame(reader, tags.artist);
        } else if (frame == "TIT2") {
            ok = readTextFrame(reader, tags.title);
        } else if (frame == "APIC" && wantPictures) {
            ok = readPictureFrame(reader, tags);
        } else {
            ok = skipFrame(reader);
        }
        if (!ok) {
            return;
        }
    }
}
