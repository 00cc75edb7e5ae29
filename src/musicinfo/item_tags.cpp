/*
 * Copies an item into a track record, lets the tag reader fill that record from the file and the
 * database, and copies the media type and texts back.
 */
#include "musicinfo/item_tags.h"

#include "core/settings.h"
#include "library/playlist.h"
#include "library/tag_reader.h"
#include "musicinfo/database_bindings.h"

namespace {

void readTagsWhileAdding(MediaItem& item) {
    readTags(item, nullptr);
}

}  // namespace

void readTags(MediaItem& item, TagPictureSink* sink) {
    // The item's present texts go in as starting values, so whatever the reader leaves untouched
    // comes back unchanged.
    TagTrack track;
    track.path = item.path;
    track.time_begin = item.time_begin;
    track.title = item.title;
    track.artist = item.artist;
    track.album = item.album;
    TagReadOptions options;
    options.musicTagInfo = settings().musicTagInfo;
    options.autoDownloadMusicInfo = settings().autoDownloadMusicInfo;
    readTrackTags(track, sink, &databaseTagInfoSource(), options);
    item.media_type = track.media_type;
    item.title = track.title;
    item.artist = track.artist;
    item.album = track.album;
}

void enableTagReadingOnAdd() {
    setTagReader(readTagsWhileAdding);
}
