#pragma once

#include <string>
#include <string_view>

#include "io/file_reader.h"

// The way every line-based playlist and sheet is read: the encoding from the
// byte-order mark (else the ANSI code page), each line trimmed of characters
// up to U+0020 at both ends, empty lines skipped.
class TextLines {
public:
    // False when the file cannot be opened.
    bool open(const std::string& path);
    // The next non-empty trimmed line; false at the end.
    bool next(std::string& line);

private:
    FileReader m_reader;
    TextEncoding m_encoding = TextEncoding::Ansi;
};

std::string_view trimmedLine(std::string_view line);
