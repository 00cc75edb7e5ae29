#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

// The MIME types under which desktops know the files the player opens: one
// row per media and playlist extension, with the names the freedesktop
// shared MIME database uses and their common aliases; the own playlist
// type comes from the player's MIME package. Extensions without a type of
// their own (".dat" is any data, some foreign playlist formats have none
// registered) have an empty list.
struct ExtensionMimeTypes {
    std::string_view extension;  // lower case, without the dot
    std::span<const std::string_view> mimeTypes;
};

std::span<const ExtensionMimeTypes> extensionMimeTypes();

// Every type of the table once, in table order: what the desktop entry
// declares and the remote control reports.
std::vector<std::string> playableMimeTypes();
