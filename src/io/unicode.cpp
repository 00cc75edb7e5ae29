/*
 * Converts text between UTF-8 and UTF-16 and tests UTF-8 for well-formedness, with one strict
 * decoder, decodeUtf8, behind every function that reads UTF-8. The decoder moves the caller's
 * index forward by at least one byte, so the loops over it end on any input. It reports malformed
 * bytes as U+FFFD; utf8SequenceAt tells that result from a U+FFFD really present in the text, and
 * isValidUtf8 rests on this distinction. In the other direction utf16ToUtf8 joins surrogate pairs
 * and writes through appendUtf8.
 */
#include "io/unicode.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at `i`, advancing `i`. Malformed input yields
// U+FFFD and advances past the longest invalid prefix (at least one byte).
char32_t decodeUtf8(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int length = 0;
    char32_t cp = 0;
    // These bounds hold for the second byte only, and some leads narrow them. E0 80 80 would be
    // overlong, so after E0 the second byte starts at A0; ED A0 80 would be the surrogate U+D800,
    // so after ED it stops at 9F.
    unsigned char lowest = 0x80;
    unsigned char highest = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0Fu;
        if (lead == 0xE0) {
            lowest = 0xA0;  // overlong
        } else if (lead == 0xED) {
            highest = 0x9F;  // surrogates
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07u;
        if (lead == 0xF0) {
            lowest = 0x90;
        } else if (lead == 0xF4) {
            highest = 0x8F;  // beyond U+10FFFF
        }
    } else {
        // Stray continuation bytes land here, as do C0 and C1, which could only begin overlong
        // forms, and F5 to FF, which would pass U+10FFFF.
        ++i;
        return kReplacement;
    }
    std::size_t k = i + 1;
    for (int n = 1; n < length; ++n, ++k) {
        if (k >= s.size()) {
            i = k;
            return kReplacement;
        }
        const unsigned char c = byte(k);
        const unsigned char lo = n == 1 ? lowest : 0x80;
        const unsigned char hi = n == 1 ? highest : 0xBF;
        if (c < lo || c > hi) {
            // The offending byte is not consumed, as it may begin the next character: E2 82 41
            // gives one U+FFFD and then "A".
            i = k;
            return kReplacement;
        }
        cp = (cp << 6) | (c & 0x3Fu);
    }
    i = k;
    return cp;
}

}  // namespace

// Does no checking of its own: `cp` must be at most U+10FFFF and no surrogate, or the bytes
// written are not valid UTF-8.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::u16string utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    // Enough for any input, since no UTF-8 byte yields more than one UTF-16 unit.
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const char32_t cp = decodeUtf8(utf8, i);
        if (cp >= 0x10000) {
            // U+1F600 leaves v = 0xF600; its upper ten bits (0x3D) give D83D and its lower ten
            // (0x200) give DE00.
            const char32_t v = cp - 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::size_t utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < utf8.size()) {
        units += decodeUtf8(utf8, i) >= 0x10000 ? 2 : 1;
    }
    return units;
}

std::size_t utf8SequenceAt(std::string_view bytes, std::size_t at, char32_t& codePoint) {
    if (at >= bytes.size()) {
        return 0;
    }
    // The length alone cannot prove a real U+FFFD: the truncated F0 9F 98 also decodes to it over
    // three bytes, hence the look at the lead byte below. `codePoint` is overwritten even when 0
    // is returned from here on.
    std::size_t i = at;
    codePoint = decodeUtf8(bytes, i);
    // U+FFFD itself is valid when it was really encoded (EF BF BD).
    if (codePoint == kReplacement && (i - at != 3 || static_cast<unsigned char>(bytes[at]) != 0xEF)) {
        return 0;
    }
    return i - at;
}

bool isValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    char32_t cp = 0;
    while (i < bytes.size()) {
        const std::size_t length = utf8SequenceAt(bytes, i, cp);
        if (length == 0) {
            return false;
        }
        i += length;
    }
    return true;
}

std::string utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t u = utf16[i];
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
                const char32_t cp = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
                appendUtf8(out, cp);
                ++i;
            } else {
                // Only the lone high surrogate is replaced; the unit after it gets its own turn in
                // the loop.
                appendUtf8(out, kReplacement);
            }
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}
