#pragma once

#include <string>

#include "library/playlist.h"

// The large list the playlist benchmarks share: n tracks of a library with
// 300 artists and 37 album names, every track numbered in order.
inline void fillBigPlaylist(Playlist& list, int n) {
    for (int i = 0; i < n; ++i) {
        MediaItem item;
        item.path = "/home/user/Music/Artist " + std::to_string(i % 300) + "/Album " + std::to_string(i % 37) + "/" +
                    std::to_string(i) + " Some Title.flac";
        item.title = "Some Title " + std::to_string(i);
        item.artist = "Artist " + std::to_string(i % 300);
        item.album = "Album " + std::to_string(i % 37);
        item.time = 200 + static_cast<std::uint32_t>(i % 100);
        item.track_number = i % 20;
        item.order = static_cast<std::uint32_t>(i + 1);
        deriveNames(item);
        list.append(item);
    }
}
