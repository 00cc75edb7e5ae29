#pragma once

#include <cstdint>

#include "platform/window_system.h"

// The settings window's geometry and its swatch rules, as plain functions
// of the window width, for the window and for tests.
namespace settings_layout {

inline constexpr int kWidth = 350;
inline constexpr int kHeight = 305;
inline constexpr int kTitleHeight = 20;

// The three swatch rows: 1 window colour (8), 2 back-light colour (8),
// 3 click colour (4).
inline constexpr int kRows = 3;
inline constexpr int kSwatchSize = 17;  // a 15 x 15 field in a 1-pixel frame
inline constexpr int kSwatchPitch = 20;
int swatchCount(int row);
// The first swatch's left edge and the row's top.
int rowLeft(int row, int windowWidth);
int rowTop(int row);
ui::Rect swatchRect(int row, int index, int windowWidth);
// Where each row's label stands.
ui::Point labelAt(int row, int windowWidth);

// The swatch under a point: its row (0 none) and index. Rows 1 and 2 span
// 38 <= x <= 194, row 3 W/2 + 50 <= x < W/2 + 127; the index is the
// distance from the row's first x divided by 20, so the gaps between the
// swatches belong to the swatch on their left.
struct SwatchHit {
    int row = 0;
    int index = -1;
    bool operator==(const SwatchHit&) const = default;
};
SwatchHit swatchAt(int px, int py, int windowWidth);

// The colour a swatch shows: window colours as they are, back-light and
// click colours at half brightness (each channel halved), all opaque.
std::uint32_t swatchColour(int row, int index);
// The colour index a row applies for `index` (out of the table: 0).
void applySwatch(int row, int index);

// The five option boxes at x 28, 310 x 21, in the order of the options:
// tool tips, topmost, the file's own tags, automatic download, automatic
// choice (enabled only while automatic download is checked).
inline constexpr int kOptions = 5;
inline constexpr int kBoxX = 28;
inline constexpr int kBoxWidth = 310;
inline constexpr int kBoxHeight = 21;
inline constexpr int kBoxY[kOptions] = {134, 156, 186, 216, 238};
// "OK" and "Cancel", 100 x 21.
inline constexpr ui::Rect kOkButton{122, 273, 100, 21};
inline constexpr ui::Rect kCancelButton{221, 273, 100, 21};

}  // namespace settings_layout
