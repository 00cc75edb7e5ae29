#pragma once

#include <cstdint>
#include <string>

#include "lyrics/lyric_display.h"

// Drawing of the lyric panel into the surface and rectangle the video
// window gave it (setPanelSurface): the lines around the current one, the
// current line with its word colouring and the highlight bar in the skin's
// back-light colour, the drag time while dragging, and the top and bottom
// fades. Only the visible lines are drawn, and nothing outside the panel
// rectangle, so a host may present that rectangle alone. Text is in the
// theme's main font. User-interface thread only.

inline constexpr std::uint32_t kPanelCurrentColour = 0xFFC0C0C0;
inline constexpr std::uint32_t kPanelOtherColour = 0xFF606060;

// The lines the panel shows: first .. last (none when first > last), the
// first one's text at y = top. The current line rests at (height >> 1) - 4
// below the panel's top, lower by the animation; before the first line,
// line 0 stands one line below that.
struct PanelLines {
    int first = 0;
    int last = -1;
    int top = 0;
};
PanelLines panelLines(const LyricModel& model);

// Draws over what the surface holds (the bar and the fades blend). Nothing
// without a surface, entries or a main font.
void drawPanel(const LyricModel& model, bool dragging);

// What the video window does before drawPanel: the panel rectangle cleared
// to opaque black, then drawPanel.
void composePanel(const LyricModel& model, bool dragging);

// The drag time label: "0:%02d.%03d" below a minute, "%d:%02d.%03d" below an
// hour, else "%d:%02d:%02d.%03d" (milliseconds in).
std::string dragTimeText(std::int32_t ms);
