#pragma once

#include <span>

#include "platform/file_dialog_filter.h"

// The filter lists of the file dialogs that add media files and playlist
// files.

std::span<const FileDialogFilter> mediaFileFilters();
std::span<const FileDialogFilter> playlistFileFilters();
