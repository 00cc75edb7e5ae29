#pragma once

#include <cstdint>
#include <string>

#include "lyrics/lyric_model.h"
#include "toolkit/image.h"

// The lyric offset read-out near the top right of the video window: the
// offset as seconds with three decimals in the skin's time digits on a
// black box, where the mouse wheel shifts the lyric timing. Geometry in the
// window's client coordinates; `contentRight` is the x just right of the
// window's content. User-interface thread only.

inline constexpr int kIndicatorTop = 30;
inline constexpr int kIndicatorRightMargin = 20;  // from the content's right edge to the box's
inline constexpr int kIndicatorAdvance = 7;       // pixels per character
inline constexpr int kIndicatorGlyphWidth = 6;    // cells of the digit strip
inline constexpr int kIndicatorGlyphHeight = 7;
inline constexpr int kIndicatorHoverOpacity = 192;

// "%.3f" of offset x 0.001, formed from the integer (exact for every value).
std::string offsetText(std::int32_t offset);

// The black box: 7 pixels per character, at y = 30, its right edge 20
// pixels left of `contentRight`. |offset| is taken in 64 bits, so the
// lowest offset is as wide as its text.
ImageRect offsetIndicatorBox(std::int32_t offset, int contentRight);

// Whether (x, y) is over the read-out: within 3 pixels left or right of the
// box and 27 <= y < 40, while lyrics exist.
bool overOffsetIndicator(const LyricModel& model, int x, int y, int contentRight);

// The read-out's opacity level on each paint: rising by
// ((255 - level) >> 2) + 1 up to 255 while the pointer is inside the video
// window, falling by (level >> 3) + 1 down to 0 after it left.
int stepIndicatorLevel(int level, bool pointerInside);

// The opacity the glyphs are drawn with: 192 while the pointer is over the
// read-out, else level >> 2.
int indicatorOpacity(int level, bool overIndicator);

// The cell of a character in the time-digit strip: digit d at 6 d, "-" at
// 66, "." at 72, each 6 wide. False for any other character.
bool indicatorGlyph(char c, ImageRect& cell);

// Draws the box and the text at `opacity` with the time-digit strip
// (artwork_layout::kTimeDigits cut from the control sheet). Nothing at
// opacity 0. The strip's clip is left whole.
void drawOffsetIndicator(CImage32& canvas, CImage32& digits, std::int32_t offset, int contentRight, int opacity);
