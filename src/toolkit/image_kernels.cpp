#include "toolkit/image_kernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace image_kernels {

void blitAlphaRowScalar(std::uint32_t* d, const std::uint32_t* s, int n) {
    const BlendTables& t = blendTables();
    for (int i = 0; i < n; ++i) {
        const std::uint32_t a = s[i] >> 24;
        if (a == 0) {
            continue;
        }
        d[i] = a == 255 ? s[i] : Mix(s[i], d[i], t.AlphaInverse[a]);
    }
}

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
        d[i] = Mix(s[i], d[i], a == 255 ? plain : t.AlphaProduct[opacity][a]);
    }
}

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

void stretchHorizontalScalar(std::uint32_t* out, const std::uint32_t* src, const StretchColumn* cols, int n) {
    const BlendTables& t = blendTables();
    for (int i = 0; i < n; ++i) {
        const std::uint32_t l = src[cols[i].left];
        const std::uint32_t r = src[cols[i].right];
        const BlendWeight& wl = t.AlphaInverse[cols[i].fraction];
        const BlendWeight& wr = t.AlphaWeight[cols[i].fraction];
        std::uint32_t v = 0;
        for (int c = 0; c < 4; ++c) {
            const std::uint32_t lc = (l >> (8 * c)) & 0xFF;
            const std::uint32_t rc = (r >> (8 * c)) & 0xFF;
            const std::uint32_t sum =
                lc * static_cast<std::uint32_t>(wl.c[c]) + rc * static_cast<std::uint32_t>(wr.c[c]);
            v |= (sum >> 7) << (8 * c);
        }
        out[i] = v;
    }
}

void mixRowsScalar(std::uint32_t* out, const std::uint32_t* top, const std::uint32_t* next, int n, int fraction) {
    const BlendWeight& w = blendTables().AlphaWeight[fraction];
    for (int i = 0; i < n; ++i) {
        out[i] = Mix(top[i], next[i], w);
    }
}

#if defined(__SSE2__)

namespace {

// Mix of two pixels held as eight 16-bit lanes each.
inline __m128i mix16(__m128i p, __m128i q, __m128i w) {
    const __m128i product = _mm_mullo_epi16(_mm_sub_epi16(q, p), w);
    return _mm_add_epi16(p, _mm_srai_epi16(product, 7));
}

// Per-pixel colour weights (low 16 bits of each 32-bit lane) spread to the
// lanes of the two pixels of the low or high half, alpha lanes 0.
inline __m128i spreadLow(__m128i w32) {
    const __m128i pair = _mm_or_si128(w32, _mm_slli_epi32(w32, 16));
    return _mm_and_si128(_mm_unpacklo_epi32(pair, pair), _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1));
}

inline __m128i spreadHigh(__m128i w32) {
    const __m128i pair = _mm_or_si128(w32, _mm_slli_epi32(w32, 16));
    return _mm_and_si128(_mm_unpackhi_epi32(pair, pair), _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1));
}

// Four pixels s mixed into d with per-pixel colour weights w32.
inline __m128i mix4(__m128i s, __m128i d, __m128i w32) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = mix16(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), spreadLow(w32));
    const __m128i hi = mix16(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), spreadHigh(w32));
    return _mm_packus_epi16(lo, hi);
}

inline __m128i load4(const std::uint32_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void store4(std::uint32_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}
inline __m128i loadWeight(const BlendWeight& w) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(w.c));
}

}  // namespace

void blitAlphaRow(std::uint32_t* d, const std::uint32_t* s, int n) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i allOpaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i c255 = _mm_set1_epi32(255);
    int i = 0;
    // A weight of (255 - 255) >> 1 = 0 reproduces the source exactly, so only
    // the transparent pixels need a select.
    for (; i + 4 <= n; i += 4) {
        const __m128i sv = load4(s + i);
        const __m128i alpha = _mm_srli_epi32(sv, 24);
        const __m128i transparent = _mm_cmpeq_epi32(alpha, zero);
        const int transparentMask = _mm_movemask_epi8(transparent);
        if (transparentMask == 0xFFFF) {
            continue;
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(sv, allOpaque), allOpaque)) == 0xFFFF) {
            store4(d + i, sv);
            continue;
        }
        const __m128i dv = load4(d + i);
        const __m128i w32 = _mm_srli_epi32(_mm_sub_epi32(c255, alpha), 1);
        const __m128i mixed = mix4(sv, dv, w32);
        store4(d + i, _mm_or_si128(_mm_and_si128(transparent, dv), _mm_andnot_si128(transparent, mixed)));
    }
    blitAlphaRowScalar(d + i, s + i, n - i);
}

void blitFadeRow(std::uint32_t* d, const std::uint32_t* s, int n, int opacity, bool alpha) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i plain = _mm_set1_epi32((255 - opacity) >> 1);
    const __m128i opacityLanes = _mm_set1_epi32(opacity);
    const __m128i c127 = _mm_set1_epi32(127);
    const __m128i c255 = _mm_set1_epi32(255);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i sv = load4(s + i);
        const __m128i dv = load4(d + i);
        if (!alpha) {
            store4(d + i, mix4(sv, dv, plain));
            continue;
        }
        const __m128i a = _mm_srli_epi32(sv, 24);
        const __m128i transparent = _mm_cmpeq_epi32(a, zero);
        if (_mm_movemask_epi8(transparent) == 0xFFFF) {
            continue;
        }
        // 127 - ((o * a) >> 9); o * a <= 65025 fits the low 16-bit lane.
        const __m128i product = _mm_sub_epi32(c127, _mm_srli_epi32(_mm_mullo_epi16(a, opacityLanes), 9));
        const __m128i opaque = _mm_cmpeq_epi32(a, c255);
        const __m128i w32 = _mm_or_si128(_mm_and_si128(opaque, plain), _mm_andnot_si128(opaque, product));
        const __m128i mixed = mix4(sv, dv, w32);
        store4(d + i, _mm_or_si128(_mm_and_si128(transparent, dv), _mm_andnot_si128(transparent, mixed)));
    }
    blitFadeRowScalar(d + i, s + i, n - i, opacity, alpha);
}

void premultiplyRow(std::uint32_t* p, int n) {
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

void stretchHorizontal(std::uint32_t* out, const std::uint32_t* src, const StretchColumn* cols, int n) {
    const BlendTables& t = blendTables();
    const __m128i zero = _mm_setzero_si128();
    int i = 0;
    for (; i + 2 <= n; i += 2) {
        const StretchColumn& a = cols[i];
        const StretchColumn& b = cols[i + 1];
        const __m128i left = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(src[a.left])),
                                                                  _mm_cvtsi32_si128(static_cast<int>(src[b.left]))),
                                               zero);
        const __m128i right = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(src[a.right])),
                                                                   _mm_cvtsi32_si128(static_cast<int>(src[b.right]))),
                                                zero);
        const __m128i wl =
            _mm_unpacklo_epi64(loadWeight(t.AlphaInverse[a.fraction]), loadWeight(t.AlphaInverse[b.fraction]));
        const __m128i wr =
            _mm_unpacklo_epi64(loadWeight(t.AlphaWeight[a.fraction]), loadWeight(t.AlphaWeight[b.fraction]));
        const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(left, wl), _mm_mullo_epi16(right, wr));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(_mm_srli_epi16(sum, 7), zero));
    }
    stretchHorizontalScalar(out + i, src, cols + i, n - i);
}

void mixRows(std::uint32_t* out, const std::uint32_t* top, const std::uint32_t* next, int n, int fraction) {
    const __m128i w32 = _mm_set1_epi32(fraction >> 1);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        store4(out + i, mix4(load4(top + i), load4(next + i), w32));
    }
    mixRowsScalar(out + i, top + i, next + i, n - i, fraction);
}

#else

void blitAlphaRow(std::uint32_t* d, const std::uint32_t* s, int n) {
    blitAlphaRowScalar(d, s, n);
}
void blitFadeRow(std::uint32_t* d, const std::uint32_t* s, int n, int opacity, bool alpha) {
    blitFadeRowScalar(d, s, n, opacity, alpha);
}
void premultiplyRow(std::uint32_t* p, int n) {
    premultiplyRowScalar(p, n);
}
void stretchHorizontal(std::uint32_t* out, const std::uint32_t* src, const StretchColumn* cols, int n) {
    stretchHorizontalScalar(out, src, cols, n);
}
void mixRows(std::uint32_t* out, const std::uint32_t* top, const std::uint32_t* next, int n, int fraction) {
    mixRowsScalar(out, top, next, n, fraction);
}

#endif

}  // namespace image_kernels
