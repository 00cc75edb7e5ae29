/*
 * Walks the metadata blocks of a FLAC file and collects the embedded pictures. A picture's body is
 * read by helpers that share a count of the bytes left in its block, checked before each read so
 * that no field reaches into the next block. What remains of the count at the end is the distance
 * to the next header. A picture joins the tags only once it has been read in full.
 */
#include "library/flac_picture_tag.h"

#include <cstdint>
#include <string>
#include <vector>

#include "io/file_reader.h"

namespace {

constexpr std::uint8_t kPictureBlock = 6;
constexpr std::uint32_t kMaxTextLength = 4096;

// Reads a 32-bit length and that many bytes, within what is left of the block.
bool readSized(FileReader& reader, std::uint32_t& left, std::uint32_t limit, std::string& out) {
    std::uint32_t length = 0;
    if (left < 4 || !reader.readU32BE(length)) {
        return false;
    }
    left -= 4;
    // Tested before the resize, because the length comes from the file and could ask for almost 4
    // GiB.
    if (length > left || length > limit) {
        return false;
    }
    out.resize(length);
    if (length > 0 && reader.read(out.data(), length) != length) {
        return false;
    }
    left -= length;
    return true;
}

bool readPicture(FileReader& reader, std::uint32_t length, TagPicture& picture) {
    std::uint32_t left = length;
    std::uint32_t type = 0;
    if (left < 4 || !reader.readU32BE(type)) {
        return false;
    }
    left -= 4;
    picture.picture_type = static_cast<std::uint8_t>(type);
    if (!readSized(reader, left, kMaxTextLength, picture.mime_type) ||
        !readSized(reader, left, kMaxTextLength, picture.description)) {
        return false;
    }
    // Width, height, colour depth and palette size: the picture's own header says.
    if (left < 16 || !reader.seek(16, SeekOrigin::Current)) {
        return false;
    }
    left -= 16;
    std::string data;
    // `left` is passed both by reference and, as the limit, by value. The limit is thus the count
    // before the four length bytes are taken off, and it is the shrinking count that bounds the
    // data.
    if (!readSized(reader, left, left, data)) {
        return false;
    }
    picture.data.assign(data.begin(), data.end());
    // Bytes the block holds beyond the picture are passed over.
    return left == 0 || reader.seek(left, SeekOrigin::Current);
}

}  // namespace

void readFlacPictures(FileReader& reader, TagInfo& tags) {
    if (!reader.seek(0, SeekOrigin::Start)) {
        return;
    }
    std::uint8_t magic[4] = {};
    if (reader.read(magic, 4) != 4) {
        return;
    }
    if (magic[0] == 'I' && magic[1] == 'D' && magic[2] == '3') {
        // ID3v2: version (2), flags, synchsafe size, then the tag.
        std::uint8_t header[6] = {};
        // The magic already took "ID3" and the first version byte. These six are the second
        // version byte, the flags and four size bytes of seven bits each: 00 00 0A 10 gives 10 *
        // 128 + 16 = 1296.
        if (reader.read(header, 6) != 6) {
            return;
        }
        const std::uint32_t size = (static_cast<std::uint32_t>(header[2] & 0x7F) << 21) |
                                   (static_cast<std::uint32_t>(header[3] & 0x7F) << 14) |
                                   (static_cast<std::uint32_t>(header[4] & 0x7F) << 7) | (header[5] & 0x7Fu);
        if (!reader.seek(10 + static_cast<std::int64_t>(size), SeekOrigin::Start) || reader.read(magic, 4) != 4) {
            return;
        }
    }
    if (magic[0] != 'f' || magic[1] != 'L' || magic[2] != 'a' || magic[3] != 'C') {
        return;
    }
    bool last = false;
    while (!last) {
        std::uint8_t header[4] = {};
        if (reader.read(header, 4) != 4) {
            return;
        }
        last = (header[0] & 0x80) != 0;
        const std::uint8_t type = header[0] & 0x7F;
        const std::uint32_t length =
            (static_cast<std::uint32_t>(header[1]) << 16) | (static_cast<std::uint32_t>(header[2]) << 8) | header[3];
        if (type == kPictureBlock) {
            TagPicture picture;
            if (!readPicture(reader, length, picture)) {
                // After a failed picture the reader may stand anywhere inside the block, so no
                // further header can be looked for.
                return;
            }
            tags.pictures.push_back(std::move(picture));
        } else if (!reader.seek(length, SeekOrigin::Current)) {
            return;
        }
    }
}
