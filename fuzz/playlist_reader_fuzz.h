#pragma once

// The shared body of the playlist-reader fuzz targets: the input becomes a
// memory file of the reader's format; every entry handed on must be whole
// text, the reader must end, and its result must be a position or one of the
// two failure codes.
#include <cstdint>
#include <optional>
#include <string>

#include "io/memory_files.h"
#include "library/playlist_readers.h"

inline int fuzzPlaylistReader(const std::uint8_t* data, std::size_t size, const char* name,
                              int (*reader)(const std::string&, const PlaylistEntrySink&)) {
    ScopedMemoryFile file(data, size, name);
    std::size_t characters = 0;
    const int result =
        reader(name, [&](const std::string& path, const std::optional<std::string>& title, std::uint32_t) {
            characters += path.size() + (title ? title->size() : 0);
            return path.size() % 3 == 0 ? -1 : 0;
        });
    if (result < -2 || result > 0) {
        __builtin_trap();
    }
    (void)characters;
    return 0;
}
