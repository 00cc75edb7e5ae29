/*
 * Delivers the usable lines of a text file; open must succeed first, since it fixes the encoding
 * that each later next call decodes with.
 */
#include "library/text_lines.h"

std::string_view trimmedLine(std::string_view line) {
    // A signed char would make UTF-8 bytes from 0x80 up negative, and they would be trimmed as
    // blanks.
    while (!line.empty() && static_cast<unsigned char>(line.front()) <= 0x20) {
        line.remove_prefix(1);
    }
    while (!line.empty() && static_cast<unsigned char>(line.back()) <= 0x20) {
        line.remove_suffix(1);
    }
    return line;
}

bool TextLines::open(const std::string& path) {
    m_encoding = detectEncoding(path);
    if (!m_reader.open(path)) {
        return false;
    }
    m_reader.skipMark(m_encoding);
    return true;
}

bool TextLines::next(std::string& line) {
    std::string raw;
    while (m_reader.readLine(raw, m_encoding)) {
        const std::string_view trimmed = trimmedLine(raw);
        if (!trimmed.empty()) {
            line.assign(trimmed);
            return true;
        }
    }
    return false;
}
