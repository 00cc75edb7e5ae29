// PLS playlists from outside: every entry handed on must be whole text, and the
// reader must end.
#include "fuzz_target.h"

#include <cstdint>
#include <string>

#include "io/memory_files.h"
#include "library/playlist_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ScopedMemoryFile file(data, size, "/fuzz/input.pls");
    std::size_t characters = 0;
    const int result = readPlsPlaylist(
        "/fuzz/input.pls", [&](const std::string& path, const std::optional<std::string>& title, std::uint32_t) {
            characters += path.size() + (title ? title->size() : 0);
            return path.size() % 3 == 0 ? -1 : 0;
        });
    if (result < -2 || result > 0) {
        __builtin_trap();
    }
    (void)characters;
    return 0;
}
