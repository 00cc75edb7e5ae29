#pragma once

#include "library/tag_info.h"

class TagBlockReader;
class TagByteSource;

// The metadata blocks at the start of a FLAC file ("fLaC", possibly after an
// ID3v2 tag that is passed over unread): the VORBIS_COMMENT block as Vorbis
// comments (title, artist, album; lyrics when asked for) and, when pictures
// are asked for, every PICTURE block. Other blocks are
// skipped by seeking; no audio is read or decoded. Stops quietly at the
// first block that runs short and keeps what it took.
void readFlacTags(TagBlockReader& reader, TagInfo& tags, TagWants wants);

// One metadata block's body (its 4-byte header already read), for FLAC
// files and FLAC in Ogg: type 4 gives Vorbis comments, type 6 a picture
// (when asked for); other types are left alone.
void readFlacMetadataBlock(int type, TagByteSource& body, TagInfo& tags, TagWants wants);

// A FLAC picture structure (big-endian): picture type, MIME type, UTF-8
// description, four 32-bit image numbers, then the data. False, with nothing
// allocated beyond what the source holds, when a length runs past the end,
// the data is empty or the MIME type is "-->" (a link, not a picture).
bool readFlacPicture(TagByteSource& source, TagPicture& picture);

// Where the data after an ID3v2 tag at the start of a file begins (0 when
// there is no such tag): the tag's synchsafe size plus its header, and its
// footer when it has one.
std::int64_t afterLeadingId3v2(TagBlockReader& reader);
