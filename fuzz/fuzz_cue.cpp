// CUE sheets from outside: parsing and resolving the audio file (whose stem
// search lists the memory file's folder, which does not exist).
#include "fuzz_target.h"

#include <cstdint>

#include "io/memory_files.h"
#include "library/cue_lookup.h"
#include "library/cue_sheet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ScopedMemoryFile file(data, size, "/nonexistent-fuzz-folder/input.cue");
    const std::optional<CueSheet> sheet = parseCueSheet("/nonexistent-fuzz-folder/input.cue");
    if (!sheet) {
        __builtin_trap();
    }
    for (std::size_t i = 0; i < sheet->tracks.size(); ++i) {
        const CueTrack& track = sheet->tracks[i];
        if (i + 1 < sheet->tracks.size() ? track.end != sheet->tracks[i + 1].start : track.end != 0) {
            __builtin_trap();
        }
    }
    (void)resolveCueAudio("/nonexistent-fuzz-folder/input.cue");
    return 0;
}
