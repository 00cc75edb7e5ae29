#pragma once

#include <string>
#include <string_view>
#include <vector>

// One entry of a file dialog's filter list: a label shown to the user and
// the patterns the dialog applies, exactly as they are written (the dialog
// splits the patterns at ";" and trims the spaces).
struct FileDialogFilter {
    std::string_view label;
    std::string_view patterns;
};

// The name-filter strings of the file dialogs. A filter of the player's
// tables is a label and patterns separated by ";" with stray spaces
// ("*.flac; *.fla;"). The dialog wants "label (p1 p2 ...)": the patterns
// split, trimmed and joined by single spaces in the last parentheses. The
// dialog is told to hide that part, so the user sees the label exactly.

// The patterns of `patterns`, in order, without empty entries or duplicates.
std::vector<std::string> splitDialogPatterns(std::string_view patterns);

// "label (p1 p2 ...)". A filter without any pattern matches every file ("*").
std::string dialogFilterString(std::string_view label, std::string_view patterns);
