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
    std::size_t i = 0;
    while (i < bytes.size()) {
        char32_t c = 0;
        std::size_t length = utf8SequenceAt(bytes, i, c);
        if (length > 0 && isXmlCharacter(c) && !(escapeTheEscapes && isEscape(c))) {
            out.append(bytes.substr(i, length));
            i += length;
            continue;
        }
        // Byte by byte: an invalid sequence may hide the start of a valid
        // character in its second byte.
        length = length > 0 ? length : 1;
        for (std::size_t k = 0; k < length; ++k) {
            appendUtf8(out, kEscapeBase + static_cast<unsigned char>(bytes[i + k]));
        }
        i += length;
    }
    return out;
}

}  // namespace

std::string xmlSafeText(std::string_view bytes) {
    return escaped(bytes, false);
}

std::string exactTextForm(std::string_view bytes) {
    return escaped(bytes, true);
}

std::string bytesFromExactText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t c = 0;
        const std::size_t length = utf8SequenceAt(text, i, c);
        if (length > 0 && isEscape(c)) {
            out.push_back(static_cast<char>(c - kEscapeBase));
            i += length;
        } else {
            const std::size_t taken = length > 0 ? length : 1;
            out.append(text.substr(i, taken));
            i += taken;
        }
    }
    return out;
}
