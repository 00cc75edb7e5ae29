#pragma once

#include <cstddef>
#include <cstdint>

#include "library/tag_info.h"

class FileReader;

// The ASF header of a WMA, WMV or ASF file: the Content Description object
// gives title and author (artist), the Extended Content Description object
// "WM/AlbumTitle" (album) and, with `wantPictures`, every "WM/Picture" value
// (appended to `tags.pictures`). Other header objects are skipped by seeking.
// The walk stops quietly at the first short read and keeps what it took. The
// reader's position is not kept.
void readAsfTag(FileReader& reader, TagInfo& tags, bool wantPictures);

// A "WM/Picture" value: picture type, a 32-bit data length (not used: the
// picture is the rest of the value), MIME type and description as UTF-16LE
// ending with a zero character. The value is read as the in-memory file
// "ASFPIC". False when the value ends before the picture data.
bool parseAsfPicture(const std::uint8_t* value, std::size_t size, TagPicture& picture);
