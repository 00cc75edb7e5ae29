// "LUMISTO.CFG" from outside (another program's, a damaged one): loaded into
// the settings, with every value in its range or left at its default.
#include "fuzz_target.h"

#include <cstdint>

#include "app/configuration.h"
#include "io/memory_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A memory file: nothing on disk is read, set aside or written.
    ScopedMemoryFile file(data, size, "/fuzz/LUMISTO.CFG");
    Settings s;
    loadConfiguration(s, "/fuzz/LUMISTO.CFG");
    if (s.volume < 0 || s.volume > 100) {
        __builtin_trap();
    }
    return 0;
}
