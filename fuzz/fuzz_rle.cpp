#include "fuzz_target.h"
#include "toolkit/rle_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CImage32 image;
    if (decodeRle({data, size}, image)) {
        // Every pixel is written or zero: reading them all must be defined.
        volatile std::uint32_t sum = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                sum = sum + image.Row(y)[x];
            }
        }
    }
    return 0;
}
