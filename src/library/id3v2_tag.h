#pragma once

#include "library/id3v2_frames.h"
#include "library/tag_info.h"

class TagBlockReader;

// The ID3 version 2 tag at the start of an MP3 file: "TIT2" -> title,
// "TPE1" -> artist, "TALB" -> album ("TT2", "TP1", "TAL" in version 2.2),
// replacing what `tags` holds; with `wants.pictures` every "APIC" ("PIC")
// frame appended to `tags.pictures`; with `wants.lyrics` the first "SYLT"
// in milliseconds, else the first "USLT", as the lyric. Repeated frames:
// the last one read wins. Frames are walked by their headers and the bodies
// of other frames skipped by seeking. The walk stops quietly at the first
// short read and keeps what it took.
//
// Version 2.3 (revision 0) is read as it always was: plain 32-bit frame
// sizes, unsynchronisation and frame flags not interpreted. Version 2.4:
// synchsafe frame sizes (a size with a high bit set, as some writers
// produce, is taken as a plain number), the extended header skipped by its
// own size, per-frame unsynchronisation (or the tag's flag for all frames),
// the data-length indicator and group byte removed, compressed and
// encrypted frames skipped, a frame reaching past the tag ending the walk.
// Version 2.2: three-letter frames with 24-bit sizes; a compressed tag is
// not read.
void readId3v2Tag(TagBlockReader& reader, TagInfo& tags, TagWants wants);
