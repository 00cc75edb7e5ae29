/*
 * Turns a slider position into a clock string and paints such a string from the digit strip;
 * measuring and drawing both go through timeGlyph, so they agree on widths and on skipped
 * characters.
 */
#include "ui/time_text.h"

#include "library/media_item.h"
#include "toolkit/artwork_layout.h"

namespace al = artwork_layout;

std::string timeText(int sliderPosition, int sliderMaximum, bool remaining) {
    if (remaining) {
        // Five slider units make a second: position 300 of 1500 leaves 1200 units, 240 s, shown as
        // "-4:00".
        return "-" + clockText((sliderMaximum - sliderPosition) / 5);
    }
    return clockText(sliderPosition / 5);
}

bool timeGlyph(char c, ImageRect& piece) {
    if (c >= '0' && c <= '9') {
        piece = {(c - '0') * al::kTimeDigitWidth, 0, al::kTimeDigitWidth, 7};
    } else if (c == ':') {
        piece = {61, 0, 3, 7};
    } else if (c == '-') {
        piece = {67, 0, 4, 7};
    } else {
        return false;
    }
    return true;
}

int timeTextWidth(const std::string& text) {
    int width = 0;
    for (const char c : text) {
        ImageRect piece;
        if (timeGlyph(c, piece)) {
            width += piece.width;
        }
    }
    return width;
}

void drawTimeText(CImage32& canvas, CImage32& digits, const std::string& text, int right, int top, bool bright,
                  int opacity) {
    if (digits.empty()) {
        return;
    }
    // Walks from the last character because only the right edge is fixed; each glyph first moves
    // that edge left by its own width.
    for (auto it = text.rbegin(); it != text.rend(); ++it) {
        ImageRect glyph;
        if (!timeGlyph(*it, glyph)) {
            continue;
        }
        right -= glyph.width;
        digits.SetClip(glyph);
        if (opacity >= 255) {
            canvas.Blit(digits, right, top, false);
        } else {
            canvas.BlitFade(digits, right, top, opacity);
        }
        if (bright) {
            canvas.BlitAdd(digits, right, top);
        }
    }
    // The clip selected the glyph inside the caller's strip, so it must not outlast the call.
    digits.resetClip();
}
