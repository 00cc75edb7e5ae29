#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Text as the newer tag formats store it, converted to UTF-8. Malformed
// sequences become U+FFFD; nothing here fails.

std::string latin1ToUtf8(std::string_view bytes);
// Well-formed UTF-8 from bytes that should be UTF-8.
std::string utf8FromTag(std::string_view bytes);
// UTF-16 units in the given byte order; a trailing odd byte is dropped.
std::string utf16FromTag(std::span<const std::uint8_t> bytes, bool bigEndian);
// UTF-16 that may start with a byte-order mark: the mark decides the order
// and is dropped; without one, `bigEndianWithoutMark` decides.
std::string utf16WithOptionalMark(std::span<const std::uint8_t> bytes, bool bigEndianWithoutMark);

// Little- and big-endian numbers from the front of `bytes` (which holds enough).
std::uint16_t loadU16LE(const std::uint8_t* bytes);
std::uint32_t loadU32LE(const std::uint8_t* bytes);
std::uint32_t loadU32BE(const std::uint8_t* bytes);
std::uint64_t loadU64BE(const std::uint8_t* bytes);
