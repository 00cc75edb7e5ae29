#include "library/ogg_tags.h"

#include <cstring>
#include <string_view>

#include "library/flac_metadata.h"
#include "library/ogg_packets.h"
#include "library/tag_block_reader.h"
#include "library/vorbis_comment_tag.h"

namespace {

// Reads the packet's first `magic.size()` bytes and compares them.
bool startsWith(OggPacketSource& packet, std::string_view magic) {
    char head[16];
    return magic.size() <= sizeof head && packet.read(head, magic.size()) == magic.size() &&
           std::memcmp(head, magic.data(), magic.size()) == 0;
}

// FLAC in Ogg: the first packet holds the mapping header and STREAMINFO;
// every later header packet is one metadata block, up to the one marked last.
void readOggFlacBlocks(OggPacketSource& packets, TagInfo& tags, TagWants wants) {
    for (bool last = false; !last && packets.nextPacket();) {
        std::uint8_t header[4];
        if (packets.read(header, 4) != 4) {
            return;
        }
        last = (header[0] & 0x80) != 0;
        readFlacMetadataBlock(header[0] & 0x7F, packets, tags, wants);
    }
}

}  // namespace

void readOggTags(TagBlockReader& reader, TagInfo& tags, TagWants wants) {
    OggPacketSource packets(reader);
    if (!packets.nextPacket()) {
        return;
    }
    char head[8];
    if (packets.read(head, sizeof head) != sizeof head) {
        return;
    }
    const std::string_view kind(head, sizeof head);
    if (kind == "OpusHead") {
        if (packets.nextPacket() && startsWith(packets, "OpusTags")) {
            tags.source = "opus";
            readVorbisCommentList(packets, tags, wants);
        }
    } else if (kind.substr(0, 7) == "\x01vorbis") {
        if (packets.nextPacket() && startsWith(packets, "\x03vorbis")) {
            tags.source = "vorbis";
            readVorbisCommentList(packets, tags, wants);
        }
    } else if (kind.substr(0, 5) ==
               "\x7F"
               "FLAC") {
        readOggFlacBlocks(packets, tags, wants);
    }
}
