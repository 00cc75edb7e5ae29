#pragma once

#include <cstdint>

#include "toolkit/image.h"

// The glyphs the toolkit builds at start-up instead of loading images. Each
// is drawn with alpha into a cleared image, at a larger size where it is
// antialiased by halving. `buttonHeight` is the system-button height.

void BuildMinimizeIcon(CImage32& image, int buttonHeight, std::uint32_t colour);
void BuildMaximizeIcon(CImage32& image, int buttonHeight, std::uint32_t colour);
void BuildCloseIcon(CImage32& image, int buttonHeight, std::uint32_t colour);
// Arrows of side 8 x arrowSize - 88 drawn at 8 times their size and halved
// three times.
void BuildUpArrow(CImage32& image, int arrowSize, std::uint32_t colour);
void BuildDownArrow(CImage32& image, int arrowSize, std::uint32_t colour);
