// LRC text from outside (files and downloaded lyrics) through the lyric
// model's parse, then the time model over what it made; the order of the
// entries against the exchange procedure itself.
#include "fuzz_target.h"

#include <cstdint>
#include <utility>
#include <vector>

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
    const std::vector<LyricEntry>& entries = model.entries();
    if (entries.size() > kMaxLyricEntries) {
        __builtin_trap();  // one lyric holds at most this many
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const LyricEntry& entry = entries[i];
        if (entry.line < 0 || static_cast<std::size_t>(entry.line) >= model.lines().size()) {
            __builtin_trap();  // the model never holds an entry without its line
        }
        if (i > 0 && entries[i - 1].time > entry.time) {
            __builtin_trap();
        }
    }
    // The fast sort gives the exchange procedure's order, entry for entry.
    if (entries.size() <= 3000) {
        std::vector<LyricEntry> shuffled = entries;
        for (std::size_t i = 0; i < shuffled.size(); ++i) {
            std::swap(shuffled[i], shuffled[(i * 7919 + size) % shuffled.size()]);
        }
        std::vector<LyricEntry> reference = shuffled;
        for (std::size_t n = 0; n + 1 < reference.size(); ++n) {
            for (std::size_t i = n + 1; i < reference.size(); ++i) {
                if (reference[i].time < reference[n].time) {
                    std::swap(reference[n], reference[i]);
                }
            }
        }
        sortLyricEntries(shuffled);
        for (std::size_t i = 0; i < shuffled.size(); ++i) {
            if (shuffled[i].line != reference[i].line || shuffled[i].width != reference[i].width) {
                __builtin_trap();
            }
        }
    }
    model.adjustOffset(3);
    return 0;
}
