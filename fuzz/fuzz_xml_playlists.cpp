// WPL, TTPL and XSPF playlists from outside: the same bytes read as all three.
#include "fuzz_target.h"

#include <cstdint>
#include <string>

#include "io/memory_files.h"
#include "library/playlist_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ScopedMemoryFile file(data, size, "/fuzz/input.xml");
    // The sink's answer depends on the input, -1 for an empty path and 0 otherwise, so a reader
    // meets both answers.
    const PlaylistEntrySink add = [](const std::string& path, const std::optional<std::string>&, std::uint32_t) {
        return path.empty() ? -1 : 0;
    };
    for (const auto reader : {readWplPlaylist, readTtplPlaylist}) {
        const int result = reader("/fuzz/input.xml", add);
        // Only -2, -1 and 0 pass; a result of 1 or -3 traps.
        if (result < -2 || result > 0) {
            __builtin_trap();
        }
    }
    // XSPF is called apart from the loop because its callback takes a whole track.
    const int xspf =
        readXspfPlaylist("/fuzz/input.xml", [](const XspfTrack& track) { return track.location.empty() ? -1 : 0; });
    if (xspf < -2 || xspf > 0) {
        __builtin_trap();
    }
    return 0;
}
