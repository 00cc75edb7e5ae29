/*
 * Formats, places, hit-tests and draws the lyric offset in seconds, using glyphs cut from a digit
 * image. offsetIndicatorBox works out the text's width without building it, so its character count
 * must match offsetText: the drawing starts at the box's left edge and the hit test uses the same
 * box.
 */
#include "ui/lyrics/offset_indicator.h"

#include <algorithm>

// The fraction is padded to three digits: 50 gives "0.050" and -1250 gives "-1.250".
std::string offsetText(std::int32_t offset) {
    const std::int64_t value = offset;
    const std::int64_t magnitude = value < 0 ? -value : value;
    std::string fraction = std::to_string(magnitude % 1000);
    fraction.insert(0, 3 - fraction.size(), '0');
    return (value < 0 ? "-" : "") + std::to_string(magnitude / 1000) + "." + fraction;
}

ImageRect offsetIndicatorBox(std::int32_t offset, int contentRight) {
    const std::int64_t value = offset;
    const std::int64_t magnitude = value < 0 ? -value : value;
    int characters = 5;  // "0.250"
    if (magnitude >= 1000) {
        // 12500 has five digits and the point, so 6 characters; below 1000 the leading zeros make
        // it a fixed 5.
        characters = 1;  // the point
        for (std::int64_t rest = magnitude; rest > 0; rest /= 10) {
            ++characters;
        }
    }
    if (value < 0) {
        ++characters;
    }
    const int width = characters * kIndicatorAdvance;
    const int right = contentRight - kIndicatorRightMargin;
    return {right - width, kIndicatorTop, width, kIndicatorGlyphHeight};
}

bool overOffsetIndicator(const LyricModel& model, int x, int y, int contentRight) {
    if (model.entries().empty()) {
        return false;
    }
    const ImageRect box = offsetIndicatorBox(model.offset(), contentRight);
    return x >= box.left - 3 && x < box.left + box.width + 3 && y >= 27 && y < 40;
}

int stepIndicatorLevel(int level, bool pointerInside) {
    if (pointerInside) {
        // Goes a quarter of the way up: 0, 64, 112. The added 1 keeps it moving until it reaches
        // 255, as the subtracted 1 below does towards 0.
        return std::min(255, level + ((255 - level) >> 2) + 1);
    }
    return std::max(0, level - (level >> 3) - 1);
}

int indicatorOpacity(int level, bool overIndicator) {
    return overIndicator ? kIndicatorHoverOpacity : level >> 2;
}

bool indicatorGlyph(char c, ImageRect& cell) {
    int x = 0;
    if (c >= '0' && c <= '9') {
        x = (c - '0') * kIndicatorGlyphWidth;
    } else if (c == '-') {
        x = 66;
    } else if (c == '.') {
        x = 72;
    } else {
        return false;
    }
    cell = {x, 0, kIndicatorGlyphWidth, kIndicatorGlyphHeight};
    return true;
}

void drawOffsetIndicator(CImage32& canvas, CImage32& digits, std::int32_t offset, int contentRight, int opacity) {
    if (opacity <= 0 || digits.empty()) {
        return;
    }
    const ImageRect box = offsetIndicatorBox(offset, contentRight);
    canvas.SetPen(0xFF000000);
    canvas.FillRect(box.left, box.top, box.width, box.height);
    int x = box.left;
    for (const char c : offsetText(offset)) {
        ImageRect cell;
        if (indicatorGlyph(c, cell)) {
            // The clip on the digit image selects the glyph to copy, so it is reset after the
            // loop.
            digits.SetClip(cell);
            canvas.BlitFade(digits, x, box.top, opacity);
        }
        x += kIndicatorAdvance;
    }
    digits.resetClip();
}
