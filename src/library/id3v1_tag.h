#pragma once

#include "library/tag_info.h"

struct TagTail;

// The 128-byte ID3 version 1 tag at the end of an MP3 file, from the file's
// tail. When the last 128 bytes begin with "TAG", title, artist and album (30
// bytes each, ending at the first zero byte, untrimmed, in the ANSI code
// page) are assigned to `tags`, also when empty. Otherwise (a file shorter
// than the tag among them) `tags` is left alone.
void readId3v1Tag(const TagTail& tail, TagInfo& tags);
