// MP3 files from outside through the ID3 version 1, APE and ID3 version 2
// (2.2, 2.3, 2.4) readers, with pictures asked for, and once more with
// lyrics asked for too.
#include "fuzz_target.h"

#include <cstdint>

#include "library/media_item.h"
#include "tag_reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzzTagReader(data, size, "FUZZ.MP3");
}
