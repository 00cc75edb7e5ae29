// Scaling, blurring and premultiplying of CImage32.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "toolkit/image.h"
#include "toolkit/image_kernels.h"

namespace {

using image_kernels::StretchPlan;

// The source rectangle a bilinear draw samples (inclusive bounds) and the
// 16.16 coordinates of its first destination column and row.
struct StretchSource {
    // Borrowed, not owned. StretchBlit points it at a temporary copy when an image is drawn onto
    // itself, while the four bounds keep their values.
    const CImage32* image;
    int left;
    int top;
    int right;
    int bottom;
};

// Draws rows dy0..dy1 of a bilinear scale: `columns` holds the horizontal
// samples of each destination column, row r of the destination samples the
// source at 16.16 coordinate sy0 + r * yStep. Each source row is interpolated
// horizontally once and kept while the next destination rows need it.
void stretchRows(CImage32& dst, int dx0, int dy0, int dy1, const StretchSource& src, const StretchPlan& columns,
                 std::int64_t sy0, std::int64_t yStep) {
    const int n = columns.size();
    std::vector<std::uint32_t> upper(static_cast<std::size_t>(n));
    std::vector<std::uint32_t> lower(static_cast<std::size_t>(n));
    // -1 marks a buffer as holding no source row yet, so the first destination row fills `upper`.
    int upperRow = -1;
    int lowerRow = -1;
    std::int64_t sy = sy0;
    for (int dy = dy0; dy <= dy1; ++dy, sy += yStep) {
        // The high bits give the source row, bits 8 to 15 the blend weight: sy = 0x18000 is row 1
        // with weight 128, halfway to row 2.
        const int row = static_cast<int>(sy >> 16);
        // The last source row has nothing below it, so it is copied unblended instead of reading
        // past src.bottom.
        const bool hasNext = row + 1 <= src.bottom;
        if (upperRow != row) {
            if (lowerRow == row) {
                // One source row further down, the old lower row becomes the upper one and
                // swapping the buffers saves interpolating it again. When a reduction jumps two or
                // more rows, both buffers are filled anew.
                std::swap(upper, lower);
                std::swap(upperRow, lowerRow);
            } else {
                image_kernels::stretchHorizontal(upper.data(), src.image->Row(row), columns);
                upperRow = row;
            }
        }
        std::uint32_t* out = dst.Row(dy) + dx0;
        if (!hasNext) {
            std::copy(upper.begin(), upper.end(), out);
            continue;
        }
        if (lowerRow != row + 1) {
            image_kernels::stretchHorizontal(lower.data(), src.image->Row(row + 1), columns);
            lowerRow = row + 1;
        }
        image_kernels::mixRows(out, upper.data(), lower.data(), n, static_cast<int>((sy >> 8) & 0xFF));
    }
}

StretchPlan stretchColumns(const StretchSource& src, std::int64_t sx0, std::int64_t xStep, int n) {
    StretchPlan plan;
    std::int64_t sx = sx0;
    for (int i = 0; i < n; ++i, sx += xStep) {
        const int left = static_cast<int>(sx >> 16);
        // At the right bound both samples are the same column, so nothing beyond src.right is
        // read. For sx = 0x2C000 the left column is 2 and the weight 192.
        plan.add(left, std::min(left + 1, src.right), static_cast<int>((sx & 0xFFFF) >> 8));
    }
    return plan;
}

}  // namespace

// Maps the source's clip rectangle onto the w by h rectangle at (x, y) and draws the part inside
// this image's clip. The steps come from the full w and h, so clipping cuts the picture without
// changing its scale.
void CImage32::StretchBlit(const CImage32& source, int x, int y, int w, int h) {
    if (w <= 0 || h <= 0 || rows == nullptr || source.rows == nullptr || source.clipWidth() <= 0 ||
        source.clipHeight() <= 0) {
        return;
    }
    const StretchSource src{&source, source.clipLeft, source.clipTop, source.clipRight, source.clipBottom};
    // Source pixels per destination column in 16.16: 100 pixels drawn 200 wide give 0x8000, half a
    // pixel. The division rounds down, so w - 1 steps stay inside the source clip.
    const std::int64_t xStep = (static_cast<std::int64_t>(source.clipWidth()) << 16) / w;
    const std::int64_t yStep = (static_cast<std::int64_t>(source.clipHeight()) << 16) / h;
    std::int64_t sx = static_cast<std::int64_t>(source.clipLeft) << 16;
    std::int64_t sy = static_cast<std::int64_t>(source.clipTop) << 16;
    int dx0 = x;
    int dy0 = y;
    if (dx0 < clipLeft) {
        // Columns cut off on the left still advance the source: x = -10 with clipLeft 0 and a step
        // of 0x8000 starts 5 source pixels in.
        sx += (static_cast<std::int64_t>(clipLeft) - dx0) * xStep;
        dx0 = clipLeft;
    }
    if (dy0 < clipTop) {
        sy += (static_cast<std::int64_t>(clipTop) - dy0) * yStep;
        dy0 = clipTop;
    }
    // Summed in 64 bits because x + w can exceed an int before the clip bounds it.
    const int dx1 = static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(x) + w - 1, clipRight));
    const int dy1 = static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(y) + h - 1, clipBottom));
    if (dx0 > dx1 || dy0 > dy1) {
        return;
    }
    // A source that is this image is sampled as it was before the draw.
    CImage32 copy;
    StretchSource from = src;
    if (&source == this) {
        copy.CopyFrom(source);
        from.image = &copy;
    }
    stretchRows(*this, dx0, dy0, dy1, from, stretchColumns(from, sx, xStep, dx1 - dx0 + 1), sy, yStep);
}

// Scales the whole image, ignoring the clip. Images with alpha are left as they are, and so is
// this image when the temporary one cannot be created.
void CImage32::Resize(int w, int h) {
    if (rows == nullptr || hasAlpha || (w == width && h == height)) {
        return;
    }
    CImage32 temp;
    if (!temp.CreateImage(w, h, false)) {
        return;
    }
    const StretchSource src{this, 0, 0, width - 1, height - 1};
    const std::int64_t xStep = (static_cast<std::int64_t>(width) << 16) / w;
    const std::int64_t yStep = (static_cast<std::int64_t>(height) << 16) / h;
    stretchRows(temp, 0, 0, h - 1, src, stretchColumns(src, 0, xStep, w), 0, yStep);
    CopyFrom(temp);
}

// Averages each 2 by 2 block into one pixel. An odd last column or row is dropped: 5 by 3 becomes
// 2 by 1. An empty source or a failed creation leaves this image destroyed.
void CImage32::HalveFrom(const CImage32& source) {
    if (&source == this) {
        Halve();
        return;
    }
    if (source.rows == nullptr || !CreateImage(source.width >> 1, source.height >> 1, source.hasAlpha)) {
        Destroy();
        return;
    }
    for (int y = 0; y < height; ++y) {
        std::uint32_t* out = Row(y);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t block[4] = {source.GetPixel(2 * x, 2 * y), source.GetPixel(2 * x + 1, 2 * y),
                                            source.GetPixel(2 * x, 2 * y + 1), source.GetPixel(2 * x + 1, 2 * y + 1)};
            std::uint32_t sums[4] = {0, 0, 0, 0};
            int visible = 0;
            for (const std::uint32_t p : block) {
                sums[3] += p >> 24;
                // Alpha is averaged over all four pixels, colour only over those not fully
                // transparent, so hidden colours don't bleed in. One pixel with alpha 255 and red
                // 200 beside three transparent ones gives alpha 63 and red still 200.
                if (hasAlpha && (p >> 24) == 0) {
                    continue;
                }
                ++visible;
                for (int c = 0; c < 3; ++c) {
                    sums[c] += (p >> (8 * c)) & 0xFF;
                }
            }
            std::uint32_t v = hasAlpha ? (sums[3] >> 2) << 24 : 0xFF000000u;
            for (int c = 0; c < 3; ++c) {
                std::uint32_t channel = 0;
                switch (visible) {
                case 1:
                    channel = sums[c];
                    break;
                case 2:
                    channel = sums[c] >> 1;
                    break;
                case 3:
                    channel = sums[c] / 3;
                    break;
                case 4:
                    channel = sums[c] >> 2;
                    break;
                // With all four pixels transparent there is no colour to average, and the channels
                // stay 0.
                default:
                    break;
                }
                v |= channel << (8 * c);
            }
            out[x] = v;
        }
    }
}

void CImage32::Halve() {
    if (rows == nullptr) {
        return;
    }
    CImage32 temp;
    // The temporary is a different object, so HalveFrom does the work there rather than calling
    // back into Halve.
    temp.HalveFrom(*this);
    CopyFrom(temp);
}

// A 3 by 3 box blur of the clip rectangle. `scratch` is recreated as the clip plus a one-pixel
// border and loses its former content; reading from it keeps pixels already blurred out of their
// neighbours' sums.
void CImage32::Blur(CImage32& scratch) {
    if (rows == nullptr || clipWidth() < 2 || clipHeight() < 2 || &scratch == this) {
        return;
    }
    const int cw = clipWidth();
    const int ch = clipHeight();
    if (!scratch.CreateImage(cw + 2, ch + 2, false)) {
        return;
    }
    for (int y = 0; y < ch; ++y) {
        std::copy(Row(clipTop + y) + clipLeft, Row(clipTop + y) + clipRight + 1, scratch.Row(y + 1) + 1);
    }
    // The border repeats the nearest edge pixel. Top and bottom rows come first, because the loop
    // below fills the corners from them.
    std::copy(scratch.Row(1) + 1, scratch.Row(1) + cw + 1, scratch.Row(0) + 1);
    std::copy(scratch.Row(ch) + 1, scratch.Row(ch) + cw + 1, scratch.Row(ch + 1) + 1);
    for (int y = 0; y < ch + 2; ++y) {
        std::uint32_t* row = scratch.Row(y);
        row[0] = row[1];
        row[cw + 1] = row[cw];
    }
    for (int y = 0; y < ch; ++y) {
        std::uint32_t* out = Row(clipTop + y) + clipLeft;
        const std::uint32_t* lines[3] = {scratch.Row(y), scratch.Row(y + 1), scratch.Row(y + 2)};
        for (int x = 0; x < cw; ++x) {
            std::uint32_t v = 0;
            for (int c = 0; c < 4; ++c) {
                std::uint32_t sum = 0;
                for (const std::uint32_t* line : lines) {
                    for (int k = 0; k < 3; ++k) {
                        // The border shifts scratch by one pixel, so x to x + 2 is centred on
                        // output pixel x.
                        sum += (line[x + k] >> (8 * c)) & 0xFF;
                    }
                }
                // 7/64 stands in for a ninth without a division: nine samples of 100 sum to 900,
                // and 6300 >> 6 is 98.
                v |= std::min<std::uint32_t>(255, (sum * 7) >> 6) << (8 * c);
            }
            out[x] = v;
        }
    }
}

void CImage32::Premultiply() {
    // `rows` is tested before the body, so Row is not called on an image without pixels.
    for (int y = clipTop; y <= clipBottom && rows != nullptr; ++y) {
        image_kernels::premultiplyRow(Row(y) + clipLeft, clipWidth());
    }
}
