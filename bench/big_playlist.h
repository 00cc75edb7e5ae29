#pragma once

#include <string>

#include "library/playlist.h"

// The large list the playlist benchmarks share: n tracks of a library with
// 300 artists, twelve tracks to an album, albums in turn, as lists are
// usually made; every track numbered in order.
inline std::string bigPlaylistPath(int i) {
    const int album = i / 12;
    return "/home/user/Music/Artist " + std::to_string(album % 300) + "/Album " + std::to_string(album) + "/" +
           std::to_string(i % 12 + 1) + " Some Title " + std::to_string(i) + ".flac";
}

inline void fillBigPlaylist(Playlist& list, int n) {
    for (int i = 0; i < n; ++i) {
        MediaItem item;
        item.path = bigPlaylistPath(i);
        item.title = "Some Title " + std::to_string(i);
        item.artist = "Artist " + std::to_string(i / 12 % 300);
        item.album = "Album " + std::to_string(i / 12);
        item.time = 200 + static_cast<std::uint32_t>(i % 100);
        item.track_number = i % 20;
        item.order = static_cast<std::uint32_t>(i + 1);
        deriveNames(item);
        list.append(item);
    }
}
