#include "library/name_order.h"

#include <cstdint>

namespace {

// The base letter of U+00C0 ... U+00FF and of U+0100 ... U+017F ('*' for
// the two signs among them, which stay as they are).
constexpr std::string_view kLatin1Base =
    "aaaaaaaceeeeiiiidnooooo*ouuuuyts"
    "aaaaaaaceeeeiiiidnooooo*ouuuuyty";
constexpr std::string_view kLatinExtendedABase =
    "aaaaaacccccccc"
    "dddd"
    "eeeeeeeeee"
    "gggggggg"
    "hhhh"
    "iiiiiiiiiiii"
    "jj"
    "kkk"
    "llllllllll"
    "nnnnnnnnn"
    "oooooooo"
    "rrrrrr"
    "ssssssss"
    "tttttt"
    "uuuuuuuuuuuu"
    "ww"
    "yyy"
    "zzzzzz"
    "s";
static_assert(kLatin1Base.size() == 0x40 && kLatinExtendedABase.size() == 0x80);

// Bytes that are not UTF-8 come after every character.
constexpr std::uint32_t kInvalidBase = 0x110000;

// One code point from `text` at `i` (advancing `i`); a byte that does not
// start a well-formed sequence stands for itself above every character.
std::uint32_t decode(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(text[at]); };
    const std::uint8_t lead = byte(i);
    int length = 0;
    std::uint32_t cp = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07u;
    }
    if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
        ++i;
        return kInvalidBase + lead;
    }
    for (int k = 1; k < length; ++k) {
        const std::uint8_t next = byte(i + static_cast<std::size_t>(k));
        if ((next & 0xC0u) != 0x80u) {
            ++i;
            return kInvalidBase + lead;
        }
        cp = cp << 6 | (next & 0x3Fu);
    }
    // Overlong forms, surrogates and values beyond Unicode are not UTF-8.
    const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
    if (overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
        ++i;
        return kInvalidBase + lead;
    }
    i += static_cast<std::size_t>(length);
    return cp;
}

// What a character counts as: lower case, Latin letters without their accent.
std::uint32_t primaryKey(std::uint32_t cp) {
    if (cp >= 'A' && cp <= 'Z') {
        return cp - 'A' + 'a';
    }
    if (cp >= 0xC0 && cp <= 0xFF && kLatin1Base[cp - 0xC0] != '*') {
        return static_cast<std::uint32_t>(kLatin1Base[cp - 0xC0]);
    }
    if (cp >= 0x100 && cp <= 0x17F) {
        return static_cast<std::uint32_t>(kLatinExtendedABase[cp - 0x100]);
    }
    if ((cp >= 0x391 && cp <= 0x3A9) || (cp >= 0x410 && cp <= 0x42F)) {  // Greek, Cyrillic capitals
        return cp + 0x20;
    }
    if (cp >= 0x400 && cp <= 0x40F) {
        return cp + 0x50;
    }
    return cp;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A piece of a name: a run of digits (by value) or one character (by key).
struct Piece {
    bool number = false;
    std::uint32_t key = 0;    // a character's key; '0' for a number
    std::string_view digits;  // a number without its leading zeros
};

Piece nextPiece(std::string_view text, std::size_t& i) {
    Piece piece;
    if (!isDigit(text[i])) {
        piece.key = primaryKey(decode(text, i));
        return piece;
    }
    piece.number = true;
    piece.key = '0';
    while (i < text.size() && text[i] == '0') {
        ++i;
    }
    const std::size_t start = i;
    while (i < text.size() && isDigit(text[i])) {
        ++i;
    }
    piece.digits = text.substr(start, i - start);
    return piece;
}

int comparePieces(const Piece& a, const Piece& b) {
    if (a.number && b.number) {
        if (a.digits.size() != b.digits.size()) {
            return a.digits.size() < b.digits.size() ? -1 : 1;
        }
        return a.digits.compare(b.digits);
    }
    if (a.key != b.key) {
        return a.key < b.key ? -1 : 1;
    }
    return 0;
}

}  // namespace

int compareNamesForListing(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const int order = comparePieces(nextPiece(a, i), nextPiece(b, j));
        if (order != 0) {
            return order;
        }
    }
    if (i < a.size() || j < b.size()) {
        return i < a.size() ? 1 : -1;  // the shorter name first
    }
    return a.compare(b);
}
