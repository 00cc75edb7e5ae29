#include "lyrics/lrc_parser.h"

#include <utility>

namespace {

constexpr std::size_t kNone = std::string_view::npos;

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (lowerAscii(text[i]) != prefix[i]) {
            return false;
        }
    }
    return true;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Removes leading and trailing characters up to U+0020 (in UTF-8 these are
// exactly the bytes up to 0x20).
std::string trimmed(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= 0x20) {
        ++begin;
    }
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 0x20) {
        --end;
    }
    return std::string(text.substr(begin, end - begin));
}

// "+" and "-" set the sign (the last one wins), digits accumulate, anything
// else is skipped. The value wraps like a 32-bit register.
std::int32_t offsetValue(std::string_view text) {
    std::uint32_t value = 0;
    bool negative = false;
    for (const char c : text) {
        if (c == '+') {
            negative = false;
        } else if (c == '-') {
            negative = true;
        } else if (isDigit(c)) {
            value = value * 10 + static_cast<std::uint32_t>(c - '0');
        }
    }
    return static_cast<std::int32_t>(negative ? 0u - value : value);
}

// A time tag "m:s.fff": ":" switches to seconds, "." to the fraction, whose
// first three digits count 100, 10 and 1 ms and later ones nothing. Any other
// character makes it no time tag. Arithmetic wraps like 32-bit registers.
std::optional<std::int32_t> timeValue(std::string_view text) {
    std::uint32_t fields[3] = {0, 0, 0};  // minutes, seconds, fraction in ms
    int current = 0;
    std::uint32_t weight = 100;
    for (const char c : text) {
        if (c == ':') {
            current = 1;
        } else if (c == '.') {
            current = 2;
        } else if (isDigit(c)) {
            const auto digit = static_cast<std::uint32_t>(c - '0');
            if (current == 2) {
                fields[2] += digit * weight;
                weight /= 10;
            } else {
                fields[current] = fields[current] * 10 + digit;
            }
        } else {
            return std::nullopt;
        }
    }
    return static_cast<std::int32_t>(fields[0] * 60000u + fields[1] * 1000u + fields[2]);
}

}  // namespace

void parseLrcLine(std::string_view line, LrcDocument& document) {
    std::size_t openStart = kNone;  // first character of the open tag
    std::size_t lastClose = kNone;  // the "]" of the last closed tag
    bool hasTimeTag = false;
    std::vector<std::size_t> terminators;  // brackets the scan treated as tag syntax
    const std::int32_t lineIndex = static_cast<std::int32_t>(document.lines.size());

    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '[') {
            terminators.push_back(i);
            openStart = i + 1;
            continue;
        }
        if (line[i] != ']' || openStart == kNone) {
            continue;
        }
        terminators.push_back(i);
        lastClose = i;
        const std::string_view content = line.substr(openStart, i - openStart);
        openStart = kNone;
        if (content == ":") {
            break;
        }
        if (startsWithNoCase(content, "ar:")) {
            document.artist = trimmed(content.substr(3));
        } else if (startsWithNoCase(content, "ti:")) {
            document.title = trimmed(content.substr(3));
        } else if (startsWithNoCase(content, "al:")) {
            document.album = trimmed(content.substr(3));
        } else if (startsWithNoCase(content, "by:")) {
            document.editor = trimmed(content.substr(3));
        } else if (startsWithNoCase(content, "offset:")) {
            document.offset = offsetValue(content.substr(7));
        } else if (!content.empty() && isDigit(content[0])) {
            if (const auto time = timeValue(content)) {
                document.entries.push_back({*time, lineIndex, 0});
                hasTimeTag = true;
            }
        }
    }
    if (!hasTimeTag) {
        return;
    }
    // The text runs from the last closed tag to the next bracket the scan
    // treated as syntax (an unclosed "[" after it), or to the end of the line.
    const std::size_t textStart = lastClose + 1;
    std::size_t textEnd = line.size();
    for (const std::size_t t : terminators) {
        if (t > lastClose) {
            textEnd = t;
            break;
        }
    }
    document.lines.emplace_back(line.substr(textStart, textEnd - textStart));
}

void sortLyricEntries(std::vector<LyricEntry>& entries) {
    for (std::size_t n = 0; n + 1 < entries.size(); ++n) {
        for (std::size_t i = n + 1; i < entries.size(); ++i) {
            if (entries[i].time < entries[n].time) {
                std::swap(entries[n], entries[i]);
            }
        }
    }
}

LrcDocument parseLrc(FileReader& reader, TextEncoding encoding) {
    LrcDocument document;
    std::string line;
    while (reader.readLine(line, encoding)) {
        parseLrcLine(line, document);
    }
    sortLyricEntries(document.entries);
    return document;
}
