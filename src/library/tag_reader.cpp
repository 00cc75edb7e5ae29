/*
 * Reads the tags of a media file and merges them into a track's title, artist and album. The media
 * type, then the extension or the first bytes, choose the parsers that run; they fill one TagInfo
 * in turn. readTrackTags drives the whole path: it sets the media type, applies the file's tags,
 * merges what a TagInfoSource knows and may request a lookup from it. Callers that want only the
 * tags or the lyric enter further down the same path.
 */
#include "library/tag_reader.h"

#include <algorithm>
#include <cstring>

#include "io/file_reader.h"
#include "library/apev2_tag.h"
#include "library/asf_tag.h"
#include "library/flac_metadata.h"
#include "library/id3v1_tag.h"
#include "library/id3v2_tag.h"
#include "library/media_item.h"
#include "library/mp4_tag.h"
#include "library/ogg_tags.h"
#include "library/tag_block_reader.h"
#include "library/vorbis_comment_tag.h"

namespace {

// How the tags of a file are laid out.
enum class TagLayout { None, Mp3, Flac, Ogg, Mp4, ApeTagged };

// Extensions whose files are read by what they hold: containers that hold
// several codecs, and files that are often misnamed.
constexpr std::string_view kSniffedExtensions[] = {"opus", "oga", "m4a", "m4b",  "mp4",
                                                   "aac",  "mka", "mkv", "webm", "wv"};

// Four bytes are enough to decide. The array is zeroed, so for a file of 4 to 11 bytes the test at
// offset 4 compares against zeros where the file has ended.
TagLayout sniffLayout(TagBlockReader& reader) {
    std::uint8_t head[12] = {};
    if (!reader.seekTo(0) || reader.read(head, sizeof head) < 4) {
        return TagLayout::None;
    }
    const auto is = [&head](std::size_t offset, const char* magic) {
        return std::memcmp(head + offset, magic, std::strlen(magic)) == 0;
    };
    // Besides an ID3v2 header this accepts the eleven set bits of an MPEG audio frame sync, such
    // as FF FB. An ADTS AAC stream starting with FF F1 passes too and gets the same parsers.
    if (is(0, "ID3") || (head[0] == 0xFF && (head[1] & 0xE0) == 0xE0)) {
        return TagLayout::Mp3;
    }
    if (is(0, "fLaC")) {
        return TagLayout::Flac;
    }
    if (is(0, "OggS")) {
        return TagLayout::Ogg;
    }
    // An MP4 file starts with the 4-byte size of its first box, so the box type stands at offset
    // 4.
    if (is(4, "ftyp")) {
        return TagLayout::Mp4;
    }
    if (is(0, "MAC ") || is(0, "wvpk")) {
        return TagLayout::ApeTagged;
    }
    return TagLayout::None;
}

TagLayout layoutOf(std::string_view path, int mediaType, TagBlockReader& reader) {
    switch (mediaType) {
    case kMediaTypeMp3:
        return TagLayout::Mp3;
    case kMediaTypeOther:
        break;
    default:
        // WAV, AVI, MPEG and Flash files end here and get no tags. The Ogg and ASF types do not
        // come this far, as readFileTagsWith returns for them earlier.
        return TagLayout::None;
    }
    if (hasExtension(path, "flac") || hasExtension(path, "fla")) {
        return TagLayout::Flac;
    }
    if (hasExtension(path, "ape") || hasExtension(path, "mac")) {
        return TagLayout::ApeTagged;
    }
    for (std::string_view extension : kSniffedExtensions) {
        if (hasExtension(path, extension)) {
            return sniffLayout(reader);
        }
    }
    return TagLayout::None;
}

}  // namespace

void frontCoversFirst(std::vector<TagPicture>& pictures) {
    std::stable_partition(pictures.begin(), pictures.end(),
                          [](const TagPicture& picture) { return picture.picture_type == 3; });
}

// A file that cannot be opened gives the same empty TagInfo as one without tags.
TagInfo readFileTagsWith(std::string_view path, int mediaType, TagWants wants) {
    TagInfo tags;
    FileReader reader;
    if (!reader.open(path)) {
        return tags;
    }
    // These parsers take the FileReader itself and return before the block reader exists; their
    // pictures also skip the reordering at the end.
    switch (mediaType) {
    case kMediaTypeOgg:
        readVorbisCommentTag(reader, tags, wants);
        return tags;
    case kMediaTypeAsf:
    case kMediaTypeWma:
    case kMediaTypeWmv:
        readAsfTag(reader, tags, wants.pictures);
        return tags;
    default:
        break;
    }
    // One block reader for the whole file, so the sniffing read and the
    // readers share the first block.
    TagBlockReader blocks(reader);
    switch (layoutOf(path, mediaType, blocks)) {
    case TagLayout::Mp3: {
        const TagTail tail = readTagTail(reader);
        // The order sets the precedence, because the last tag found wins: ID3v2 over APE over
        // ID3v1. One tail read serves the first two.
        readId3v1Tag(tail, tags);
        readApeTag(blocks, tail, tags, wants);
        readId3v2Tag(blocks, tags, wants);
        break;
    }
    case TagLayout::Flac:
        readFlacTags(blocks, tags, wants);
        break;
    case TagLayout::Ogg:
        readOggTags(blocks, tags, wants);
        break;
    case TagLayout::Mp4:
        readMp4Tag(blocks, tags, wants);
        break;
    case TagLayout::ApeTagged:
        readApeTag(blocks, readTagTail(reader), tags, wants);
        break;
    case TagLayout::None:
        break;
    }
    // Pictures keep their order when the winning tag is ID3v2.3. Otherwise picture types 4, 3, 0
    // become 3, 4, 0.
    if (tags.source != "id3v2.3") {
        frontCoversFirst(tags.pictures);
    }
    return tags;
}

// Pictures are handed over only after the whole file has been parsed, and they remain in the
// returned TagInfo as well.
TagInfo readFileTags(std::string_view path, int mediaType, TagPictureSink* sink) {
    const bool wantPictures = sink != nullptr && sink->wantsPictures();
    TagInfo tags = readFileTagsWith(path, mediaType, TagWants{wantPictures, false});
    if (wantPictures) {
        for (const TagPicture& picture : tags.pictures) {
            sink->pictureReady(picture);
        }
    }
    return tags;
}

std::optional<EmbeddedLyric> readEmbeddedLyric(std::string_view path) {
    return readFileTagsWith(path, mediaTypeOf(path), TagWants{false, true}).lyric;
}

void applyTagInfo(const TagInfo& tags, TagTrack& track) {
    if (tags.title) {
        track.title = *tags.title;
    }
    if (tags.artist) {
        track.artist = *tags.artist;
    }
    if (tags.album) {
        track.album = *tags.album;
    }
}

// Info without a music title counts as unknown: nothing is merged, and false lets readTrackTags go
// on to a lookup.
bool mergeTrackInfo(const TagTrackInfo& info, bool musicTagInfo, TagTrack& track) {
    if (info.music_title.empty()) {
        return false;
    }
    const auto merge = [musicTagInfo](std::string& field, const std::string& value) {
        // With musicTagInfo set, the track's own values win and info fills only empty fields;
        // otherwise each non-empty info value replaces the field. A title "A" met by "B" stays "A"
        // in the first case and becomes "B" in the second.
        if (musicTagInfo ? field.empty() : !value.empty()) {
            field = value;
        }
    };
    merge(track.title, info.music_title);
    merge(track.artist, info.artist_name);
    merge(track.album, info.album_title);
    return true;
}

// Falls back to the file name without its last extension: "/music/a.b.mp3" gives "a.b", and a name
// such as ".mp3" gives an empty title.
std::string tagDisplayTitle(const TagTrack& track) {
    if (!track.title.empty()) {
        return track.title;
    }
    const std::size_t slash = track.path.find_last_of('/');
    std::string name = slash == std::string::npos ? track.path : track.path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) {
        name.resize(dot);
    }
    return name;
}

void readTrackTags(TagTrack& track, TagPictureSink* sink, TagInfoSource* source, const TagReadOptions& options) {
    track.media_type = mediaTypeOf(track.path);
    // A track with a time_begin of 0 or more keeps its fields here, and the sink receives no
    // pictures for it.
    if (track.time_begin < 0) {
        applyTagInfo(readFileTags(track.path, track.media_type, sink), track);
    }
    TagTrackInfo info;
    if (source == nullptr) {
        return;
    }
    // The merge runs only when the load succeeded, so info is not used after a failed one.
    const bool known =
        source->loadTrackInfo(track.path, track.time_begin, info) && mergeTrackInfo(info, options.musicTagInfo, track);
    // Nothing was merged on this path, so the lookup gets the album and artist as the tags left
    // them, and a title made from the file name when there is none.
    if (!known && sink != nullptr && options.autoDownloadMusicInfo) {
        source->requestLookup(track.path, track.time_begin, track.album, track.artist, tagDisplayTitle(track));
    }
}
