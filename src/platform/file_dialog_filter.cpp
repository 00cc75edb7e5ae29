/*
 * Turns a label and a loosely written pattern list into the name filter text of a file dialog.
 * dialogFilterString() relies on splitDialogPatterns() for clean, unique patterns.
 */
#include "platform/file_dialog_filter.h"

#include <algorithm>

std::vector<std::string> splitDialogPatterns(std::string_view patterns) {
    // The dialog's own syntax separates patterns by spaces, so a space is a
    // separator here as much as ";".
    constexpr std::string_view kSeparators = "; \t";
    std::vector<std::string> result;
    std::size_t start = patterns.find_first_not_of(kSeparators);
    while (start != std::string_view::npos) {
        std::size_t end = patterns.find_first_of(kSeparators, start);
        if (end == std::string_view::npos) {
            end = patterns.size();
        }
        const std::string_view piece = patterns.substr(start, end - start);
        // Compared exactly, so "*.MP3" and "*.mp3" both stay.
        if (std::find(result.begin(), result.end(), piece) == result.end()) {
            result.emplace_back(piece);
        }
        // After the last piece only separators or nothing remain, which gives npos and ends the
        // loop: "*.flac; *.fla;" yields two patterns.
        start = patterns.find_first_not_of(kSeparators, end);
    }
    return result;
}

std::string dialogFilterString(std::string_view label, std::string_view patterns) {
    const std::vector<std::string> list = splitDialogPatterns(patterns);
    std::string result(label);
    result += " (";
    if (list.empty()) {
        result += '*';
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) {
            result += ' ';
        }
        result += list[i];
    }
    result += ')';
    return result;
}
