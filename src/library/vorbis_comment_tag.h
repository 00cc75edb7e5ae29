#pragma once

#include <string_view>

#include "library/tag_info.h"

class FileReader;
class TagByteSource;

// The Vorbis comments of an Ogg Vorbis file's first logical bitstream, read
// through libvorbisfile from the reader's current data (only the headers are
// read). A stream libvorbisfile cannot open leaves `tags` alone. Pictures
// are never taken from these files; lyrics are when `wants.lyrics`.
void readVorbisCommentTag(FileReader& reader, TagInfo& tags, TagWants wants = {});

// One "KEY=value" comment: the key is the text before the first "=" when that
// "=" is at byte 1 to 255; "TITLE", "ARTIST" and "ALBUM" (ASCII case ignored)
// set their field to the value (UTF-8, at most 4096 UTF-16 units). Applied in
// order, so a repeated key's last value wins. With `wants.lyrics`, the first
// "LYRICS" or "UNSYNCEDLYRICS" comment (of at most kMaxEmbeddedLyricBytes) is
// the lyric; with `wants.pictures`, every "METADATA_BLOCK_PICTURE" (a FLAC
// picture block in base64) is a picture. Any other comment is ignored.
void applyVorbisComment(std::string_view comment, TagInfo& tags, TagWants wants = {});

// The Vorbis comment layout that FLAC, Opus and Ogg Vorbis share: a 32-bit
// little-endian vendor length and the vendor text, a comment count, then each
// comment's length and bytes, applied as applyVorbisComment does. Comments
// that are not wanted are skipped unread. False when the list ends early
// (what was taken stays).
bool readVorbisCommentList(TagByteSource& source, TagInfo& tags, TagWants wants);
