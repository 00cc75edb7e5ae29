// Pen drawing, gradients and the alpha-channel family of CImage32.
#include <algorithm>
#include <cstdint>

#include "toolkit/image.h"
#include "toolkit/image_kernels.h"

namespace {

// Draws pixels, lines, rectangles and gradients into a 32-bit image, and sets or adds to its alpha
// bytes. The public methods order their coordinates, clip them to the inclusive clip rectangle and
// hand spans to penHLine or addAlphaSpan, which check nothing themselves. Pen drawing depends on
// the shared penColor, whose top byte decides between skipping, overwriting and blending; the
// alpha methods ignore the pen and leave the colour bytes alone. Without rows the public methods
// do nothing. Both kinds of gradient take their values from Ramp, indexed from the unclipped edge
// so that clipping does not shift them.
std::uint32_t alphaOf(std::uint32_t c) {
    return c >> 24;
}

// Fixed-point interpolation of one channel value over `lines` lines: 12.20
// with the step truncated towards zero, 0 for a single line.
struct Ramp {
    std::int64_t start;
    // Testing for more than one line also avoids a division by zero. Because of the truncation a
    // rising ramp can end one short: 0 to 100 over 4 lines gives 99 on the last, while 0 to 255
    // over 4 lines divides evenly into 0, 85, 170, 255.
    std::int64_t step;
    Ramp(int from, int to, int lines)
        : start(static_cast<std::int64_t>(from) << 20),
          step(lines > 1 ? (static_cast<std::int64_t>(to - from) << 20) / (lines - 1) : 0) {}
    // For i from 0 to lines - 1 the result stays between the two end values, so byte inputs give
    // byte results.
    int at(int i) const { return static_cast<int>((start + step * i) >> 20); }
};

// Adds in 32 bits before limiting, so 200 + 100 becomes 255 instead of wrapping to 44.
std::uint8_t addSaturated(std::uint32_t pixelAlpha, std::uint32_t value) {
    return static_cast<std::uint8_t>(std::min<std::uint32_t>(255, pixelAlpha + value));
}

}  // namespace

// Both ends are inclusive and must already be ordered and clipped. Callers must also stop a pen of
// alpha 0: its blend weight is 127 out of 128, so blending it would still alter the pixels.
void CImage32::penHLine(int x0, int x1, int y) {
    std::uint32_t* row = Row(y) + x0;
    const int n = x1 - x0 + 1;
    const std::uint32_t pen = penColor;
    // Spans shorter than a vector (the pixels of vertical lines and
    // outlines) stay here: a kernel call would cost more than they do.
    if (n < 8) {
        if (alphaOf(pen) == 255) {
            std::fill(row, row + n, pen);
            return;
        }
        const BlendWeight& w = blendTables().AlphaInverse[alphaOf(pen)];
        for (int i = 0; i < n; ++i) {
            row[i] = Mix(pen, row[i], w);
        }
        return;
    }
    if (alphaOf(pen) == 255) {
        image_kernels::fillRow(row, n, pen);
    } else {
        image_kernels::blendPenRow(row, n, pen);
    }
}

void CImage32::SetPixel(int x, int y) {
    if (rows == nullptr || alphaOf(penColor) == 0 || x < clipLeft || x > clipRight || y < clipTop || y > clipBottom) {
        return;
    }
    penHLine(x, x, y);
}

// Accepts the ends in either order and includes both.
void CImage32::DrawHLine(int x0, int x1, int y) {
    if (x0 > x1) {
        std::swap(x0, x1);
    }
    // Spans wholly outside must be rejected before clamping. With a clip range of 0 to 9, a span
    // of 12 to 15 would clamp to 12 to 9 and give penHLine a negative length.
    if (rows == nullptr || alphaOf(penColor) == 0 || y < clipTop || y > clipBottom || x1 < clipLeft || x0 > clipRight) {
        return;
    }
    penHLine(std::max(x0, clipLeft), std::min(x1, clipRight), y);
}

void CImage32::DrawVLine(int x, int y0, int y1) {
    if (y0 > y1) {
        std::swap(y0, y1);
    }
    if (rows == nullptr || alphaOf(penColor) == 0 || x < clipLeft || x > clipRight || y1 < clipTop || y0 > clipBottom) {
        return;
    }
    // Only the rows inside the clip range are walked; each one is a span of a single pixel.
    for (int y = std::max(y0, clipTop); y <= std::min(y1, clipBottom); ++y) {
        penHLine(x, x, y);
    }
}

void CImage32::DrawRect(int x, int y, int w, int h) {
    if (rows == nullptr || w <= 0 || h <= 0 || alphaOf(penColor) == 0) {
        return;
    }
    // Computed in 64 bits so that a large x + w cannot overflow before the comparison with the
    // clip edges.
    const long long right = static_cast<long long>(x) + w - 1;
    const long long bottom = static_cast<long long>(y) + h - 1;
    if (x > clipRight || y > clipBottom || right < clipLeft || bottom < clipTop) {
        return;
    }
    const int r = static_cast<int>(right);
    const int b = static_cast<int>(bottom);
    // Single columns and rows need their own path. With w = 1 at x = 5, the top side below would
    // run from 5 to 4, be swapped by DrawHLine and paint column 4, outside the rectangle.
    if (w == 1) {
        DrawVLine(x, y, b);
        return;
    }
    if (h == 1) {
        DrawHLine(x, r, y);
        return;
    }
    // Each corner belongs to exactly one side, so a translucent pen blends
    // every outline pixel once.
    DrawHLine(x, r - 1, y);
    // Traced for 3 x 3 at (0, 0): the top takes columns 0 and 1, this side rows 0 and 1 of column
    // 2, the bottom columns 1 and 2, and the left side rows 1 and 2, eight pixels in all.
    DrawVLine(r, y, b - 1);
    DrawHLine(r, x + 1, b);
    DrawVLine(x, y + 1, b);
}

void CImage32::FillRect(int x, int y, int w, int h) {
    if (rows == nullptr || w <= 0 || h <= 0 || alphaOf(penColor) == 0) {
        return;
    }
    const int x0 = std::max(x, clipLeft);
    const int y0 = std::max(y, clipTop);
    // The minimum is taken in 64 bits, so the value is no larger than clipRight by the time it is
    // narrowed to int.
    const int x1 = static_cast<int>(std::min<long long>(static_cast<long long>(x) + w - 1, clipRight));
    const int y1 = static_cast<int>(std::min<long long>(static_cast<long long>(y) + h - 1, clipBottom));
    // A rectangle outside the clip area leaves x0 > x1 or y0 > y1, and both conditions here turn
    // that into no work, since penHLine would not catch it.
    for (int yy = y0; yy <= y1 && x0 <= x1; ++yy) {
        penHLine(x0, x1, yy);
    }
}

// The colour changes from row to row when vertical is set, otherwise from column to column. The
// current pen has no influence, so its alpha is not tested.
void CImage32::GradientFill(int x, int y, int w, int h, std::uint32_t fromColour, std::uint32_t toColour,
                            bool vertical) {
    if (rows == nullptr || w <= 0 || h <= 0) {
        return;
    }
    const long long right = static_cast<long long>(x) + w - 1;
    const long long bottom = static_cast<long long>(y) + h - 1;
    if (x > clipRight || y > clipBottom || right < clipLeft || bottom < clipTop) {
        return;
    }
    const int lines = vertical ? h : w;
    Ramp ramps[4] = {
        Ramp(fromColour & 0xFF, toColour & 0xFF, lines),
        Ramp((fromColour >> 8) & 0xFF, (toColour >> 8) & 0xFF, lines),
        Ramp((fromColour >> 16) & 0xFF, (toColour >> 16) & 0xFF, lines),
        Ramp(fromColour >> 24, toColour >> 24, lines),
    };
    // Rebuilds a pixel from the four ramps, ramp c supplying bits 8c to 8c + 7. From 0xFF000000 to
    // 0xFF0000FF over 3 lines, the middle one is 0xFF00007F.
    auto colourAt = [&ramps](int i) {
        std::uint32_t colour = 0;
        for (int c = 0; c < 4; ++c) {
            colour |= static_cast<std::uint32_t>(ramps[c].at(i) & 0xFF) << (8 * c);
        }
        return colour;
    };
    if (vertical) {
        // DrawHLine reads its colour from penColor, so the member is borrowed for the loop and has
        // to be restored afterwards.
        const std::uint32_t savedPen = penColor;
        for (int i = 0; i < lines; ++i) {
            penColor = colourAt(i);
            // Clips each line and drops those whose interpolated alpha is 0.
            DrawHLine(x, static_cast<int>(right), y + i);
        }
        penColor = savedPen;
        return;
    }
    // Each column has its own pen. Every pixel is touched once, so the
    // columns can be laid out as a row of pens and blended row by row: a pen
    // of alpha 0 leaves its column, 255 writes itself, and Mix with the
    // inverse weight does the rest, which is exactly the alpha blit.
    const int x0 = std::max(x, clipLeft);
    const int x1 = static_cast<int>(std::min<long long>(right, clipRight));
    const int y0 = std::max(y, clipTop);
    const int y1 = static_cast<int>(std::min<long long>(bottom, clipBottom));
    // A fixed buffer on the stack; wider gradients are handled in strips of this many columns.
    constexpr int kChunk = 256;
    std::uint32_t pens[kChunk];
    for (int from = x0; from <= x1; from += kChunk) {
        const int n = std::min(kChunk, x1 - from + 1);
        for (int k = 0; k < n; ++k) {
            // Counts from x, not from the clipped x0: with x = -10 and clipLeft = 0 the first
            // visible column uses colour 10.
            pens[k] = colourAt(from + k - x);
        }
        // The pens depend only on the column, so one computed strip serves every row.
        for (int yy = y0; yy <= y1; ++yy) {
            image_kernels::blitAlphaRow(Row(yy) + from, pens, n);
        }
    }
}

// ---------------------------------------------------------------- alpha family

void CImage32::SetAlphaHLine(int x0, int x1, int y, std::uint8_t value) {
    if (x0 > x1) {
        std::swap(x0, x1);
    }
    if (rows == nullptr || y < clipTop || y > clipBottom || x1 < clipLeft || x0 > clipRight) {
        return;
    }
    std::uint8_t* row = rows[y];
    for (int x = std::max(x0, clipLeft); x <= std::min(x1, clipRight); ++x) {
        // Pixels are four bytes wide with alpha in the last, so column 2 has its alpha at byte 11.
        row[4 * x + 3] = value;
    }
}

void CImage32::SetAlphaVLine(int x, int y0, int y1, std::uint8_t value) {
    if (y0 > y1) {
        std::swap(y0, y1);
    }
    if (rows == nullptr || x < clipLeft || x > clipRight || y1 < clipTop || y0 > clipBottom) {
        return;
    }
    for (int y = std::max(y0, clipTop); y <= std::min(y1, clipBottom); ++y) {
        rows[y][4 * x + 3] = value;
    }
}

// Expects a clipped, ordered span and a valid row. The sum saturates at 255, so repeated calls can
// only raise alpha.
void CImage32::addAlphaSpan(int x0, int x1, int y, std::uint8_t value) {
    std::uint8_t* row = rows[y];
    for (int x = x0; x <= x1; ++x) {
        row[4 * x + 3] = addSaturated(row[4 * x + 3], value);
    }
}

void CImage32::AddAlphaPixel(int x, int y, std::uint8_t value) {
    if (rows == nullptr || x < clipLeft || x > clipRight || y < clipTop || y > clipBottom) {
        return;
    }
    addAlphaSpan(x, x, y, value);
}

void CImage32::AddAlphaHLine(int x0, int x1, int y, std::uint8_t value) {
    if (x0 > x1) {
        std::swap(x0, x1);
    }
    if (rows == nullptr || y < clipTop || y > clipBottom || x1 < clipLeft || x0 > clipRight) {
        return;
    }
    addAlphaSpan(std::max(x0, clipLeft), std::min(x1, clipRight), y, value);
}

void CImage32::AddAlphaVLine(int x, int y0, int y1, std::uint8_t value) {
    if (y0 > y1) {
        std::swap(y0, y1);
    }
    if (rows == nullptr || x < clipLeft || x > clipRight || y1 < clipTop || y0 > clipBottom) {
        return;
    }
    for (int y = std::max(y0, clipTop); y <= std::min(y1, clipBottom); ++y) {
        addAlphaSpan(x, x, y, value);
    }
}

void CImage32::AddAlphaRect(int x, int y, int w, int h, std::uint8_t value) {
    if (rows == nullptr || w <= 0 || h <= 0) {
        return;
    }
    const int r = x + w - 1;
    const int b = y + h - 1;
    AddAlphaHLine(x, r, y, value);
    // A height of 1 has the same row as top and bottom, which must receive the value only once.
    if (h >= 2) {
        AddAlphaHLine(x, r, b, value);
    }
    // The sides leave out the rows already done. With h = 2 and y = 0 they would run from 1 to 0,
    // be swapped, and add to both rows a second time.
    if (h >= 3) {
        AddAlphaVLine(x, y + 1, b - 1, value);
        // At width 1 the right side is the left side, so it is skipped to avoid adding twice.
        if (w >= 2) {
            AddAlphaVLine(r, y + 1, b - 1, value);
        }
    }
}

void CImage32::AddAlphaFillRect(int x, int y, int w, int h, std::uint8_t value) {
    if (rows == nullptr || w <= 0 || h <= 0) {
        return;
    }
    const int x0 = std::max(x, clipLeft);
    const int y0 = std::max(y, clipTop);
    const int x1 = static_cast<int>(std::min<long long>(static_cast<long long>(x) + w - 1, clipRight));
    const int y1 = static_cast<int>(std::min<long long>(static_cast<long long>(y) + h - 1, clipBottom));
    // As addAlphaSpan does not clip, the corners are clamped beforehand and an empty result ends
    // the loop at once.
    for (int yy = y0; yy <= y1 && x0 <= x1; ++yy) {
        addAlphaSpan(x0, x1, yy, value);
    }
}

// Walks every line of the unclipped rectangle and leaves clipping to the line methods, so a partly
// hidden gradient keeps its values in place.
void CImage32::alphaGradient(int x, int y, int w, int h, std::uint8_t fromValue, std::uint8_t toValue, bool vertical,
                             bool add) {
    if (rows == nullptr || w <= 0 || h <= 0) {
        return;
    }
    const int lines = vertical ? h : w;
    const Ramp ramp(fromValue, toValue, lines);
    for (int i = 0; i < lines; ++i) {
        const auto v = static_cast<std::uint8_t>(ramp.at(i));
        // The value is constant along a line, so a vertical gradient is made of horizontal lines
        // and a horizontal one of vertical lines.
        if (vertical && add) {
            AddAlphaHLine(x, x + w - 1, y + i, v);
        } else if (vertical) {
            SetAlphaHLine(x, x + w - 1, y + i, v);
        } else if (add) {
            AddAlphaVLine(x + i, y, y + h - 1, v);
        } else {
            SetAlphaVLine(x + i, y, y + h - 1, v);
        }
    }
}

// Replaces the existing alpha with the ramp's values.
void CImage32::GradientAlpha(int x, int y, int w, int h, std::uint8_t fromValue, std::uint8_t toValue, bool vertical) {
    alphaGradient(x, y, w, h, fromValue, toValue, vertical, false);
}

// Adds the ramp to the existing alpha, limited to 255, so a ramp value of 0 leaves its line as it
// was.
void CImage32::AddAlphaGradient(int x, int y, int w, int h, std::uint8_t fromValue, std::uint8_t toValue,
                                bool vertical) {
    alphaGradient(x, y, w, h, fromValue, toValue, vertical, true);
}
