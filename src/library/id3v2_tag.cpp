/*
 * Walks the frames of a tag at the start of the file and stores the wanted ones in the caller's
 * TagInfo. The entry point at the bottom checks the tag header, skips an extended header and picks
 * the walker for the version. A walker maps each identifier to a role, loads the body if that role
 * wants it, and has it decoded into the tags. The reader's position is shared by all these steps,
 * and each frame has to leave it at the next frame's header. Lyrics wait in FrameResults until the
 * walk is over, because a later synchronised lyric outranks an earlier plain one.
 */
#include "library/id3v2_tag.h"

#include <cstring>
#include <string>
#include <string_view>

#include "library/tag_block_reader.h"
#include "library/tag_text.h"

namespace {

constexpr std::size_t kHeaderSize = 10;
// Text frames this long or longer are not titles; they are skipped.
constexpr std::uint32_t kMaxTextBytes = 16384;

std::uint32_t synchsafe(const std::uint8_t* b) {
    // Each byte carries seven bits and its top bit is ignored: 00 00 02 01 is 2 * 128 + 1 = 257.
    // The result stays below 2^28.
    return (static_cast<std::uint32_t>(b[0] & 0x7F) << 21) | (static_cast<std::uint32_t>(b[1] & 0x7F) << 14) |
           (static_cast<std::uint32_t>(b[2] & 0x7F) << 7) | static_cast<std::uint32_t>(b[3] & 0x7F);
}

// What a frame identifier is to the reader.
enum class FrameRole { Skip, Title, Artist, Album, Picture, UnsyncedLyric, SyncedLyric };

FrameRole roleOf(std::string_view id, TagWants wants) {
    // The identifier's length selects the set of names, so a three-letter identifier is compared
    // only with the version 2.2 names.
    const bool three = id.size() == 3;
    if (id == (three ? "TT2" : "TIT2")) {
        return FrameRole::Title;
    }
    if (id == (three ? "TP1" : "TPE1")) {
        return FrameRole::Artist;
    }
    if (id == (three ? "TAL" : "TALB")) {
        return FrameRole::Album;
    }
    // Pictures and lyrics nobody asked for fall through to Skip, so their bodies are passed over
    // without being loaded.
    if (wants.pictures && id == (three ? "PIC" : "APIC")) {
        return FrameRole::Picture;
    }
    if (wants.lyrics && id == (three ? "ULT" : "USLT")) {
        return FrameRole::UnsyncedLyric;
    }
    if (wants.lyrics && id == (three ? "SLT" : "SYLT")) {
        return FrameRole::SyncedLyric;
    }
    return FrameRole::Skip;
}

// The largest body worth reading for a frame of this role.
std::uint64_t maxBodyFor(FrameRole role, std::int64_t fileSize) {
    switch (role) {
    case FrameRole::Title:
    case FrameRole::Artist:
    case FrameRole::Album:
        return kMaxTextBytes;
    case FrameRole::Picture:
        // A picture cannot be larger than its file. A size that is not positive becomes 0, as a
        // negative one would turn into a huge unsigned limit.
        return fileSize > 0 ? static_cast<std::uint64_t>(fileSize) : 0;
    case FrameRole::UnsyncedLyric:
    case FrameRole::SyncedLyric:
        return kMaxEmbeddedLyricBytes;
    case FrameRole::Skip:
        break;
    }
    return 0;
}

// What the frames of one tag leave behind besides the three fields.
struct FrameResults {
    std::optional<std::string> unsyncedLyric;
    std::optional<std::vector<SyncedLyricLine>> syncedLyric;
};

void applyFrame(int version, FrameRole role, std::span<const std::uint8_t> body, TagInfo& tags, FrameResults& results) {
    switch (role) {
    case FrameRole::Title:
        tags.title = id3TextFrame(body);
        break;
    case FrameRole::Artist:
        tags.artist = id3TextFrame(body);
        break;
    case FrameRole::Album:
        tags.album = id3TextFrame(body);
        break;
    case FrameRole::Picture:
        // A picture that cannot be decoded adds nothing; the others are appended in the order of
        // their frames.
        if (std::optional<TagPicture> picture = id3PictureFrame(version, body)) {
            tags.pictures.push_back(std::move(*picture));
        }
        break;
    case FrameRole::UnsyncedLyric:
        // The first lyric that decodes is kept. A frame that gives nothing leaves the slot open
        // for the next one.
        if (!results.unsyncedLyric) {
            results.unsyncedLyric = id3UnsyncedLyricFrame(body);
        }
        break;
    case FrameRole::SyncedLyric:
        // A synchronised lyric without lines does not hold the slot either, so a later frame can
        // still supply some.
        if (!results.syncedLyric || results.syncedLyric->empty()) {
            results.syncedLyric = id3SyncedLyricFrame(body);
        }
        break;
    case FrameRole::Skip:
        break;
    }
}

void keepLyric(FrameResults& results, TagInfo& tags) {
    // An empty line list counts as no synchronised lyric here, which lets the plain text step in.
    // The chosen lyric is moved out, so this runs once, after the last frame.
    if (results.syncedLyric && !results.syncedLyric->empty()) {
        tags.lyric = EmbeddedLyric{EmbeddedLyric::Kind::Sylt, std::string(), std::move(*results.syncedLyric)};
    } else if (results.unsyncedLyric) {
        tags.lyric = EmbeddedLyric{EmbeddedLyric::Kind::Uslt, std::move(*results.unsyncedLyric), {}};
    }
}

// Reads a frame body of `size` bytes when the role wants it and it fits.
bool readBody(TagBlockReader& reader, FrameRole role, std::uint64_t size, std::vector<std::uint8_t>& body) {
    if (role == FrameRole::Skip) {
        return false;
    }
    const std::int64_t available = reader.size() - reader.tell();
    // The size comes from the file and is checked before memory is reserved for it. A negative
    // remainder is ruled out first, because the unsigned cast would make it look like plenty of
    // room.
    if (size > maxBodyFor(role, reader.size()) || available < 0 || size > static_cast<std::uint64_t>(available)) {
        return false;
    }
    body.resize(static_cast<std::size_t>(size));
    return reader.read(body.data(), body.size()) == body.size();
}

// Reads a text frame whose identifier was just read, as version 2.3 does.
// False on a short read.
bool readV23TextFrame(TagBlockReader& reader, std::optional<std::string>& field) {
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
    // The frame size counts the encoding byte just read: a size of 12 leaves 11 bytes of text.
    const std::uint32_t textSize = size - 1;
    // Overlong text leaves `field` as it was and the walk goes on behind it. This test also
    // guarantees that the text fits the fixed buffer below.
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

// Version 2.3: plain frame sizes, flags not interpreted; a frame that cannot
// be read whole (a picture past the end of the file) delivers nothing and
// the walk continues at its end.
void readV23Frames(TagBlockReader& reader, std::int64_t tagEnd, TagInfo& tags, TagWants wants) {
    FrameResults results;
    for (;;) {
        char id[4];
        // The position is compared after the identifier has been read. Zero padding is not
        // recognised as such: it reads as unknown frames of size 0, passed ten bytes at a time
        // until the end of the tag.
        if (reader.read(id, 4) != 4 || reader.tell() >= tagEnd) {
            break;
        }
        const FrameRole role = roleOf(std::string_view(id, 4), wants);
        // Text frames take their own path, which reads the size and flags itself and leaves the
        // reader behind the frame. The identifier is all that has been consumed so far.
        if (role == FrameRole::Title || role == FrameRole::Artist || role == FrameRole::Album) {
            std::optional<std::string>& field = role == FrameRole::Title    ? tags.title
                                                : role == FrameRole::Artist ? tags.artist
                                                                            : tags.album;
            // Leaves the loop but not the function, so lyrics already collected are still stored
            // below.
            if (!readV23TextFrame(reader, field)) {
                break;
            }
            continue;
        }
        std::uint32_t size = 0;
        std::uint8_t flags[2];
        if (!reader.readU32BE(size) || reader.read(flags, 2) != 2) {
            break;
        }
        // Taken before the body is read, because readBody may consume all of the body, part of it
        // or none. With the body at 20 and a size of 100, the next frame starts at 120.
        const std::int64_t frameEnd = reader.tell() + size;
        std::vector<std::uint8_t> body;
        if (readBody(reader, role, size, body)) {
            applyFrame(3, role, body, tags, results);
        }
        if (!reader.seekTo(frameEnd)) {
            break;
        }
    }
    keepLyric(results, tags);
}

// Removes what the format flags of a version 2.4 frame put around its data;
// false for compressed or encrypted frames, which are not read.
bool unwrapV24Body(std::uint8_t formatFlags, bool tagUnsynchronised, std::vector<std::uint8_t>& body) {
    constexpr std::uint8_t kGroup = 0x40;
    constexpr std::uint8_t kCompressed = 0x08;
    constexpr std::uint8_t kEncrypted = 0x04;
    constexpr std::uint8_t kUnsynchronised = 0x02;
    constexpr std::uint8_t kDataLength = 0x01;
    if ((formatFlags & (kCompressed | kEncrypted)) != 0) {
        return false;
    }
    // The group byte takes one byte and the data length four, so a frame with both flags loses
    // five bytes. The values themselves are not used.
    const std::size_t prefix = ((formatFlags & kGroup) != 0 ? 1 : 0) + ((formatFlags & kDataLength) != 0 ? 4 : 0);
    if (prefix > body.size()) {
        return false;
    }
    body.erase(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(prefix));
    // Either flag is enough, and the pass runs once even when both are set; a second pass could
    // remove zeros that belong to the data.
    if (tagUnsynchronised || (formatFlags & kUnsynchronised) != 0) {
        body = id3Resynchronised(body);
    }
    return true;
}

// Versions 2.2 and 2.4.
void readNewerFrames(TagBlockReader& reader, int version, std::int64_t tagEnd, bool tagUnsynchronised, TagInfo& tags,
                     TagWants wants) {
    // Version 2.2 headers are three identifier and three size bytes. Version 2.4 has four of each
    // and two flag bytes.
    const std::size_t idSize = version == 2 ? 3 : 4;
    const std::size_t headerSize = version == 2 ? 6 : 10;
    FrameResults results;
    for (;;) {
        std::uint8_t header[10];
        // The order matters: the header must fit in the tag before it is read, and its first byte
        // means something only after a full read.
        if (reader.tell() + static_cast<std::int64_t>(headerSize) > tagEnd ||
            reader.read(header, headerSize) != headerSize || header[0] == 0) {
            break;  // the end of the tag, or its padding
        }
        std::uint64_t size = 0;
        std::uint8_t formatFlags = 0;
        if (version == 2) {
            size = (static_cast<std::uint32_t>(header[3]) << 16) | (header[4] << 8) | header[5];
        } else {
            // A synchsafe size has no high bits, so one that is set gives away a plain number. 00
            // 00 00 80 is read as plain 128, while 00 00 01 00 is synchsafe and also 128.
            const bool plain = ((header[4] | header[5] | header[6] | header[7]) & 0x80) != 0;
            size = plain ? loadU32BE(header + 4) : synchsafe(header + 4);
            formatFlags = header[9];
        }
        const std::int64_t frameEnd = reader.tell() + static_cast<std::int64_t>(size);
        if (frameEnd > tagEnd) {
            break;
        }
        const FrameRole role = roleOf(std::string_view(reinterpret_cast<const char*>(header), idSize), wants);
        std::vector<std::uint8_t> body;
        // Unwrapping needs the loaded body and comes before decoding, which expects the bare frame
        // data. For version 2.2 the flags are 0 and false, so the body passes unchanged.
        if (readBody(reader, role, size, body) && unwrapV24Body(formatFlags, tagUnsynchronised, body)) {
            applyFrame(version, role, body, tags, results);
        }
        // Needed for skipped and refused frames, whose bodies have not been consumed.
        reader.seekTo(frameEnd);
    }
    keepLyric(results, tags);
}

}  // namespace

void readId3v2Tag(TagBlockReader& reader, TagInfo& tags, TagWants wants) {
    std::uint8_t header[kHeaderSize];
    if (!reader.seekTo(0) || reader.read(header, kHeaderSize) != kHeaderSize || std::memcmp(header, "ID3", 3) != 0) {
        return;
    }
    const int version = header[3];
    const std::uint8_t revision = header[4];
    const std::uint8_t flags = header[5];
    // The stored size leaves out the ten header bytes: a stored 257 puts the end of the tag at
    // offset 267.
    const std::int64_t tagEnd = static_cast<std::int64_t>(synchsafe(header + 6)) + kHeaderSize;
    if (version == 3 && revision == 0) {
        tags.source = "id3v2.3";
        if ((flags & 0x40) != 0) {
            std::uint8_t extended[4];
            // In this branch the size is taken not to count its own four bytes: a stored 6 skips
            // six more, and the frames start at offset 20.
            if (reader.read(extended, 4) != 4 || !reader.skip(synchsafe(extended))) {
                return;
            }
        }
        readV23Frames(reader, tagEnd, tags, wants);
    } else if (version == 4 && revision != 0xFF) {
        tags.source = "id3v2.4";
        if ((flags & 0x40) != 0) {
            // The extended header's size counts its own four bytes.
            std::uint8_t extended[4];
            // Sizes below 4 are refused before the subtraction, which would wrap round to a huge
            // unsigned skip. A stored 6 skips two more bytes.
            if (reader.read(extended, 4) != 4 || synchsafe(extended) < 4 || !reader.skip(synchsafe(extended) - 4)) {
                return;
            }
        }
        readNewerFrames(reader, 4, tagEnd, (flags & 0x80) != 0, tags, wants);
    } else if (version == 2 && revision != 0xFF && (flags & 0x40) == 0) {
        tags.source = "id3v2.2";
        readNewerFrames(reader, 2, tagEnd, false, tags, wants);
    }
}
