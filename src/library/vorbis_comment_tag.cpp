/*
 * Picks title, artist, album, lyrics and pictures out of Vorbis comments that arrive by two
 * routes. One walks the raw length-prefixed list from a byte source, the other lets libvorbisfile
 * parse the headers of an Ogg stream. Both hand "KEY=value" strings to applyVorbisComment, which
 * writes into the caller's TagInfo. The list route reads the start of a comment first and lets the
 * key and the caller's wants decide how much more to load.
 */
#include "library/vorbis_comment_tag.h"

#include <vorbis/vorbisfile.h>

#include <cstddef>
#include <string>

#include "io/file_reader.h"
#include "io/unicode.h"
#include "library/flac_metadata.h"
#include "library/folder_entries.h"
#include "library/tag_byte_source.h"
#include "library/tag_text.h"

namespace {

constexpr std::size_t kMaxKeyEnd = 255;
constexpr std::size_t kMaxValueUnits = 4096;
// Enough UTF-8 for kMaxValueUnits units whatever the characters; a longer
// title is cut anyway, so the rest is never read.
constexpr std::size_t kMaxValueBytes = kMaxValueUnits * 4;

enum class CommentKey { Other, Title, Artist, Album, Lyrics, Picture };

// Lyrics and picture keys the caller did not ask for come out as Other, which makes the list
// reader skip the rest of their bytes.
CommentKey classify(std::string_view key, TagWants wants) {
    if (equalsIgnoringAsciiCase(key, "TITLE")) {
        return CommentKey::Title;
    }
    if (equalsIgnoringAsciiCase(key, "ARTIST")) {
        return CommentKey::Artist;
    }
    if (equalsIgnoringAsciiCase(key, "ALBUM")) {
        return CommentKey::Album;
    }
    if (wants.lyrics && (equalsIgnoringAsciiCase(key, "LYRICS") || equalsIgnoringAsciiCase(key, "UNSYNCEDLYRICS"))) {
        return CommentKey::Lyrics;
    }
    if (wants.pictures && equalsIgnoringAsciiCase(key, "METADATA_BLOCK_PICTURE")) {
        return CommentKey::Picture;
    }
    return CommentKey::Other;
}

// The key of a comment whose first bytes are `head`, or nothing.
std::optional<std::string_view> commentKey(std::string_view head) {
    const std::size_t equals = head.find('=');
    if (equals == std::string_view::npos || equals < 1 || equals > kMaxKeyEnd) {
        return std::nullopt;
    }
    return head.substr(0, equals);
}

std::string commentValue(std::string_view utf8) {
    // The cut at 16384 bytes may split a character, but valid UTF-8 needs at most three bytes per
    // UTF-16 unit, so at least 5461 units precede it and the damage lies beyond the 4096 kept.
    std::u16string units = utf8ToUtf16(utf8.substr(0, kMaxValueBytes));
    if (units.size() > kMaxValueUnits) {
        units.resize(kMaxValueUnits);
        // Never keep half of a surrogate pair.
        if (units.back() >= 0xD800 && units.back() <= 0xDBFF) {
            units.pop_back();
        }
    }
    return utf16ToUtf8(units);
}

int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    return c == '+' ? 62 : c == '/' ? 63 : -1;
}

// Standard base64; padding and anything else outside the alphabet end the data.
std::vector<std::uint8_t> base64Decode(std::string_view text) {
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t bits = 0;
    int count = 0;
    for (const char c : text) {
        const int value = base64Value(c);
        if (value < 0) {
            break;
        }
        // Each character adds six bits, and a byte leaves as soon as eight are waiting: "TWFu"
        // yields 4D, 61 and 6E after its second, third and fourth character. Bits already written
        // out need no masking, as the cast to one byte drops them. Fewer than eight bits left at
        // the end are discarded.
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<std::uint8_t>(bits >> count));
        }
    }
    return out;
}

// How many bytes of a comment's value to read for its key; nothing when the
// comment is to be skipped.
std::optional<std::uint64_t> valueBytesToRead(CommentKey key, std::uint64_t valueSize) {
    switch (key) {
    case CommentKey::Title:
    case CommentKey::Artist:
    case CommentKey::Album:
        return valueSize < kMaxValueBytes ? valueSize : kMaxValueBytes;
    case CommentKey::Lyrics:
        // An oversized lyric is dropped whole, unlike the three text fields, which are cut.
        if (valueSize > kMaxEmbeddedLyricBytes) {
            return std::nullopt;
        }
        return valueSize;
    case CommentKey::Picture:
        return valueSize;
    case CommentKey::Other:
        break;
    }
    return std::nullopt;
}

// libvorbisfile reads through these, without a seek function, so it takes the
// stream as unseekable and reads only the three header packets (and never
// scans the file for further bitstreams).
std::size_t readCallback(void* buffer, std::size_t size, std::size_t count, void* source) {
    if (size == 0) {
        return 0;
    }
    // The callback follows the fread convention, so it reports complete items rather than bytes;
    // the check above keeps a zero size out of this division.
    return static_cast<FileReader*>(source)->read(buffer, size * count) / size;
}

}  // namespace

void applyVorbisComment(std::string_view comment, TagInfo& tags, TagWants wants) {
    // Searching only the first 256 bytes keeps a long comment without "=" from being scanned to
    // its end.
    const std::optional<std::string_view> key = commentKey(comment.substr(0, kMaxKeyEnd + 1));
    if (!key) {
        return;
    }
    const std::string_view value = comment.substr(key->size() + 1);
    switch (classify(*key, wants)) {
    case CommentKey::Title:
        tags.title = commentValue(value);
        break;
    case CommentKey::Artist:
        tags.artist = commentValue(value);
        break;
    case CommentKey::Album:
        tags.album = commentValue(value);
        break;
    case CommentKey::Lyrics:
        // A lyric that is too long leaves the field unset, so a later lyric comment can still fill
        // it.
        if (!tags.lyric && value.size() <= kMaxEmbeddedLyricBytes) {
            tags.lyric = EmbeddedLyric{EmbeddedLyric::Kind::Vorbis, utf8FromTag(value), {}};
        }
        break;
    case CommentKey::Picture: {
        const std::vector<std::uint8_t> block = base64Decode(value);
        SpanByteSource source(block);
        TagPicture picture;
        if (readFlacPicture(source, picture)) {
            tags.pictures.push_back(std::move(picture));
        }
        break;
    }
    case CommentKey::Other:
        break;
    }
}

bool readVorbisCommentList(TagByteSource& source, TagInfo& tags, TagWants wants) {
    std::uint32_t vendorLength = 0;
    std::uint32_t count = 0;
    if (!source.readU32LE(vendorLength) || !source.skip(vendorLength) || !source.readU32LE(count)) {
        return false;
    }
    // The count comes from the file, so nothing is allocated from it; a count that is too high
    // ends at the first failed read.
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t length = 0;
        if (!source.readU32LE(length)) {
            return false;
        }
        // The key is within the first 256 bytes; the value is read only when
        // its key is wanted.
        std::string comment;
        if (!source.readText(length < kMaxKeyEnd + 1 ? length : kMaxKeyEnd + 1, comment)) {
            return false;
        }
        // For a "TITLE" comment of 30000 bytes, 256 are read here and 29744 remain. 250 of those
        // read belong to the value, so 16134 more complete the 16384 wanted, and the last 13610
        // are skipped.
        std::uint64_t rest = length - comment.size();
        const std::optional<std::string_view> key = commentKey(comment);
        if (key) {
            // This cannot wrap below zero: the "=" was found inside the bytes read, so the key and
            // its "=" fit within length.
            const std::uint64_t valueSize = length - key->size() - 1;
            const std::optional<std::uint64_t> wanted = valueBytesToRead(classify(*key, wants), valueSize);
            const std::uint64_t have = comment.size() - key->size() - 1;
            if (wanted && *wanted > have) {
                std::string more;
                if (!source.readText(*wanted - have, more)) {
                    return false;
                }
                comment += more;
                rest -= more.size();
            }
            if (wanted) {
                applyVorbisComment(comment, tags, wants);
            }
        }
        // Runs for unwanted and keyless comments too, since the source must stand at the next
        // length field when the loop goes round.
        if (!source.skip(rest)) {
            return false;
        }
    }
    return true;
}

void readVorbisCommentTag(FileReader& reader, TagInfo& tags, TagWants wants) {
    // With no close function, ov_clear leaves the reader open for the caller who owns it.
    const ov_callbacks callbacks = {readCallback, nullptr, nullptr, nullptr};
    OggVorbis_File file;
    if (ov_open_callbacks(&reader, &file, nullptr, 0, callbacks) != 0) {
        return;  // libvorbisfile has already released what it took
    }
    // Changes only this function's copy, and keeps picture comments from being base64-decoded
    // below.
    wants.pictures = false;
    if (const vorbis_comment* comments = ov_comment(&file, -1)) {
        tags.source = "vorbis";
        for (int i = 0; i < comments->comments; ++i) {
            // A negative length would become an enormous size in the cast below.
            if (comments->user_comments[i] == nullptr || comments->comment_lengths[i] < 0) {
                continue;
            }
            applyVorbisComment(
                std::string_view(comments->user_comments[i], static_cast<std::size_t>(comments->comment_lengths[i])),
                tags, wants);
        }
    }
    // The comment strings belong to `file`, so it is released only after the loop has taken their
    // values.
    ov_clear(&file);
}
