// SSE2 forms of the row kernels: four pixels per step, each pixel's channels
// widened to signed 16-bit lanes, which is exactly the arithmetic of Mix.
#include "toolkit/image_kernels.h"

#if defined(__x86_64__)

#include <emmintrin.h>

#include <cstring>

namespace image_kernels {

namespace {

inline __m128i mix16(__m128i p, __m128i q, __m128i w) {
    const __m128i product = _mm_mullo_epi16(_mm_sub_epi16(q, p), w);
    return _mm_add_epi16(p, _mm_srai_epi16(product, 7));
}

inline __m128i colourLanes() {
    return _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
}

// Per-pixel colour weights (low 16 bits of each 32-bit lane) spread to the
// lanes of the two pixels of the low or high half, alpha lanes 0.
inline __m128i spreadLow(__m128i w32) {
    const __m128i pair = _mm_or_si128(w32, _mm_slli_epi32(w32, 16));
    return _mm_and_si128(_mm_unpacklo_epi32(pair, pair), colourLanes());
}

inline __m128i spreadHigh(__m128i w32) {
    const __m128i pair = _mm_or_si128(w32, _mm_slli_epi32(w32, 16));
    return _mm_and_si128(_mm_unpackhi_epi32(pair, pair), colourLanes());
}

// Four pixels s mixed into d with per-pixel colour weights w32.
inline __m128i mix4(__m128i s, __m128i d, __m128i w32) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = mix16(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), spreadLow(w32));
    const __m128i hi = mix16(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), spreadHigh(w32));
    return _mm_packus_epi16(lo, hi);
}

inline __m128i load4(const void* p) {
    return _mm_loadu_si128(static_cast<const __m128i*>(p));
}
inline void store4(std::uint32_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}
inline __m128i select(__m128i mask, __m128i a, __m128i b) {
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

}  // namespace

void blitAlphaRowSse2(std::uint32_t* d, const std::uint32_t* s, int n) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i opaqueBits = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i c255 = _mm_set1_epi32(255);
    int i = 0;
    // A weight of (255 - 255) >> 1 = 0 reproduces the source exactly, so only
    // the transparent pixels need a select.
    for (; i + 4 <= n; i += 4) {
        const __m128i sv = load4(s + i);
        const __m128i alpha = _mm_srli_epi32(sv, 24);
        const __m128i transparent = _mm_cmpeq_epi32(alpha, zero);
        if (_mm_movemask_epi8(transparent) == 0xFFFF) {
            continue;
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(sv, opaqueBits), opaqueBits)) == 0xFFFF) {
            store4(d + i, sv);
            continue;
        }
        const __m128i dv = load4(d + i);
        const __m128i w32 = _mm_srli_epi32(_mm_sub_epi32(c255, alpha), 1);
        store4(d + i, select(transparent, dv, mix4(sv, dv, w32)));
    }
    blitAlphaRowScalar(d + i, s + i, n - i);
}

void blitFadeRowSse2(std::uint32_t* d, const std::uint32_t* s, int n, int opacity, bool alpha) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i plain = _mm_set1_epi32((255 - opacity) >> 1);
    const __m128i opacityLanes = _mm_set1_epi32(opacity);
    const __m128i c127 = _mm_set1_epi32(127);
    const __m128i c255 = _mm_set1_epi32(255);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i sv = load4(s + i);
        if (!alpha) {
            store4(d + i, mix4(sv, load4(d + i), plain));
            continue;
        }
        const __m128i a = _mm_srli_epi32(sv, 24);
        const __m128i transparent = _mm_cmpeq_epi32(a, zero);
        if (_mm_movemask_epi8(transparent) == 0xFFFF) {
            continue;
        }
        const __m128i dv = load4(d + i);
        // 127 - ((o * a) >> 9); o * a <= 65025 fits the low 16-bit lane.
        const __m128i product = _mm_sub_epi32(c127, _mm_srli_epi32(_mm_mullo_epi16(a, opacityLanes), 9));
        const __m128i w32 = select(_mm_cmpeq_epi32(a, c255), plain, product);
        store4(d + i, select(transparent, dv, mix4(sv, dv, w32)));
    }
    blitFadeRowScalar(d + i, s + i, n - i, opacity, alpha);
}

void premultiplyRowSse2(std::uint32_t* p, int n) {
    const __m128i zero = _mm_setzero_si128();
    // Colour lanes take a >> 1, the alpha lane 128 so that (a * 128) >> 7 = a.
    const __m128i alphaLane = _mm_set_epi16(128, 0, 0, 0, 128, 0, 0, 0);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i v = load4(p + i);
        const __m128i w32 = _mm_srli_epi32(v, 25);
        const __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(v, zero), _mm_or_si128(spreadLow(w32), alphaLane));
        const __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(v, zero), _mm_or_si128(spreadHigh(w32), alphaLane));
        store4(p + i, _mm_packus_epi16(_mm_srli_epi16(lo, 7), _mm_srli_epi16(hi, 7)));
    }
    premultiplyRowScalar(p + i, n - i);
}

// Paired columns read their neighbours as one 64-bit load; the others take
// them one by one.
void stretchHorizontalSse2(std::uint32_t* out, const std::uint32_t* src, const StretchPlan& plan) {
    const __m128i zero = _mm_setzero_si128();
    const int* left = plan.left.data();
    auto pair = [src](int column) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + column)); };
    // [L0 R0 L1 R1] -> low half L0 L1, high half R0 R1.
    auto split = [](__m128i a, __m128i b) {
        return _mm_shuffle_epi32(_mm_unpacklo_epi64(a, b), _MM_SHUFFLE(3, 1, 2, 0));
    };
    int i = 0;
    for (; i + 4 <= plan.paired; i += 4) {
        const __m128i c01 = split(pair(left[i]), pair(left[i + 1]));
        const __m128i c23 = split(pair(left[i + 2]), pair(left[i + 3]));
        const BlendWeight* wl = plan.leftWeight.data() + i;
        const BlendWeight* wr = plan.rightWeight.data() + i;
        const __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(c01, zero), load4(wl)),
                                         _mm_mullo_epi16(_mm_unpackhi_epi8(c01, zero), load4(wr)));
        const __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(c23, zero), load4(wl + 2)),
                                         _mm_mullo_epi16(_mm_unpackhi_epi8(c23, zero), load4(wr + 2)));
        store4(out + i, _mm_packus_epi16(_mm_srli_epi16(lo, 7), _mm_srli_epi16(hi, 7)));
    }
    stretchHorizontalScalar(out, src, plan, i, plan.size() - i);
}

void mixRowsSse2(std::uint32_t* out, const std::uint32_t* top, const std::uint32_t* next, int n, int fraction) {
    const __m128i w32 = _mm_set1_epi32(fraction >> 1);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        store4(out + i, mix4(load4(top + i), load4(next + i), w32));
    }
    mixRowsScalar(out + i, top + i, next + i, n - i, fraction);
}

// The pen is the first operand of every Mix, so its widened lanes and the
// weight (read from the table, alpha lane 0) are loaded once per row.
void blendPenRowSse2(std::uint32_t* d, int n, std::uint32_t pen) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i pen16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(pen)), zero);
    const __m128i w = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&blendTables().AlphaInverse[pen >> 24]));
    const __m128i w16 = _mm_unpacklo_epi64(w, w);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i dv = load4(d + i);
        const __m128i lo = mix16(pen16, _mm_unpacklo_epi8(dv, zero), w16);
        const __m128i hi = mix16(pen16, _mm_unpackhi_epi8(dv, zero), w16);
        store4(d + i, _mm_packus_epi16(lo, hi));
    }
    blendPenRowScalar(d + i, n - i, pen);
}

void fillRowSse2(std::uint32_t* d, int n, std::uint32_t value) {
    const __m128i v = _mm_set1_epi32(static_cast<int>(value));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        store4(d + i, v);
        store4(d + i + 4, v);
    }
    fillRowScalar(d + i, n - i, value);
}

// Four pixels a step in unsigned 16-bit lanes: d x (255 - c) + pen x c is
// at most 65,025, and the rounding division by 255 stays below 2^16. The
// alpha lanes get coverage 0, which keeps the destination's alpha. Steps
// whose four coverage bytes are all 0 (most of a text's box) are skipped.
void blendCoverageRowSse2(std::uint32_t* d, const std::uint8_t* coverage, int n, std::uint32_t pen) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i pen16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(pen)), zero);
    const __m128i full = _mm_set1_epi16(255);
    const __m128i half = _mm_set1_epi16(128);
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    const auto blend = [&](__m128i d16, __m128i c16) {
        __m128i x = _mm_add_epi16(_mm_mullo_epi16(d16, _mm_sub_epi16(full, c16)), _mm_mullo_epi16(pen16, c16));
        x = _mm_add_epi16(x, half);
        return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
    };
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        int four;
        std::memcpy(&four, coverage + i, sizeof four);
        if (four == 0) {
            continue;
        }
        __m128i c = _mm_cvtsi32_si128(four);
        c = _mm_unpacklo_epi8(c, c);
        c = _mm_and_si128(_mm_unpacklo_epi16(c, c), colour);
        const __m128i dv = load4(d + i);
        const __m128i lo = blend(_mm_unpacklo_epi8(dv, zero), _mm_unpacklo_epi8(c, zero));
        const __m128i hi = blend(_mm_unpackhi_epi8(dv, zero), _mm_unpackhi_epi8(c, zero));
        store4(d + i, _mm_packus_epi16(lo, hi));
    }
    blendCoverageRowScalar(d + i, coverage + i, n - i, pen);
}

}  // namespace image_kernels

#endif
