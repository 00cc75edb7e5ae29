#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Conversions between UTF-8 (how Lumisto keeps text) and UTF-16 (what some
// file formats and hashes count in). Malformed input is replaced by U+FFFD:
// an overlong or truncated UTF-8 sequence, a stray continuation byte, an
// encoded surrogate, or an unpaired surrogate in UTF-16.

std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);

// True when the bytes are well-formed UTF-8 (no replacement would be needed).
bool isValidUtf8(std::string_view bytes);

// The well-formed UTF-8 sequence that starts at `at`: its length in bytes,
// with its code point in `codePoint`; 0 when the bytes there are not one.
std::size_t utf8SequenceAt(std::string_view bytes, std::size_t at, char32_t& codePoint);

// Walks the bytes as UTF-8: `each(piece, codePoint)` gets every well-formed
// sequence with its code point, and every byte that belongs to none alone,
// with std::nullopt.
template <typename Each>
void forEachUtf8(std::string_view bytes, Each&& each) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        char32_t c = 0;
        const std::size_t length = utf8SequenceAt(bytes, i, c);
        if (length == 0) {
            each(bytes.substr(i, 1), std::optional<char32_t>());
            ++i;
        } else {
            each(bytes.substr(i, length), std::optional<char32_t>(c));
            i += length;
        }
    }
}

// Number of UTF-16 code units that `utf8ToUtf16` would produce.
std::size_t utf16Length(std::string_view utf8);

// Appends one code point as UTF-8.
void appendUtf8(std::string& out, char32_t codePoint);
