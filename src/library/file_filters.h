#pragma once

#include <span>
#include <string_view>

// The filter lists of the file dialogs that add media files and playlist
// files: a label shown to the user and the patterns the dialog applies,
// exactly as they are written (the dialog splits the patterns at ";" and
// trims the spaces).
struct FileDialogFilter {
    std::string_view label;
    std::string_view patterns;
};

std::span<const FileDialogFilter> mediaFileFilters();
std::span<const FileDialogFilter> playlistFileFilters();
