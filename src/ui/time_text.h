#pragma once

#include <string>

#include "toolkit/image.h"

// The time read-out of the main window and the mini bar, drawn with the
// digit strip of the control sheet (7 high).

// The time text for the slider (0.2-s units): elapsed, or remaining with a
// leading "-"; "0:%02d" below a minute, "%d:%02d" below an hour, else
// "%d:%02d:%02d".
std::string timeText(int sliderPosition, int sliderMaximum, bool remaining);
// Width in pixels of a time text drawn with the digit strip.
int timeTextWidth(const std::string& text);
// The piece of the digit strip for one character; false for a character it
// does not hold.
bool timeGlyph(char c, ImageRect& piece);
// Draws `text` from `right` (exclusive) leftwards at `top` with the digit
// strip `digits`; `bright` adds the strip over itself (the hover look), and
// `opacity` below 255 fades it.
void drawTimeText(CImage32& canvas, CImage32& digits, const std::string& text, int right, int top, bool bright,
                  int opacity = 255);
