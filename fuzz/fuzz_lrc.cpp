// LRC text from outside (files and downloaded lyrics) through the lyric
// model's parse, then the time model over what it made.
#include "fuzz_target.h"

#include <cstdint>

#include "io/memory_files.h"
#include "lyrics/lyric_model.h"
#include "platform/ansi_codec.h"

namespace {

class Measurer : public LyricTextMeasurer {
public:
    std::int32_t measureText(std::string_view utf8) override { return static_cast<std::int32_t>(utf8.size()); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    setAnsiCodePage("auto");
    ScopedMemoryFile file(data, size, "FUZZ.LRC");
    Measurer measurer;
    LyricModel model(nullptr, &measurer);
    model.parse("FUZZ.LRC");
    model.setTrackLength(240000);
    for (const std::int32_t position : {-1000, 0, 1000, 60000, 239999, 240000}) {
        const int current = model.currentAt(position);
        if (current >= 0) {
            model.lineEnd(current);
        }
    }
    for (const LyricEntry& entry : model.entries()) {
        if (entry.line < 0 || static_cast<std::size_t>(entry.line) >= model.lines().size()) {
            __builtin_trap();  // the model never holds an entry without its line
        }
    }
    model.adjustOffset(3);
    return 0;
}
