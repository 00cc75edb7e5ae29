// Lumisto's own playlist files from outside, through the XML service: what
// is loaded must be a consistent list without duplicate tracks.
#include "fuzz_target.h"

#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "io/memory_files.h"
#include "library/own_playlist_file.h"
#include "library/playlist.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ScopedMemoryFile file(data, size, "/fuzz/input.lpl");
    Playlist list;
    const int result = loadPlaylistFile(list, "/fuzz/input.lpl");
    if (result < -2 || result >= list.count()) {
        __builtin_trap();
    }
    std::set<std::pair<std::string, std::int32_t>> seen;
    for (int p = 0; p < list.count(); ++p) {
        const MediaItem& item = list.itemAt(p);
        if (item.path.empty() || !seen.emplace(item.path, item.time_begin).second) {
            __builtin_trap();
        }
    }
    if (list.playingPosition() >= list.count()) {
        __builtin_trap();
    }
    return 0;
}
