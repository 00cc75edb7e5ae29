/*
 * Holds the settings window's swatch geometry, its hit test, and the link from a row and index to
 * the theme's colour tables. Painting uses swatchRect and pointer input uses swatchAt; both build
 * on rowLeft and the same pitch, so a moved row has to be changed in the literal bounds of
 * swatchAt too.
 */
#include "ui/options/settings_layout.h"

#include "toolkit/theme_colours.h"

namespace settings_layout {

int swatchCount(int row) {
    return row == 3 ? 4 : (row == 1 || row == 2 ? 8 : 0);
}

int rowLeft(int row, int windowWidth) {
    return row == 3 ? windowWidth / 2 + 50 : 38;
}

int rowTop(int row) {
    return row == 1 ? 50 : 100;
}

ui::Rect swatchRect(int row, int index, int windowWidth) {
    return {rowLeft(row, windowWidth) + kSwatchPitch * index, rowTop(row), kSwatchSize, kSwatchSize};
}

ui::Point labelAt(int row, int windowWidth) {
    switch (row) {
    case 1:
        return {28, 26};
    case 2:
        return {28, 76};
    default:
        return {windowWidth / 2 + 40, 76};
    }
}

SwatchHit swatchAt(int px, int py, int windowWidth) {
    int row = 0;
    if (px >= 38 && px <= 194 && py >= 50 && py <= 66) {
        row = 1;
    } else if (px >= 38 && px <= 194 && py >= 100 && py <= 116) {
        row = 2;
    } else if (px >= windowWidth / 2 + 50 && px < windowWidth / 2 + 127 && py >= 100 && py <= 116) {
        row = 3;
    }
    if (row == 0) {
        return {};
    }
    // In a window 350 wide row 3 starts at 225, so x = 270 gives 45 / 20 = index 2.
    return {row, (px - rowLeft(row, windowWidth)) / kSwatchPitch};
}

std::uint32_t swatchColour(int row, int index) {
    if (row == 1) {
        return windowColourAt(index) | 0xFF000000;
    }
    const std::uint32_t colour = row == 2 ? backlightColourAt(index) : clickColourAt(index);
    // The mask drops the bit each channel shifts into its lower neighbour: 0xFF8040 becomes
    // 0x7F4020.
    return 0xFF000000 | ((colour >> 1) & 0x007F7F7F);
}

void applySwatch(int row, int index) {
    if (row == 1) {
        applyWindowColour(index);
    } else if (row == 2) {
        applyBacklightColour(index);
    } else if (row == 3) {
        applyClickColour(index);
    }
}

}  // namespace settings_layout
