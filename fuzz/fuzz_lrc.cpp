// LRC text from outside (files and downloaded lyrics) through the lyric
// model's parse, then the time model and the displays' update rules over
// what it made, word times included; the order of the entries against the
// exchange procedure itself.
#include "fuzz_target.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "io/memory_files.h"
#include "lyrics/lyric_display.h"
#include "lyrics/lyric_model.h"
#include "platform/ansi_codec.h"

namespace {

class Measurer : public LyricTextMeasurer {
public:
    std::int32_t measureText(std::string_view utf8) override { return static_cast<std::int32_t>(utf8.size()); }
};

// Word offsets lie inside their line, in order, with times that never go
// backwards; the model never holds an entry without its line.
void checkInvariants(const LyricModel& model) {
    if (model.words().size() != model.lines().size()) {
        __builtin_trap();
    }
    for (std::size_t line = 0; line < model.words().size(); ++line) {
        std::int32_t begin = 0;
        std::int32_t time = INT32_MIN;
        for (const LyricWord& word : model.words()[line]) {
            if (word.begin < begin || static_cast<std::size_t>(word.begin) > model.lines()[line].size() ||
                word.time < time) {
                __builtin_trap();
            }
            begin = word.begin;
            time = word.time;
        }
    }
    for (const LyricEntry& entry : model.entries()) {
        if (entry.line < 0 || static_cast<std::size_t>(entry.line) >= model.lines().size()) {
            __builtin_trap();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    setAnsiCodePage("auto");
    ScopedMemoryFile file(data, size, "FUZZ.LRC");
    Measurer measurer;
    LyricModel model(nullptr, &measurer);
    model.parse("FUZZ.LRC");
    model.setTrackLength(240000);
    checkInvariants(model);
    for (const std::int32_t position : {-1000, 0, 1000, 60000, 239999, 240000}) {
        const int current = model.currentAt(position);
        if (current >= 0) {
            model.lineEnd(current);
        }
        updatePanel(model, position);
        updateStrip(model, position * 5);
        dragPanel(model, position / 100);
        const int shown = model.display().currentEntry;
        if (shown >= static_cast<int>(model.entries().size())) {
            __builtin_trap();
        }
        const int sung = sungWidth(model);
        if (sung < -1 || (shown >= 0 && sung > model.entries()[static_cast<std::size_t>(shown)].width - 16)) {
            __builtin_trap();  // the sung part lies inside the line
        }
    }
    const std::vector<LyricEntry>& entries = model.entries();
    if (entries.size() > kMaxLyricEntries) {
        __builtin_trap();  // one lyric holds at most this many
    }
    for (std::size_t i = 1; i < entries.size(); ++i) {
        if (entries[i - 1].time > entries[i].time) {
            __builtin_trap();
        }
    }
    // The fast sort gives the exchange procedure's order, entry for entry.
    // (Small ones only: the reference is quadratic and instrumented.)
    if (entries.size() <= 400) {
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
    updatePanel(model, INT32_MAX);
    return 0;
}
