/*
 * Runs the inner pixel loops of the image operations one row at a time: blending, fading,
 * premultiplying, stretching, filling and drawing by coverage. The Scalar functions are plain
 * loops over the weights in blendTables(). The functions without a suffix are the entry points,
 * which CImage32::Blit and BlitFade call per row; on x86-64 they pick a vector version by a cached
 * processor check, elsewhere they forward to the scalar one. Nothing here clips or checks
 * pointers, so callers must pass rows with at least n valid pixels.
 */
#include "toolkit/image_kernels.h"

namespace image_kernels {

// Mix starts from the source, so a blended pixel takes over the source's alpha. With alpha 128 the
// destination weighs 63: source 200 over destination 100 gives 200 + (-6300 >> 7) = 150, the shift
// rounding down to -50.
void blitAlphaRowScalar(std::uint32_t* d, const std::uint32_t* s, int n) {
    const BlendTables& t = blendTables();
    for (int i = 0; i < n; ++i) {
        const std::uint32_t a = s[i] >> 24;
        // Skipping is required, not just faster: the weight for alpha 0 is 127 of 128, so a trace
        // of the source and its zero alpha would be written.
        if (a == 0) {
            continue;
        }
        d[i] = a == 255 ? s[i] : Mix(s[i], d[i], t.AlphaInverse[a]);
    }
}

// `opacity` indexes the tables directly and must be within 0 to 255. When `alpha` is false the
// source's alpha byte does not affect the weight, though it is still copied to the destination.
void blitFadeRowScalar(std::uint32_t* d, const std::uint32_t* s, int n, int opacity, bool alpha) {
    const BlendTables& t = blendTables();
    const BlendWeight& plain = t.AlphaInverse[opacity];
    for (int i = 0; i < n; ++i) {
        if (!alpha) {
            d[i] = Mix(s[i], d[i], plain);
            continue;
        }
        const std::uint32_t a = s[i] >> 24;
        if (a == 0) {
            continue;
        }
        // The table gives the destination's weight for both factors combined. Opacity 128 with
        // alpha 128 gives 127 - (16384 >> 9) = 95, leaving about a quarter for the source.
        d[i] = Mix(s[i], d[i], a == 255 ? plain : t.AlphaProduct[opacity][a]);
    }
}

// Scales the three colours by alpha and keeps the alpha byte. At alpha 128 the weight is 64 and a
// channel of 200 becomes 100. Opaque pixels go through the same arithmetic, so 255 becomes 255 *
// 127 >> 7 = 253.
void premultiplyRowScalar(std::uint32_t* p, int n) {
    const BlendTables& t = blendTables();
    for (int i = 0; i < n; ++i) {
        const std::uint32_t a = p[i] >> 24;
        const int w = t.AlphaWeight[a].c[0];
        std::uint32_t out = a << 24;
        for (int c = 0; c < 3; ++c) {
            const std::uint32_t v = (p[i] >> (8 * c)) & 0xFF;
            out |= ((v * static_cast<std::uint32_t>(w)) >> 7) << (8 * c);
        }
        p[i] = out;
    }
}

// Appends one output column, blended from source columns l and r; `fraction`, 0 to 255, is the
// share of r. The vectors grow together and must stay the same length, as one index reads them
// all.
void StretchPlan::add(int l, int r, int fraction) {
    const BlendTables& t = blendTables();
    left.push_back(l);
    right.push_back(r);
    leftWeight.push_back(t.AlphaInverse[fraction]);
    rightWeight.push_back(t.AlphaWeight[fraction]);
    const auto wl = static_cast<std::uint64_t>(t.AlphaInverse[fraction].c[0]);
    const auto wr = static_cast<std::uint64_t>(t.AlphaWeight[fraction].c[0]);
    // Packs the two weights as neighbouring bytes, repeated for blue, green and red; the top two
    // bytes stay 0 for alpha. Fraction 128 gives weights 63 and 64, the pair 0x403F and the value
    // 0x0000403F403F403F.
    const std::uint64_t pair = wl | wr << 8;
    pairWeight.push_back(pair | pair << 16 | pair << 32);
    // Counts only the unbroken run of adjacent pairs at the start of the plan. After one column
    // with r different from l + 1 the count no longer matches size() - 1 and stays fixed, even if
    // later columns are adjacent.
    if (r == l + 1 && paired == size() - 1) {
        ++paired;
    }
}

void stretchHorizontalScalar(std::uint32_t* out, const std::uint32_t* src, const StretchPlan& plan, int from,
                             int count) {
    // `from` offsets both the plan and the output, so a part of a row can be computed in its place
    // within the full row.
    for (int i = from; i < from + count; ++i) {
        const std::uint32_t l = src[plan.left[static_cast<std::size_t>(i)]];
        const std::uint32_t r = src[plan.right[static_cast<std::size_t>(i)]];
        const BlendWeight& wl = plan.leftWeight[static_cast<std::size_t>(i)];
        const BlendWeight& wr = plan.rightWeight[static_cast<std::size_t>(i)];
        std::uint32_t v = 0;
        for (int c = 0; c < 4; ++c) {
            const std::uint32_t lc = (l >> (8 * c)) & 0xFF;
            const std::uint32_t rc = (r >> (8 * c)) & 0xFF;
            // The two colour weights add up to 127 for every fraction, so the sum shifted by 7 is
            // at most 253 and cannot spill into the next channel. The alpha weights are 0, which
            // makes the output alpha 0.
            const std::uint32_t sum =
                lc * static_cast<std::uint32_t>(wl.c[c]) + rc * static_cast<std::uint32_t>(wr.c[c]);
            v |= (sum >> 7) << (8 * c);
        }
        out[i] = v;
    }
}

// Fraction 0 returns the top row exactly, while 255 goes 127/128 of the way to the next one. The
// alpha comes from the top row.
void mixRowsScalar(std::uint32_t* out, const std::uint32_t* top, const std::uint32_t* next, int n, int fraction) {
    const BlendWeight& w = blendTables().AlphaWeight[fraction];
    for (int i = 0; i < n; ++i) {
        out[i] = Mix(top[i], next[i], w);
    }
}

// Starting from the pen leaves the pen's alpha in the row. A pen with alpha 0 is not filtered out
// here and would still change pixels, so the caller has to exclude it.
void blendPenRowScalar(std::uint32_t* d, int n, std::uint32_t pen) {
    const BlendWeight& w = blendTables().AlphaInverse[pen >> 24];
    for (int i = 0; i < n; ++i) {
        d[i] = Mix(pen, d[i], w);
    }
}

void fillRowScalar(std::uint32_t* d, int n, std::uint32_t value) {
    for (int i = 0; i < n; ++i) {
        d[i] = value;
    }
}

// Uses exact 255-based rounding instead of the 7-bit weights, so coverage 0 leaves the colour
// unchanged and 255 gives the pen colour exactly. The pen's alpha is ignored and the destination's
// is kept.
void blendCoverageRowScalar(std::uint32_t* d, const std::uint8_t* coverage, int n, std::uint32_t pen) {
    // round(x / 255) for 0 <= x <= 255 x 255, without a division.
    const auto divide255 = [](std::uint32_t x) {
        // For pen 200 over 0 at coverage 128, x is 25600: adding 128 gives 25728, and (25728 +
        // 100) >> 8 is 100.
        x += 128;
        return (x + (x >> 8)) >> 8;
    };
    for (int i = 0; i < n; ++i) {
        const std::uint32_t c = coverage[i];
        std::uint32_t out = d[i] & 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) {
            const std::uint32_t v = (d[i] >> shift) & 0xFF;
            const std::uint32_t p = (pen >> shift) & 0xFF;
            out |= divide255(v * (255 - c) + p * c) << shift;
        }
        d[i] = out;
    }
}

#if defined(__x86_64__)

// The static is initialised once, on the first call, and later calls only read the stored answer.
bool haveAvx2() {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}

// Both branches must give the same contract, since the caller cannot tell which one ran.
void blitAlphaRow(std::uint32_t* d, const std::uint32_t* s, int n) {
    haveAvx2() ? blitAlphaRowAvx2(d, s, n) : blitAlphaRowSse2(d, s, n);
}
void blitFadeRow(std::uint32_t* d, const std::uint32_t* s, int n, int opacity, bool alpha) {
    haveAvx2() ? blitFadeRowAvx2(d, s, n, opacity, alpha) : blitFadeRowSse2(d, s, n, opacity, alpha);
}
void premultiplyRow(std::uint32_t* p, int n) {
    haveAvx2() ? premultiplyRowAvx2(p, n) : premultiplyRowSse2(p, n);
}
void stretchHorizontal(std::uint32_t* out, const std::uint32_t* src, const StretchPlan& plan) {
    haveAvx2() ? stretchHorizontalAvx2(out, src, plan) : stretchHorizontalSse2(out, src, plan);
}
void mixRows(std::uint32_t* out, const std::uint32_t* top, const std::uint32_t* next, int n, int fraction) {
    haveAvx2() ? mixRowsAvx2(out, top, next, n, fraction) : mixRowsSse2(out, top, next, n, fraction);
}
void blendPenRow(std::uint32_t* d, int n, std::uint32_t pen) {
    haveAvx2() ? blendPenRowAvx2(d, n, pen) : blendPenRowSse2(d, n, pen);
}
void fillRow(std::uint32_t* d, int n, std::uint32_t value) {
    haveAvx2() ? fillRowAvx2(d, n, value) : fillRowSse2(d, n, value);
}
// Has no AVX2 branch; SSE2 is part of every x86-64 processor, so no check is needed.
void blendCoverageRow(std::uint32_t* d, const std::uint8_t* coverage, int n, std::uint32_t pen) {
    blendCoverageRowSse2(d, coverage, n, pen);
}

#else

// The same entry points for other processors, so callers need no conditional code of their own.
void blitAlphaRow(std::uint32_t* d, const std::uint32_t* s, int n) {
    blitAlphaRowScalar(d, s, n);
}
void blitFadeRow(std::uint32_t* d, const std::uint32_t* s, int n, int opacity, bool alpha) {
    blitFadeRowScalar(d, s, n, opacity, alpha);
}
void premultiplyRow(std::uint32_t* p, int n) {
    premultiplyRowScalar(p, n);
}
void stretchHorizontal(std::uint32_t* out, const std::uint32_t* src, const StretchPlan& plan) {
    // Covers the whole plan, from column 0 to its last.
    stretchHorizontalScalar(out, src, plan, 0, plan.size());
}
void mixRows(std::uint32_t* out, const std::uint32_t* top, const std::uint32_t* next, int n, int fraction) {
    mixRowsScalar(out, top, next, n, fraction);
}
void blendPenRow(std::uint32_t* d, int n, std::uint32_t pen) {
    blendPenRowScalar(d, n, pen);
}
void fillRow(std::uint32_t* d, int n, std::uint32_t value) {
    fillRowScalar(d, n, value);
}
void blendCoverageRow(std::uint32_t* d, const std::uint8_t* coverage, int n, std::uint32_t pen) {
    blendCoverageRowScalar(d, coverage, n, pen);
}

#endif

}  // namespace image_kernels
