#pragma once

#include "library/media_item.h"
#include "library/tag_info.h"

// Fills an item from its file's tags and the music-information database:
// the media type, then for whole files the tags, merged with the database as
// the "music_tag_info" setting says. With a picture sink (a track that starts
// playing), an unknown track is also looked up online when
// "auto_download_music_info" is on; adding files passes no sink.
// User-interface thread.
void readTags(MediaItem& item, TagPictureSink* sink);

// Makes adding files to a list read tags (without a lookup).
void enableTagReadingOnAdd();
