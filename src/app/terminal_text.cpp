/*
 * Copies the text piece by piece as UTF-8 decoding splits it, replacing each control character or
 * undecodable piece with a single question mark.
 */
#include "app/terminal_text.h"

#include "io/unicode.h"

std::string terminalText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    forEachUtf8(text, [&](std::string_view piece, std::optional<char32_t> c) {
        const bool control = c && ((*c < 0x20 && *c != '\t') || (*c >= 0x7F && *c <= 0x9F));
        if (!c || control) {
            out.push_back('?');
        } else {
            out.append(piece);
        }
    });
    return out;
}
