/*
 * Walks the objects of an ASF header and takes title, artist, album and pictures from the two
 * description objects. readAsfTag identifies each object by its GUID and hands the reader on to
 * the matching function, which begins at the object's size field and must leave the reader at the
 * next object. A false return means the data ran short and ends the walk, with the fields already
 * set kept. Picture values are loaded whole and then parsed by parseAsfPicture through a second
 * reader over that memory.
 */
#include "library/asf_tag.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "io/file_reader.h"
#include "io/memory_files.h"
#include "io/unicode.h"
#include "platform/ansi_codec.h"

namespace {

// GUIDs as ASF stores them: the first three fields little-endian.
using Guid = std::uint8_t[16];
constexpr Guid kHeaderObject = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
constexpr Guid kContentDescription = {0x33, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                      0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
constexpr Guid kExtendedContentDescription = {0x40, 0xA4, 0xD0, 0xD2, 0x07, 0xE3, 0xD2, 0x11,
                                              0x97, 0xF0, 0x00, 0xA0, 0xC9, 0x5E, 0xA8, 0x50};
// Counted in an object's stated size, so it is subtracted when an object is skipped.
constexpr std::int64_t kObjectHeaderSize = 24;  // GUID and 64-bit size

// Type numbers of the values in the extended description. A number not listed is legal input: its
// value is read by the stated length and ignored.
enum ValueType : std::uint16_t { kString = 0, kBytes = 1, kBool = 2, kDword = 3, kQword = 4, kWord = 5 };

bool readU16(FileReader& reader, std::uint16_t& value) {
    std::uint8_t b[2];
    if (reader.read(b, 2) != 2) {
        return false;
    }
    value = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
    return true;
}

bool readU64(FileReader& reader, std::uint64_t& value) {
    std::uint8_t b[8];
    if (reader.read(b, 8) != 8) {
        return false;
    }
    value = 0;
    // The lowest byte comes first in the file, so the loop starts at the last byte and shifts the
    // others in beneath it.
    for (int i = 7; i >= 0; --i) {
        value = (value << 8) | b[i];
    }
    return true;
}

// `out` is resized to `n` even when the read fails, so its contents count only after true. A
// length of 0 succeeds without touching the reader.
bool readBytes(FileReader& reader, std::size_t n, std::vector<std::uint8_t>& out) {
    out.resize(n);
    return n == 0 || reader.read(out.data(), n) == n;
}

// UTF-16LE bytes up to the first zero character; an odd last byte is dropped.
std::string utf16LeText(const std::uint8_t* bytes, std::size_t size) {
    std::u16string units;
    // Stopping at i + 1 keeps the pair inside the buffer: of 5 bytes, units are read at 0 and 2
    // and the last byte is left.
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const auto unit = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
        if (unit == 0) {
            break;
        }
        units.push_back(unit);
    }
    return utf16ToUtf8(units);
}

std::string ansiText(const std::vector<std::uint8_t>& bytes) {
    const void* zero = std::memchr(bytes.data(), 0, bytes.size());
    const std::size_t length = zero != nullptr
                                   ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - bytes.data())
                                   : bytes.size();
    return ansiToUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), length));
}

// UTF-16LE characters up to a zero character; false at the end of the data.
bool readUtf16LeZ(FileReader& reader, std::string& out) {
    std::u16string units;
    std::uint16_t unit = 0;
    while (readU16(reader, unit)) {
        if (unit == 0) {
            out = utf16ToUtf8(units);
            return true;
        }
        units.push_back(static_cast<char16_t>(unit));
    }
    return false;
}

bool readContentDescription(FileReader& reader, TagInfo& tags) {
    std::uint64_t size = 0;
    if (!readU64(reader, size)) {
        return false;
    }
    // All five lengths come first, followed by the five strings in the same order, so the lengths
    // have to be kept until the strings are read.
    std::uint16_t lengths[5];
    for (std::uint16_t& length : lengths) {
        if (!readU16(reader, length)) {
            return false;
        }
    }
    std::vector<std::uint8_t> text;
    for (int i = 0; i < 5; ++i) {
        // The strings after title and artist are read too, though not used, because that brings
        // the reader to the end of the object's text.
        if (!readBytes(reader, lengths[i], text)) {
            return false;
        }
        if (i == 0) {
            tags.title = utf16LeText(text.data(), text.size());
        } else if (i == 1) {
            tags.artist = utf16LeText(text.data(), text.size());
        }
    }
    return true;
}

bool readExtendedContentDescription(FileReader& reader, TagInfo& tags, bool wantPictures) {
    std::uint64_t size = 0;
    std::uint16_t count = 0;
    if (!readU64(reader, size) || !readU16(reader, count)) {
        return false;
    }
    std::vector<std::uint8_t> bytes;
    for (std::uint16_t d = 0; d < count; ++d) {
        std::uint16_t nameLength = 0;
        std::uint16_t type = 0;
        std::uint16_t valueLength = 0;
        if (!readU16(reader, nameLength) || !readBytes(reader, nameLength, bytes)) {
            return false;
        }
        // Decoded now because `bytes` is reused for the value below.
        const std::string name = utf16LeText(bytes.data(), bytes.size());
        if (!readU16(reader, type) || !readU16(reader, valueLength)) {
            return false;
        }
        // The fixed-size types are read by their type; the others (and types
        // this reader does not know) by their stated length.
        std::size_t valueSize = valueLength;
        // For these types the stated length is overridden, so a wrong length there does not shift
        // the descriptors that follow. A boolean takes 4 bytes in this object, just like a 32-bit
        // number.
        if (type == kBool || type == kDword) {
            valueSize = 4;
        } else if (type == kQword) {
            valueSize = 8;
        } else if (type == kWord) {
            valueSize = 2;
        }
        if (!readBytes(reader, valueSize, bytes)) {
            return false;
        }
        // The name must match exactly, case included. An album stored as raw bytes is taken as
        // text in the ANSI code page rather than UTF-16.
        if (name == "WM/AlbumTitle" && type == kString) {
            tags.album = utf16LeText(bytes.data(), bytes.size());
        } else if (name == "WM/AlbumTitle" && type == kBytes) {
            tags.album = ansiText(bytes);
        } else if (name == "WM/Picture" && type == kBytes && wantPictures) {
            TagPicture picture;
            // A picture that cannot be parsed is left out without ending the loop, since its bytes
            // have already been consumed.
            if (parseAsfPicture(bytes.data(), bytes.size(), picture)) {
                tags.pictures.push_back(std::move(picture));
            }
        }
    }
    return true;
}

}  // namespace

// On false, `picture` may already hold a type or MIME type, so callers should use it only after
// true.
bool parseAsfPicture(const std::uint8_t* value, std::size_t size, TagPicture& picture) {
    static constexpr std::string_view kName = "ASFPIC";
    // Declared before the reader, so the reader is destroyed first and the memory file outlasts
    // it.
    ScopedMemoryFile file(value, size, kName);
    FileReader reader;
    if (!file.registered() || !reader.open(kName)) {
        return false;
    }
    std::uint8_t dataLength[4];
    if (reader.read(&picture.picture_type, 1) != 1 || reader.read(dataLength, 4) != 4 ||
        !readUtf16LeZ(reader, picture.mime_type) || !readUtf16LeZ(reader, picture.description)) {
        return false;
    }
    // The reader's position marks where the text ends and the image begins. With "image/png" and
    // an empty description that is 1 + 4 + 20 + 2 = 27. A value ending there has no image and is
    // refused.
    const std::size_t start = static_cast<std::size_t>(reader.tell());
    if (start >= size) {
        return false;
    }
    picture.data.assign(value + start, value + size);
    return true;
}

void readAsfTag(FileReader& reader, TagInfo& tags, bool wantPictures) {
    if (!reader.seek(0, SeekOrigin::Start)) {
        return;
    }
    std::uint8_t guid[16];
    std::uint8_t skipped[14];  // object size, object count, two reserved bytes
    if (reader.read(guid, 16) != 16 || std::memcmp(guid, kHeaderObject, 16) != 0 ||
        reader.read(skipped, sizeof skipped) != sizeof skipped) {
        return;
    }
    tags.source = "asf";
    // The object count follows the 8-byte size, lowest byte first: 07 00 00 00 means 7 objects. An
    // overstated count does no harm, as the first short read ends the loop.
    const std::uint32_t objects =
        static_cast<std::uint32_t>(skipped[8]) | (static_cast<std::uint32_t>(skipped[9]) << 8) |
        (static_cast<std::uint32_t>(skipped[10]) << 16) | (static_cast<std::uint32_t>(skipped[11]) << 24);
    for (std::uint32_t i = 0; i < objects; ++i) {
        if (reader.read(guid, 16) != 16) {
            return;
        }
        if (std::memcmp(guid, kContentDescription, 16) == 0) {
            if (!readContentDescription(reader, tags)) {
                return;
            }
        } else if (std::memcmp(guid, kExtendedContentDescription, 16) == 0) {
            if (!readExtendedContentDescription(reader, tags, wantPictures)) {
                return;
            }
        } else {
            std::uint64_t size = 0;
            // GUID and size, 24 bytes, are behind the reader by now, so a size of 100 skips 76
            // more. Anything below 24 would seek backwards, and the upper limit keeps the cast to
            // a signed offset from overflowing.
            if (!readU64(reader, size) || size < static_cast<std::uint64_t>(kObjectHeaderSize) ||
                size > static_cast<std::uint64_t>(INT64_MAX) ||
                !reader.seek(static_cast<std::int64_t>(size) - kObjectHeaderSize, SeekOrigin::Current)) {
                return;
            }
        }
    }
}
