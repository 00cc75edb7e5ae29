#pragma once

#include <string>

class Playlist;

// Writes the playlist in display order as an XSPF file, replacing the file
// atomically: one track per item with a path, its "location" a file URL
// (other URLs and foreign paths as they are), then "title", "creator" and
// "album" when the item has them and "duration" in milliseconds when its
// length is known. XSPF has no start offsets, so of the CUE tracks of one
// file only the first is written (reading the list back finds the sheet
// again). Returns whether the file was written.
bool saveXspfPlaylist(const Playlist& playlist, const std::string& path);

// "Save as": an XSPF file when the name ends in ".xspf" (any letter case),
// Lumisto's own format otherwise.
bool savePlaylistAs(const Playlist& playlist, const std::string& path);
