#pragma once

#include <cstdint>

#include "lyrics/lyric_display.h"

// Drawing of the lyric strip into the mini bar's strip surface
// (setStripSurface): the current line's left edge sits at 3/8 of the strip
// less the pixels already passed, with as many lines before and after it as
// reach the strip's edges. The mini bar clears the surface before and fades
// its edges after. Text is in the theme's main font. User-interface thread
// only.

inline constexpr std::uint32_t kStripCurrentColour = 0xFFFFFFFF;
inline constexpr std::uint32_t kStripOtherColour = 0xFFA0A0A0;
// The strip's text row.
inline constexpr int kStripTextTop = 5;

// Nothing without a surface, entries or a main font.
void drawStrip(const LyricModel& model);

// The left edge of the line in the current line's place (line 0 before the
// first line): (width x 3 >> 3) - animation.
int stripReferenceX(const LyricModel& model);
