#pragma once

#include "library/tag_info.h"

class TagBlockReader;
struct TagTail;

// The APE tag (version 2, or the older version 1) at the end of a Monkey's
// Audio, WavPack or MP3 file, found by its 32-byte footer at the very end or
// just before an ID3v1 tag. Items (keys compared without regard to ASCII
// case): "Title", "Artist", "Album" as UTF-8 text, the first of several
// zero-separated values; with pictures asked for, the binary items "Cover
// Art (Front)" (picture type 3), "Cover Art (Back)" (4) and any other
// "Cover Art (...)" (0), each a file name ending with a zero byte and then
// the image. Unwanted items are skipped by seeking. Stops quietly at the
// first item that runs past the tag and keeps what it took. `tail` is the
// file's tail (readTagTail).
void readApeTag(TagBlockReader& reader, const TagTail& tail, TagInfo& tags, TagWants wants);
