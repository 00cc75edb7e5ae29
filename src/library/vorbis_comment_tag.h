#pragma once

#include <string_view>

#include "library/tag_info.h"

class FileReader;

// The Vorbis comments of an Ogg Vorbis file's first logical bitstream, read
// through libvorbisfile from the reader's current data (only the headers are
// read). A stream libvorbisfile cannot open leaves `tags` alone.
void readVorbisCommentTag(FileReader& reader, TagInfo& tags);

// One "KEY=value" comment: the key is the text before the first "=" when that
// "=" is at byte 1 to 255; "TITLE", "ARTIST" and "ALBUM" (ASCII case ignored)
// set their field to the value (UTF-8, at most 4096 UTF-16 units). Any other
// comment is ignored. Applied in order, so a repeated key's last value wins.
void applyVorbisComment(std::string_view comment, TagInfo& tags);
