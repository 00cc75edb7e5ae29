#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

class FolderEntries;

// The names of the pictures beside a media file that the cover set looks
// for, in the order it tries them (the first that loads is taken):
// "folder.jpg", "folder.gif", "folder.bmp", then "cover", "front", "album"
// and "Folder", each with ".jpg", ".jpeg" and ".png". A name equal to an
// earlier one regardless of ASCII case is left out ("Folder.jpg"), since
// every name is matched regardless of case.
std::span<const std::string_view> coverPictureNames();

// The files of `folder` (with its trailing "/") that the names find, in the
// same order: each name as formed when it can be opened, else the folder's
// entry that matches it regardless of ASCII case. `listing` is the folder's
// listing when the caller has it (otherwise the folder is listed once, and
// only when a name is not found as formed).
std::vector<std::string> coverPictureFiles(const std::string& folder, const FolderEntries* listing = nullptr);
