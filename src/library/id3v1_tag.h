#pragma once

#include "library/tag_info.h"

class FileReader;

// The 128-byte ID3 version 1 tag at the end of an MP3 file. When the last
// 128 bytes begin with "TAG", title, artist and album (30 bytes each, ending
// at the first zero byte, untrimmed, in the ANSI code page) are assigned to
// `tags`, also when empty. Otherwise `tags` is left alone. The reader's
// position is not kept.
void readId3v1Tag(FileReader& reader, TagInfo& tags);
