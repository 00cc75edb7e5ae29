#include "fuzz_target.h"
#include "toolkit/picture_probe.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto probed = probePngSize({data, size});
    if (probed) {
        // The size a loader would decode at always fits the image limit.
        const PictureSize fitted = fitPictureSize(*probed);
        if (fitted.width > 0 && fitted.height > 0 && static_cast<long long>(fitted.width) * fitted.height > 0x400000) {
            __builtin_trap();
        }
    }
    return 0;
}
