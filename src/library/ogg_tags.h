#pragma once

#include "library/tag_info.h"

class TagBlockReader;

// The comment header of the first logical bitstream of an Ogg file, read by
// its own packets (no decoder involved): "OpusTags" after an Opus
// identification header, the "\x03vorbis" comment packet of Vorbis, or the
// metadata block packets of FLAC in Ogg. All three hold the Vorbis comment
// layout; FLAC may add picture blocks, and any of them
// METADATA_BLOCK_PICTURE comments. Other codecs give nothing. Only the
// header pages are read; comments that are not wanted are passed over.
void readOggTags(TagBlockReader& reader, TagInfo& tags, TagWants wants);
