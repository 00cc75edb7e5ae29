#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "library/tag_info.h"

// The bodies of ID3v2 frames, decoded from memory (unsynchronisation and
// frame headers already removed). `version` is the tag's major version: 2,
// 3 or 4. Each decoder looks only inside `body`; a field that runs past its
// end makes the frame unusable (nothing is returned).

// A text frame's bytes after its encoding byte, as version 2.3 reads them:
// encoding 0 is the ANSI code page, anything else UTF-16 led by a byte-order
// mark (FE FF is big-endian, any other mark little-endian). The text ends at
// its first zero character.
std::string id3TextFrameValue(std::uint8_t encoding, const std::uint8_t* bytes, std::size_t size);

// Text in an encoding of version 2.2 or 2.4 (which 2.2 shares where it has
// it): 0 the ANSI code page, 1 UTF-16 with a byte-order mark (little-endian
// when it lacks one), 2 UTF-16 big-endian, 3 UTF-8. The first of several
// values (separated by a zero character) is taken.
std::string id3Text(std::uint8_t encoding, std::span<const std::uint8_t> bytes);

// A whole text frame body (encoding byte first) of version 2.2 or 2.4.
std::string id3TextFrame(std::span<const std::uint8_t> body);

// "APIC" (2.3, 2.4) or "PIC" (2.2, whose three-letter image format "JPG" or
// "PNG" stands for the MIME type): encoding, MIME type, picture type,
// description, data. In 2.3 the description is UTF-16 when it starts with a
// byte-order mark and ANSI otherwise; in 2.2 and 2.4 it is in the frame's
// encoding. Empty picture data is no picture.
std::optional<TagPicture> id3PictureFrame(int version, std::span<const std::uint8_t> body);

// "USLT" ("ULT" in 2.2): encoding, language, description, then the text.
std::optional<std::string> id3UnsyncedLyricFrame(std::span<const std::uint8_t> body);

// "SYLT" ("SLT" in 2.2): encoding, language, time-stamp format, content
// type, description, then entries of a text and a 32-bit big-endian time.
// Only millisecond time stamps (format 2) are read; MPEG-frame stamps give
// nothing. Line breaks around an entry's text are dropped.
std::optional<std::vector<SyncedLyricLine>> id3SyncedLyricFrame(std::span<const std::uint8_t> body);

// Undoes unsynchronisation: every FF 00 becomes FF.
std::vector<std::uint8_t> id3Resynchronised(std::span<const std::uint8_t> bytes);
