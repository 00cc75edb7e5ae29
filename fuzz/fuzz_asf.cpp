// WMA/ASF files from outside through the ASF header walk, with pictures
// asked for ("WM/Picture" values are parsed as the memory file "ASFPIC").
#include "fuzz_target.h"

#include <cstdint>

#include "tag_reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzzTagReader(data, size, "FUZZ.WMA");
}
