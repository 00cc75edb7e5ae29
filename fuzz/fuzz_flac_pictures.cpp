// FLAC files from outside through the picture-block walk: every picture
// handed over must lie inside the file.
#include "fuzz_target.h"

#include <cstdint>

#include "library/media_item.h"
#include "tag_reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzzTagReader(data, size, "FUZZ.FLAC", 0);
}
