/*
 * Draws lyrics as a vertical column around the current line. composePanel blackens the rectangle
 * and hands over to drawPanel, which takes the range of lines from panelLines, draws each under
 * its own clip and blends the edge fades over the result. Lines, positions and the target surface
 * come from the model, whose display state must therefore be up to date beforehand. A completed
 * drawing leaves the surface's clip reset, so a clip set by the caller does not survive it.
 */
#include "ui/lyrics/lyric_panel.h"

#include <algorithm>
#include <cstdio>

#include "toolkit/text.h"
#include "toolkit/theme.h"
#include "ui/lyrics/lyric_text.h"

namespace {

constexpr std::uint32_t kLineFormat = kDtSingleLine | kDtNoPrefix;
constexpr int kBarTail = 180;   // the highlight bar's fade after the line
constexpr int kLabelFade = 30;  // the drag label background's fade-in

std::uint32_t withAlpha(std::uint32_t rgb, std::uint32_t alpha) {
    return (alpha << 24) | (rgb & 0x00FFFFFF);
}

// The bar under the current line and, while dragging, the time under the
// pointer at the line's right end.
void drawCurrentDecoration(CImage32& surface, const CFont& font, const LyricModel& model, int y, bool dragging) {
    const LyricDisplayState& state = model.display();
    const LyricRect& r = state.panelRect;
    const int height = state.lineHeight;
    const std::uint32_t light = theme().backLightColor;
    clipWithin(surface, r.x, r.y, r.width, r.height, r);
    const int w = model.entries()[static_cast<std::size_t>(state.currentEntry)].width + 8;
    surface.GradientFill(r.x, y - 3, w, height - 1, withAlpha(light, 0x50), withAlpha(light, 0x30), false);
    surface.GradientFill(r.x + w, y - 3, kBarTail, height - 1, withAlpha(light, 0x30), withAlpha(light, 0), false);
    if (!dragging) {
        return;
    }
    const std::string label = dragTimeText(state.lastPosition);
    // The 20 extra pixels are room around the label, whose dark background hides the lyric text
    // beneath it.
    const int t = MeasureText(font, label).width + 20;
    const int right = r.x + r.width;
    surface.GradientFill(right - t - kLabelFade, y - 3, kLabelFade, height - 1, 0x00000000, 0xA0000000, false);
    surface.GradientFill(right - t, y - 3, t, height - 1, 0xA0000000, 0xFF000000, false);
    clipWithin(surface, r.x, y, r.width - 4, height, r);
    surface.SetPen(kPanelCurrentColour);
    DrawText(surface, font, label, r.x, y, r.width - 5, height - 1, kLineFormat | kDtRight);
}

}  // namespace

PanelLines panelLines(const LyricModel& model) {
    const LyricDisplayState& state = model.display();
    const LyricRect& r = state.panelRect;
    const int height = state.lineHeight;
    // Guards the divisions below; the default range has last < first, so a loop over it does not
    // run.
    if (height <= 0) {
        return {};
    }
    const int count = static_cast<int>(model.entries().size());
    const int c = state.currentEntry;
    const int centre = (r.height >> 1) - 4 + state.animationOffset;
    PanelLines shown;
    shown.first = std::max(0, c - centre / height);
    shown.last = std::min(count - 1, (r.height - centre - 1) / height + c);
    shown.top = centre - (c - shown.first) * height + r.y;
    return shown;
}

void drawPanel(const LyricModel& model, bool dragging) {
    const LyricDisplayState& state = model.display();
    CImage32* surface = state.panelSurface;
    const CFont* font = theme().mainFont;
    if (surface == nullptr || surface->empty() || model.entries().empty() || font == nullptr || !font->created() ||
        state.lineHeight <= 0) {
        return;
    }
    const LyricRect& r = state.panelRect;
    const int height = state.lineHeight;
    const int c = state.currentEntry;
    const PanelLines shown = panelLines(model);
    const int sung = sungWidth(model);
    int y = shown.top;
    for (int i = shown.first; i <= shown.last; ++i, y += height) {
        const LyricEntry& entry = model.entries()[static_cast<std::size_t>(i)];
        const std::string& text = model.lines()[static_cast<std::size_t>(entry.line)];
        // The layout rectangle is the line's clip with its last column and
        // row left free, as text drawn in a clip is laid out.
        clipWithin(*surface, r.x + 4, y, r.width - 4, height, r);
        // Before the first line c is -1 and matches no i, so there is neither word colouring nor a
        // bar.
        if (i == c) {
            drawSungText(*surface, *font, text, r.x + 4, y, r.width - 5, height - 1, kLineFormat, sung,
                         kPanelCurrentColour, kPanelOtherColour);
            // Comes after the text because the bar and the label's background blend over it.
            drawCurrentDecoration(*surface, *font, model, y, dragging);
        } else {
            surface->SetPen(kPanelOtherColour);
            DrawText(*surface, *font, text, r.x + 4, y, r.width - 5, height - 1, kLineFormat);
        }
    }
    clipWithin(*surface, r.x, r.y, r.width, r.height, r);
    // A panel 200 high gets fades of 80 at top and bottom, leaving the middle 40 pixels, around
    // the current line, at full brightness.
    const int fade = (r.height >> 1) - 20;
    surface->GradientFill(r.x, r.y, r.width, fade, 0xFF000000, 0x00000000, true);
    surface->GradientFill(r.x, r.y + r.height - fade, r.width, fade, 0x00000000, 0xFF000000, true);
    surface->resetClip();
}

void composePanel(const LyricModel& model, bool dragging) {
    const LyricDisplayState& state = model.display();
    CImage32* surface = state.panelSurface;
    if (surface == nullptr || surface->empty()) {
        return;
    }
    const LyricRect& r = state.panelRect;
    // The clip confines the fill to the panel, leaving the rest of the surface as it was.
    clipWithin(*surface, r.x, r.y, r.width, r.height, r);
    surface->Fill(0xFF000000);
    surface->resetClip();
    drawPanel(model, dragging);
}

std::string dragTimeText(std::int32_t ms) {
    // Negative times show as zero. 75250 gives "1:15.250" and 3723004 gives "1:02:03.004".
    const std::int64_t total = std::max<std::int64_t>(ms, 0);
    const auto milliseconds = static_cast<int>(total % 1000);
    const std::int64_t seconds = total / 1000;
    char text[48];
    if (seconds < 60) {
        std::snprintf(text, sizeof text, "0:%02d.%03d", static_cast<int>(seconds), milliseconds);
    } else if (seconds < 3600) {
        std::snprintf(text, sizeof text, "%d:%02d.%03d", static_cast<int>(seconds / 60), static_cast<int>(seconds % 60),
                      milliseconds);
    } else {
        std::snprintf(text, sizeof text, "%lld:%02d:%02d.%03d", static_cast<long long>(seconds / 3600),
                      static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60), milliseconds);
    }
    return text;
}
