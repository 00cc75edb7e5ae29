#pragma once

#include "library/tag_info.h"

class FileReader;

// The ID3 version 2.3 tag at the start of an MP3 file: "TIT2" -> title,
// "TPE1" -> artist, "TALB" -> album, replacing what `tags` holds, and with
// `wantPictures` every "APIC" frame appended to `tags.pictures`. Tags of any
// other version (2.2, 2.4) are not read. Frames are walked by their headers
// and their bodies skipped by seeking; unsynchronisation is not undone. The
// walk stops quietly at the first short read and keeps what it took. The
// reader's position is not kept.
void readId3v2Tag(FileReader& reader, TagInfo& tags, bool wantPictures);

// A text frame's bytes after its encoding byte, as a text: encoding 0 is the
// ANSI code page, anything else UTF-16 led by a byte-order mark (FE FF is
// big-endian, any other mark little-endian). The text ends at its first zero
// character.
std::string id3TextFrameValue(std::uint8_t encoding, const std::uint8_t* bytes, std::size_t size);
