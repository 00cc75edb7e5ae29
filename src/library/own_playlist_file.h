#pragma once

#include <string>

class Playlist;

// Lumisto's own playlist file (".lpl"): a UTF-8 XML document whose root
// "lumisto_playlist" names the index of the playing track and holds one empty
// "track" element per item with the attributes path, album, artist, title,
// time, time_begin, time_end, track_number and order, in that order.

// Writes the whole playlist in display order, replacing the file atomically.
// Items without a path are left out. An empty path writes nothing; a file
// that cannot be written is left as it was. Returns whether it was written.
bool savePlaylistFile(const Playlist& playlist, const std::string& path);

// Adds the file's tracks to the playlist, skipping tracks it already holds
// (same path and start), then sets the playing marker to the stored index.
// The position of the first added item; -1 when the document was read but
// nothing was added; -2 when it could not be loaded as XML.
int loadPlaylistFile(Playlist& playlist, const std::string& path);

// A list Lumisto keeps in its playlist folder and writes again later: read
// as loadPlaylistFile reads it, except that a file that exists but does not
// load is set aside ("NAME.lpl.bad-N", io/damaged_file.h) instead of being
// taken as an empty list that the next save would write over it.
int loadKeptPlaylistFile(Playlist& playlist, const std::string& path);
