#pragma once

#include "library/tag_info.h"

class TagBlockReader;

// The iTunes-style metadata of an MP4 / M4A file: the items of
// moov/udta/meta/ilst, "\xA9nam" (title), "\xA9ART" (artist), "\xA9alb"
// (album), each the first of its "data" atoms (UTF-8 or UTF-16), and with
// pictures asked for every "data" atom of "covr" (JPEG, PNG, BMP or GIF by
// its type code; front-cover pictures). Atom sizes are checked before they
// are followed: a 64-bit size is read as such, a size of 0 runs to the end
// of its parent, and an atom that would pass its parent's end ends the walk
// of that level. Only the atoms on that one path are entered, and their
// siblings (the media data among them) are skipped by seeking.
void readMp4Tag(TagBlockReader& reader, TagInfo& tags, TagWants wants);
