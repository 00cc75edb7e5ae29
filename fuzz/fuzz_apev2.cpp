// APE tags at the end of a file from outside, read with pictures and lyrics asked for.
#include "fuzz_target.h"
#include "tag_reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzzTagReader(data, size, "FUZZ.APE");
}
