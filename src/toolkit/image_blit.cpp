// The blits of CImage32 and the alpha unions.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "toolkit/image.h"
#include "toolkit/image_kernels.h"

namespace {

// Where a source's clip region lands in a destination's clip rectangle.
struct Placement {
    // The source position is in the source's own pixel coordinates, not relative to its clip, so
    // it can be used directly as a row and column index.
    int srcX;
    int srcY;
    int dstX;
    int dstY;
    // Both are at least 1 whenever place() has returned true, and the row loops rely on that.
    int w;
    int h;
};

// Starts from the source's whole clip region at (x, y) and trims it against the destination clip,
// moving the source origin by the amount cut off at the left or top. With a destination clip
// starting at column 0, x = -3 and a source clip 10 wide, d is 3, so srcX moves right by 3, w
// becomes 7 and dstX becomes 0. On false, p may be half updated and must not be used.
bool place(const CImage& dst, const CImage& src, int x, int y, Placement& p) {
    if (dst.rows == nullptr || src.rows == nullptr) {
        return false;
    }
    p = Placement{src.clipLeft, src.clipTop, x, y, src.clipWidth(), src.clipHeight()};
    if (p.dstX < dst.clipLeft) {
        // The difference is taken in 64 bits because a far negative x could overflow an int. Once
        // d is known to be below w, it fits the casts that follow.
        const long long d = static_cast<long long>(dst.clipLeft) - p.dstX;
        if (d >= p.w) {
            return false;
        }
        p.srcX += static_cast<int>(d);
        p.w -= static_cast<int>(d);
        p.dstX = dst.clipLeft;
    }
    if (p.dstY < dst.clipTop) {
        const long long d = static_cast<long long>(dst.clipTop) - p.dstY;
        if (d >= p.h) {
            return false;
        }
        p.srcY += static_cast<int>(d);
        p.h -= static_cast<int>(d);
        p.dstY = dst.clipTop;
    }
    // This also catches an empty destination clip: with clipLeft 0 and clipRight -1, dstX is at
    // least 0 here and so lies beyond the right edge. Past this test the subtractions below give
    // at least 1.
    if (p.dstX > dst.clipRight || p.dstY > dst.clipBottom) {
        return false;
    }
    p.w = std::min(p.w, dst.clipRight - p.dstX + 1);
    p.h = std::min(p.h, dst.clipBottom - p.dstY + 1);
    // A source with an empty clip arrives here with a width or height of 0.
    return p.w > 0 && p.h > 0;
}

// Walks the placed rows top to bottom. When the source is the destination
// itself, each source row is copied before its destination row is written,
// so a row never reads pixels it has just written.
template <typename RowFunction>
void forEachRow(CImage32& dst, const CImage32& src, const Placement& p, RowFunction f) {
    // Stays empty for two different images, so its emptiness doubles as the flag for the per-row
    // copy below. For a self-blit it is never empty, because p.w is at least 1. One buffer serves
    // all rows.
    std::vector<std::uint32_t> copy;
    if (&dst == &src) {
        copy.resize(static_cast<std::size_t>(p.w));
    }
    for (int i = 0; i < p.h; ++i) {
        const std::uint32_t* s = src.Row(p.srcY + i) + p.srcX;
        if (!copy.empty()) {
            std::memcpy(copy.data(), s, copy.size() * 4);
            s = copy.data();
        }
        f(dst.Row(p.dstY + i) + p.dstX, s, p.w);
    }
}

}  // namespace

// Without usable source alpha, or when forced, whole words are copied, so the alpha bytes travel
// along unchanged. Otherwise the row kernel blends by each pixel's alpha.
void CImage32::Blit(const CImage32& source, int x, int y, bool forceCopy) {
    Placement p{};
    if (!place(*this, source, x, y, p)) {
        return;
    }
    if (!source.hasAlpha || forceCopy) {
        forEachRow(*this, source, p, [](std::uint32_t* d, const std::uint32_t* s, int n) {
            std::memmove(d, s, static_cast<std::size_t>(n) * 4);
        });
        return;
    }
    forEachRow(*this, source, p, image_kernels::blitAlphaRow);
}

// Adds the source to the destination channel by channel and stops at 255. A partly transparent
// pixel is scaled by its alpha first: for alpha 128 the weight is 64, so a channel of 200 adds 200
// * 64 >> 7 = 100, and on top of 180 the sum of 280 is stored as 255.
void CImage32::BlitAdd(const CImage32& source, int x, int y) {
    Placement p{};
    if (!place(*this, source, x, y, p)) {
        return;
    }
    const BlendTables& t = blendTables();
    const bool alpha = source.hasAlpha;
    forEachRow(*this, source, p, [&t, alpha](std::uint32_t* d, const std::uint32_t* s, int n) {
        for (int i = 0; i < n; ++i) {
            const std::uint32_t a = s[i] >> 24;
            if (alpha && a == 0) {
                continue;
            }
            // Whole pixels skip the scaling, so their alpha byte is added like a colour. For
            // scaled pixels the table's alpha weight is 0 and the destination alpha stays as it
            // was.
            const bool whole = !alpha || a == 255;
            std::uint32_t out = 0;
            for (int c = 0; c < 4; ++c) {
                std::uint32_t sc = (s[i] >> (8 * c)) & 0xFF;
                if (!whole) {
                    sc = (sc * static_cast<std::uint32_t>(t.AlphaWeight[a].c[c])) >> 7;
                }
                const std::uint32_t dc = (d[i] >> (8 * c)) & 0xFF;
                out |= std::min<std::uint32_t>(255, dc + sc) << (8 * c);
            }
            d[i] = out;
        }
    });
}

// The two ends are settled before any placement, so the row kernel only sees opacities 1 to 254,
// which are valid indices into its weight tables.
void CImage32::BlitFade(const CImage32& source, int x, int y, int opacity) {
    if (opacity <= 0) {
        return;
    }
    if (opacity >= 255) {
        Blit(source, x, y, false);
        return;
    }
    Placement p{};
    if (!place(*this, source, x, y, p)) {
        return;
    }
    const bool alpha = source.hasAlpha;
    forEachRow(*this, source, p, [opacity, alpha](std::uint32_t* d, const std::uint32_t* s, int n) {
        image_kernels::blitFadeRow(d, s, n, opacity, alpha);
    });
}

// The amount is the share of the source colour that is kept: 255 or more is a plain Blit, while 0
// replaces the colour almost wholly by the pen. For amount 127 the weight is 64, so a channel of 0
// under a pen channel of 200 becomes 200 * 64 >> 7 = 100.
void CImage32::BlitTint(const CImage32& source, int x, int y, int amount) {
    if (amount >= 255) {
        Blit(source, x, y, false);
        return;
    }
    Placement p{};
    if (!place(*this, source, x, y, p)) {
        return;
    }
    const BlendTables& t = blendTables();
    // Amounts of 255 and above have already returned, so clamping the lower end is enough to keep
    // the index within the table.
    const BlendWeight& tint = t.AlphaInverse[std::max(amount, 0)];
    const std::uint32_t pen = penColor;
    const bool alpha = source.hasAlpha;
    forEachRow(*this, source, p, [&](std::uint32_t* d, const std::uint32_t* s, int n) {
        for (int i = 0; i < n; ++i) {
            const std::uint32_t a = s[i] >> 24;
            if (alpha && a == 0) {
                continue;
            }
            // The tint comes first and keeps the source's alpha. The second Mix then starts from
            // the destination, so a partly transparent pixel leaves the destination alpha alone,
            // whereas an opaque one overwrites the whole word.
            const std::uint32_t f = Mix(s[i], pen, tint);
            d[i] = (!alpha || a == 255) ? f : Mix(d[i], f, t.AlphaWeight[a]);
        }
    });
}

namespace {

// The alpha union shared by both forms: `value(i)` gives the mask value of
// column i of the placed source row.
template <typename RowValues>
void unionAlpha(CImage32& dst, const Placement& p, int strength, RowValues values) {
    // Unites two coverages by multiplying what each leaves uncovered. With s = 128 and a = 128,
    // both complements are 127, the table holds 127 - (16129 >> 9) = 96, and doubling gives 192.
    // Because the table works in halves, results are even and at most 254; even s = 0 turns an
    // alpha of 255 into 254.
    const BlendTables& t = blendTables();
    const int k = std::clamp(strength, 0, 255);
    for (int i = 0; i < p.h; ++i) {
        // Works on bytes, four to a pixel, with alpha as the last of them; the colour bytes are
        // never touched.
        std::uint8_t* d = dst.rows[p.dstY + i] + 4 * p.dstX;
        for (int j = 0; j < p.w; ++j) {
            const int s = (values(i, j) * k) >> 8;
            const int a = d[4 * j + 3];
            d[4 * j + 3] = static_cast<std::uint8_t>(2 * t.AlphaProduct[255 - s][255 - a].c[0]);
        }
    }
}

}  // namespace

void CImage32::UnionAlphaFromMask(const CImage8& mask, int x, int y, int strength) {
    Placement p{};
    if (!place(*this, mask, x, y, p)) {
        return;
    }
    // The mask has one byte per pixel, so srcX + j is a byte offset. The placed rows lie inside
    // the mask's clip, so GetRow gives no null here.
    unionAlpha(*this, p, strength, [&mask, &p](int i, int j) { return int{mask.GetRow(p.srcY + i)[p.srcX + j]}; });
}

// Takes the alpha bytes as they are, without consulting the source's hasAlpha.
void CImage32::UnionAlphaFrom(const CImage32& source, int x, int y, int strength) {
    Placement p{};
    if (!place(*this, source, x, y, p)) {
        return;
    }
    // The source alphas are read before any is written, so a source that is
    // this image unites its alpha as it was.
    std::vector<std::uint8_t> alphas(static_cast<std::size_t>(p.w) * static_cast<std::size_t>(p.h));
    for (int i = 0; i < p.h; ++i) {
        const std::uint32_t* s = source.Row(p.srcY + i) + p.srcX;
        for (int j = 0; j < p.w; ++j) {
            alphas[static_cast<std::size_t>(i) * static_cast<std::size_t>(p.w) + static_cast<std::size_t>(j)] =
                static_cast<std::uint8_t>(s[j] >> 24);
        }
    }
    unionAlpha(*this, p, strength, [&alphas, &p](int i, int j) {
        return int{alphas[static_cast<std::size_t>(i) * static_cast<std::size_t>(p.w) + static_cast<std::size_t>(j)]};
    });
}
