// Equaliser preset files from outside, through the XML service: whatever
// they hold, a row read from them and written back reads back the same
// (every value finite, nothing beyond the 32-bit limits).
#include "fuzz_target.h"

#include <cmath>
#include <cstdint>
#include <string_view>

#include "playback/equalizer_presets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const EqualizerFileValues read =
        parseEqualizerDocument(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!read.root) {
        for (const auto& value : read.values) {
            if (value) {
                __builtin_trap();  // values only come from a preset file
            }
        }
        return 0;
    }
    EqualizerRow row{};
    read.applyTo(row);
    for (const float v : row) {
        if (!std::isfinite(v) || std::fabs(v) > 21474837.0f) {
            __builtin_trap();
        }
        const int position = equalizerPosition(v);
        if (position < 0 || position > kEqualizerMaxPosition) {
            __builtin_trap();
        }
    }
    const EqualizerFileValues again = parseEqualizerDocument(formatEqualizerDocument(row));
    if (!again.root) {
        __builtin_trap();
    }
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (!again.values[i] || std::fabs(*again.values[i] - row[i]) > std::fabs(row[i]) * 1e-6f + 0.006f) {
            __builtin_trap();
        }
    }
    return 0;
}
