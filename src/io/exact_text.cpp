/*
 * Turns arbitrary bytes into text that XML can hold, and back. Both forms come from one pass that
 * walks the input piece by piece and either copies a piece or replaces each of its bytes with a
 * private-use character; they differ only in how they treat characters already in that range.
 */
#include "io/exact_text.h"

#include "io/unicode.h"

namespace {

constexpr char32_t kEscapeBase = 0xEF00;

bool isXmlCharacter(char32_t c) {
    return c == 0x09 || c == 0x0A || c == 0x0D || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

bool isEscape(char32_t c) {
    return c >= kEscapeBase && c <= kEscapeBase + 0xFF;
}

std::string escaped(std::string_view bytes, bool escapeTheEscapes) {
    std::string out;
    out.reserve(bytes.size());
    forEachUtf8(bytes, [&](std::string_view piece, std::optional<char32_t> c) {
        if (c && isXmlCharacter(*c) && !(escapeTheEscapes && isEscape(*c))) {
            out.append(piece);
            return;
        }
        // The lone byte E9 becomes U+EFE9, stored as EE BF A9. The cast matters where char is
        // signed: without it E9 would count as -23 and give U+EEE9.
        for (const char b : piece) {
            appendUtf8(out, kEscapeBase + static_cast<unsigned char>(b));
        }
    });
    return out;
}

}  // namespace

std::string xmlSafeText(std::string_view bytes) {
    return escaped(bytes, false);
}

// A real U+EFE9 is written as U+EFEE U+EFBF U+EFA9, which decodes to its own three bytes EE BF A9.
std::string exactTextForm(std::string_view bytes) {
    return escaped(bytes, true);
}

std::string bytesFromExactText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    forEachUtf8(text, [&](std::string_view piece, std::optional<char32_t> c) {
        if (c && isEscape(*c)) {
            out.push_back(static_cast<char>(*c - kEscapeBase));
        } else {
            out.append(piece);
        }
    });
    return out;
}
