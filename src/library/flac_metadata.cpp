/*
 * Takes comments and pictures out of FLAC metadata blocks. `readFlacTags` finds the start behind a
 * possible ID3v2 tag, checks the magic and walks the block headers, handing each body over as a
 * source bounded by the block's end. The block and picture readers depend only on `TagByteSource`,
 * so they work on bodies from elsewhere too.
 */
#include "library/flac_metadata.h"

#include <cstring>

#include "library/tag_block_reader.h"
#include "library/tag_byte_source.h"
#include "library/tag_text.h"
#include "library/vorbis_comment_tag.h"

namespace {

constexpr int kVorbisCommentBlock = 4;
constexpr int kPictureBlock = 6;

}  // namespace

std::int64_t afterLeadingId3v2(TagBlockReader& reader) {
    std::uint8_t header[10];
    if (!reader.seekTo(0) || reader.read(header, 10) != 10 || std::memcmp(header, "ID3", 3) != 0) {
        return 0;
    }
    // Each size byte carries seven bits: 00 00 02 01 gives 2 * 128 + 1 = 257, so the data begins
    // at 267, or at 277 with a footer.
    std::int64_t size = 0;
    for (int i = 6; i < 10; ++i) {
        size = (size << 7) | (header[i] & 0x7F);
    }
    const bool footer = (header[5] & 0x10) != 0;
    return 10 + size + (footer ? 10 : 0);
}

bool readFlacPicture(TagByteSource& source, TagPicture& picture) {
    std::uint32_t type = 0;
    std::uint32_t mimeLength = 0;
    std::string mime;
    std::uint32_t descriptionLength = 0;
    std::string description;
    std::uint32_t dataLength = 0;
    if (!source.readU32BE(type) || !source.readU32BE(mimeLength) || !source.readText(mimeLength, mime) ||
        !source.readU32BE(descriptionLength) || !source.readText(descriptionLength, description) || !source.skip(16) ||
        !source.readU32BE(dataLength) || dataLength == 0 || mime == "-->") {
        return false;
    }
    if (!source.readBytes(dataLength, picture.data)) {
        return false;
    }
    // A type above 255 becomes 0 rather than being cut to its low byte, which would turn 259 into
    // 3.
    picture.picture_type = type <= 0xFF ? static_cast<std::uint8_t>(type) : 0;
    picture.mime_type = latin1ToUtf8(mime);
    picture.description = utf8FromTag(description);
    return true;
}

void readFlacMetadataBlock(int type, TagByteSource& body, TagInfo& tags, TagWants wants) {
    if (type == kVorbisCommentBlock) {
        tags.source = "flac";
        readVorbisCommentList(body, tags, wants);
    } else if (type == kPictureBlock && wants.pictures) {
        TagPicture picture;
        if (readFlacPicture(body, picture)) {
            tags.pictures.push_back(std::move(picture));
        }
    }
}

void readFlacTags(TagBlockReader& reader, TagInfo& tags, TagWants wants) {
    const std::int64_t start = afterLeadingId3v2(reader);
    char magic[4];
    if (!reader.seekTo(start) || reader.read(magic, 4) != 4 || std::memcmp(magic, "fLaC", 4) != 0) {
        return;
    }
    for (bool last = false; !last;) {
        std::uint8_t header[4];
        if (reader.read(header, 4) != 4) {
            break;
        }
        last = (header[0] & 0x80) != 0;
        const std::int64_t length = (header[1] << 16) | (header[2] << 8) | header[3];
        const std::int64_t end = reader.tell() + length;
        if (end > reader.size()) {
            break;
        }
        BlockByteSource body(reader, end);
        readFlacMetadataBlock(header[0] & 0x7F, body, tags, wants);
        // Seeks to the block's end however much of the body was read, so a skipped or broken block
        // does not shift the next header.
        reader.seekTo(end);
    }
}
