#include "app/terminal_text.h"

#include "io/unicode.h"

std::string terminalText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t c = 0;
        const std::size_t length = utf8SequenceAt(text, i, c);
        if (length == 0) {
            out.push_back('?');
            ++i;
            continue;
        }
        const bool control = (c < 0x20 && c != '\t') || (c >= 0x7F && c <= 0x9F);
        if (control) {
            out.push_back('?');
        } else {
            out.append(text.substr(i, length));
        }
        i += length;
    }
    return out;
}
