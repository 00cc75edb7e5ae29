// Raw AAC files from outside: the frame-header walk that gives their length.
#include "fuzz_target.h"

#include "io/file_reader.h"
#include "io/memory_files.h"
#include "playback/adts_duration.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ScopedMemoryFile file(data, size, "FUZZ.AAC");
    FileReader reader;
    if (reader.open("FUZZ.AAC") && adtsDuration(reader) < 0) {
        __builtin_trap();
    }
    return 0;
}
