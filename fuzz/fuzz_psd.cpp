/*
 * Decodes the input as a PSD picture and, on success, reads each pixel; the volatile sum keeps
 * those reads from being optimised away.
 */
#include "fuzz_target.h"
#include "toolkit/psd_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CImage32 image;
    if (decodePsd({data, size}, image)) {
        volatile std::uint32_t sum = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                sum = sum + image.Row(y)[x];
            }
        }
    }
    return 0;
}
