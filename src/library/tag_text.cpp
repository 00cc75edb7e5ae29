/*
 * Turns tag bytes into UTF-8 and assembles integers byte by byte, whatever the byte order of the
 * host. The two UTF-16 functions share one decoder: the mark-aware one picks the order, strips the
 * mark and passes the rest on. The loaders check no length, so the caller must supply two, four or
 * eight bytes.
 */
#include "library/tag_text.h"

#include "io/unicode.h"

std::string latin1ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        // Where char is signed, byte 0xE9 would arrive as a negative number instead of U+00E9
        // without the cast.
        appendUtf8(out, static_cast<unsigned char>(c));
    }
    return out;
}

std::string utf8FromTag(std::string_view bytes) {
    if (isValidUtf8(bytes)) {
        return std::string(bytes);
    }
    return utf16ToUtf8(utf8ToUtf16(bytes));
}

std::string utf16FromTag(std::span<const std::uint8_t> bytes, bool bigEndian) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // The pair 0x20 0xAC gives U+20AC in big-endian order and U+AC20 in little-endian order.
        units.push_back(
            static_cast<char16_t>(bigEndian ? (bytes[i] << 8) | bytes[i + 1] : (bytes[i + 1] << 8) | bytes[i]));
    }
    return utf16ToUtf8(units);
}

std::string utf16WithOptionalMark(std::span<const std::uint8_t> bytes, bool bigEndianWithoutMark) {
    if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
        return utf16FromTag(bytes.subspan(2), true);
    }
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        return utf16FromTag(bytes.subspan(2), false);
    }
    return utf16FromTag(bytes, bigEndianWithoutMark);
}

std::uint16_t loadU16LE(const std::uint8_t* b) {
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::uint32_t loadU32LE(const std::uint8_t* b) {
    return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
           (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

std::uint32_t loadU32BE(const std::uint8_t* b) {
    return (static_cast<std::uint32_t>(b[0]) << 24) | (static_cast<std::uint32_t>(b[1]) << 16) |
           (static_cast<std::uint32_t>(b[2]) << 8) | static_cast<std::uint32_t>(b[3]);
}

std::uint64_t loadU64BE(const std::uint8_t* b) {
    return (static_cast<std::uint64_t>(loadU32BE(b)) << 32) | loadU32BE(b + 4);
}
