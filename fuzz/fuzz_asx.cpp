// ASX playlists, read line by line from outside: every entry handed on must be whole text, and the reader must end.
#include "fuzz_target.h"
#include "playlist_reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzzPlaylistReader(data, size, "/fuzz/input.asx", readAsxPlaylist);
}
