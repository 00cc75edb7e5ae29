#include "library/tag_reader.h"

#include "io/file_reader.h"
#include "library/asf_tag.h"
#include "library/flac_picture_tag.h"
#include "library/id3v1_tag.h"
#include "library/id3v2_tag.h"
#include "library/media_item.h"
#include "library/vorbis_comment_tag.h"

TagInfo readFileTags(std::string_view path, int mediaType, TagPictureSink* sink) {
    TagInfo tags;
    FileReader reader;
    if (!reader.open(path)) {
        return tags;
    }
    const bool wantPictures = sink != nullptr && sink->wantsPictures();
    switch (mediaType) {
    case kMediaTypeMp3:
        readId3v1Tag(reader, tags);
        readId3v2Tag(reader, tags, wantPictures);
        break;
    case kMediaTypeOgg:
        readVorbisCommentTag(reader, tags);
        break;
    case kMediaTypeAsf:
    case kMediaTypeWma:
    case kMediaTypeWmv:
        readAsfTag(reader, tags, wantPictures);
        break;
    default:
        // FLAC files give their embedded covers; their comments are not read.
        if (wantPictures && (hasExtension(path, "flac") || hasExtension(path, "fla"))) {
            readFlacPictures(reader, tags);
        }
        break;
    }
    if (wantPictures) {
        for (const TagPicture& picture : tags.pictures) {
            sink->pictureReady(picture);
        }
    }
    return tags;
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

bool mergeTrackInfo(const TagTrackInfo& info, bool musicTagInfo, TagTrack& track) {
    if (info.music_title.empty()) {
        return false;
    }
    const auto merge = [musicTagInfo](std::string& field, const std::string& value) {
        if (musicTagInfo ? field.empty() : !value.empty()) {
            field = value;
        }
    };
    merge(track.title, info.music_title);
    merge(track.artist, info.artist_name);
    merge(track.album, info.album_title);
    return true;
}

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
    if (track.time_begin < 0) {
        applyTagInfo(readFileTags(track.path, track.media_type, sink), track);
    }
    TagTrackInfo info;
    if (source == nullptr) {
        return;
    }
    const bool known =
        source->loadTrackInfo(track.path, track.time_begin, info) && mergeTrackInfo(info, options.musicTagInfo, track);
    if (!known && sink != nullptr && options.autoDownloadMusicInfo) {
        source->requestLookup(track.path, track.time_begin, track.album, track.artist, tagDisplayTitle(track));
    }
}
