#pragma once

#include "library/tag_info.h"

class FileReader;

// The PICTURE metadata blocks of a FLAC file (what tag editors and
// `metaflac --import-picture-from` embed as covers), appended to
// `tags.pictures` in file order. The walk reads from the start: an ID3v2
// tag some programs put before "fLaC" is skipped, then each block header
// (last-block flag, type, 24-bit length); other blocks are skipped by seeking.
// It stops quietly at a short read, at a length that does not fit its block
// and after the last block, and keeps what it took. Titles stay the list's
// own (FLAC comments are not read). The reader's position is not kept.
void readFlacPictures(FileReader& reader, TagInfo& tags);
