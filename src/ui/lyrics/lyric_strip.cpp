/*
 * Draws lyric lines end to end along one row. Starting from the current line's place, it adds up
 * widths to the right and then to the left until an edge is reached, and draws just that range.
 * The leftward walk leaves x at the first drawn line's left edge, and the drawing loop carries on
 * from there.
 */
#include "ui/lyrics/lyric_strip.h"

#include "toolkit/text.h"
#include "toolkit/theme.h"
#include "ui/lyrics/lyric_text.h"

int stripReferenceX(const LyricModel& model) {
    const LyricDisplayState& state = model.display();
    // A strip 400 wide puts the line at 1200 >> 3 = 150; with 30 pixels passed it stands at 120.
    return ((state.stripRect.width * 3) >> 3) - state.animationOffset;
}

void drawStrip(const LyricModel& model) {
    const LyricDisplayState& state = model.display();
    CImage32* surface = state.stripSurface;
    const CFont* font = theme().mainFont;
    if (surface == nullptr || surface->empty() || model.entries().empty() || font == nullptr || !font->created()) {
        return;
    }
    const std::vector<LyricEntry>& entries = model.entries();
    const int count = static_cast<int>(entries.size());
    const int width = state.stripRect.width;
    const int c = state.currentEntry;
    // A stale index (lyrics reloaded since the last update) is no line.
    const int anchor = c >= 0 && c < count ? c : 0;
    const long long reference = stripReferenceX(model);

    // 64 bits: a few long lines already sum beyond what a strip needs, and
    // the running edges must not wrap on the way.
    int last = count - 1;
    long long edge = reference;
    for (int i = anchor; i < count; ++i) {
        edge += entries[static_cast<std::size_t>(i)].width;
        if (edge >= width) {
            last = i;
            break;
        }
    }
    int first = 0;
    long long x = reference;
    for (int i = anchor - 1; i >= 0; --i) {
        // From 150, earlier lines of 100 and 90 give 50 and then -40, so the second one back is
        // the first drawn. If no line crosses the edge, first stays 0.
        x -= entries[static_cast<std::size_t>(i)].width;
        if (x < 0) {
            first = i;
            break;
        }
    }
    const int sung = sungWidth(model);
    for (int i = first; i <= last; ++i) {
        const LyricEntry& entry = entries[static_cast<std::size_t>(i)];
        const std::string& text = model.lines()[static_cast<std::size_t>(entry.line)];
        surface->resetClip();
        const int left = static_cast<int>(x);
        if (i == c) {
            drawSungText(*surface, *font, text, left, kStripTextTop, entry.width + 4, state.stripRect.height,
                         kDtSingleLine | kDtNoPrefix, sung, kStripCurrentColour, kStripOtherColour);
        } else {
            surface->SetPen(kStripOtherColour);
            DrawText(*surface, *font, text, left, kStripTextTop, entry.width + 4, state.stripRect.height,
                     kDtSingleLine | kDtNoPrefix);
        }
        x += entry.width;
    }
    surface->resetClip();
}
