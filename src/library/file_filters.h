#pragma once

#include <vector>

#include "platform/file_dialog_filter.h"

// The filter lists of the file dialogs that add media files and playlist
// files, labelled in the user's language.

std::vector<FileDialogFilter> mediaFileFilters();
std::vector<FileDialogFilter> playlistFileFilters();
