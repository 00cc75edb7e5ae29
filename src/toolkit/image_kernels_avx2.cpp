// AVX2 forms of the row kernels: eight pixels per step. The unpack and pack
// instructions work within each 128-bit half, so the halves go through the
// same steps as the SSE2 forms and pixel order is kept. The functions carry
// their own target attribute and run only when haveAvx2() says so; the tails
// go to the SSE2 forms.
#include "toolkit/image_kernels.h"

#if defined(__x86_64__)

#include <immintrin.h>

#include <cstring>

// Blends, fades, fills, premultiplies and rescales rows of 32-bit pixels. The blending functions
// rest on mix16, which works on channels widened to 16 bits; mix8 wraps it for whole pixels,
// spreading one weight per pixel over the colour lanes and packing the result back to bytes. The
// public functions differ mainly in how they derive the weights and which pixels they can skip.
// Weights run from 0 to 127 against a shift of 7, and a zero weight in the alpha lanes keeps the
// alpha of the first operand.
#define LUMISTO_AVX2 __attribute__((target("avx2")))

namespace image_kernels {

namespace {

// Computes p + (((q - p) * w) >> 7) per lane. With w at most 127 the product stays within 255 *
// 127 = 32385 either way, so it fits a signed lane. The shift must be arithmetic because q - p can
// be negative: p = 13, q = 10, w = 127 gives -381 >> 7 = -3, hence 10.
LUMISTO_AVX2 inline __m256i mix16(__m256i p, __m256i q, __m256i w) {
    const __m256i product = _mm256_mullo_epi16(_mm256_sub_epi16(q, p), w);
    return _mm256_add_epi16(p, _mm256_srai_epi16(product, 7));
}

LUMISTO_AVX2 inline __m256i colourLanes() {
    // The arguments run from the highest lane down, so each 0 falls on a pixel's fourth lane, its
    // alpha.
    return _mm256_set_epi16(0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1);
}

LUMISTO_AVX2 inline __m256i spreadLow(__m256i w32) {
    // Copies the weight into both 16-bit halves of its 32-bit lane; the unpack then doubles that
    // to four lanes per pixel. The upper 16 bits of w32 must be clear, or the OR would mix them
    // into the copy.
    const __m256i pair = _mm256_or_si256(w32, _mm256_slli_epi32(w32, 16));
    return _mm256_and_si256(_mm256_unpacklo_epi32(pair, pair), colourLanes());
}

LUMISTO_AVX2 inline __m256i spreadHigh(__m256i w32) {
    const __m256i pair = _mm256_or_si256(w32, _mm256_slli_epi32(w32, 16));
    return _mm256_and_si256(_mm256_unpackhi_epi32(pair, pair), colourLanes());
}

// The weight belongs to d: 0 returns s unchanged, and larger values let more of d through. The
// alpha of the result is that of s.
LUMISTO_AVX2 inline __m256i mix8(__m256i s, __m256i d, __m256i w32) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lo = mix16(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero), spreadLow(w32));
    const __m256i hi = mix16(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero), spreadHigh(w32));
    return _mm256_packus_epi16(lo, hi);
}

// Unaligned access, since a row may start at any pixel. The void pointer lets the same helper read
// the plan's byte weights.
LUMISTO_AVX2 inline __m256i load8(const void* p) {
    return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}
LUMISTO_AVX2 inline void store8(std::uint32_t* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}
}  // namespace

LUMISTO_AVX2 void blitAlphaRowAvx2(std::uint32_t* d, const std::uint32_t* s, int n) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i opaqueBits = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i c255 = _mm256_set1_epi32(255);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i sv = load8(s + i);
        const __m256i alpha = _mm256_srli_epi32(sv, 24);
        const __m256i transparent = _mm256_cmpeq_epi32(alpha, zero);
        // The mask has one bit per byte, so -1 means all eight pixels matched. Here the
        // destination is neither read nor written.
        if (_mm256_movemask_epi8(transparent) == -1) {
            continue;
        }
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(sv, opaqueBits), opaqueBits)) == -1) {
            store8(d + i, sv);
            continue;
        }
        const __m256i dv = load8(d + i);
        // The destination's weight: alpha 128 gives (255 - 128) >> 1 = 63, so 63/128 of the
        // difference towards d is added to s.
        const __m256i w32 = _mm256_srli_epi32(_mm256_sub_epi32(c255, alpha), 1);
        // Alpha 0 would still give weight 127, not a full 128, and would take the alpha of s, so
        // transparent pixels must be put back from dv.
        store8(d + i, _mm256_blendv_epi8(mix8(sv, dv, w32), dv, transparent));
    }
    blitAlphaRowSse2(d + i, s + i, n - i);
}

LUMISTO_AVX2 void blitFadeRowAvx2(std::uint32_t* d, const std::uint32_t* s, int n, int opacity, bool alpha) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i plain = _mm256_set1_epi32((255 - opacity) >> 1);
    const __m256i opacityLanes = _mm256_set1_epi32(opacity);
    const __m256i c127 = _mm256_set1_epi32(127);
    const __m256i c255 = _mm256_set1_epi32(255);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i sv = load8(s + i);
        // Without source alpha the top byte of s plays no part in the weight, and one weight
        // serves the whole row.
        if (!alpha) {
            store8(d + i, mix8(sv, load8(d + i), plain));
            continue;
        }
        const __m256i a = _mm256_srli_epi32(sv, 24);
        const __m256i transparent = _mm256_cmpeq_epi32(a, zero);
        if (_mm256_movemask_epi8(transparent) == -1) {
            continue;
        }
        const __m256i dv = load8(d + i);
        // The 16-bit multiply is enough because the upper half of each 32-bit lane is zero, and
        // the 32-bit shift then reads the product as unsigned. At most (255 * 254) >> 9 = 126 is
        // subtracted, so the weight never goes negative.
        const __m256i product = _mm256_sub_epi32(c127, _mm256_srli_epi32(_mm256_mullo_epi16(a, opacityLanes), 9));
        // Opaque pixels need the plain weight because the two formulas disagree at alpha 255: for
        // opacity 128 the product form gives 127 - 63 = 64, the plain one 127 >> 1 = 63.
        const __m256i w32 = _mm256_blendv_epi8(product, plain, _mm256_cmpeq_epi32(a, c255));
        store8(d + i, _mm256_blendv_epi8(mix8(sv, dv, w32), dv, transparent));
    }
    blitFadeRowSse2(d + i, s + i, n - i, opacity, alpha);
}

LUMISTO_AVX2 void premultiplyRowAvx2(std::uint32_t* p, int n) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaLane = _mm256_set_epi16(128, 0, 0, 0, 128, 0, 0, 0, 128, 0, 0, 0, 128, 0, 0, 0);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i v = load8(p + i);
        // Shifting by 25 yields alpha >> 1 in one step. Alpha 128 gives 64, so a channel of 200
        // becomes (200 * 64) >> 7 = 100; alpha 255 gives 127, so 255 becomes 253.
        const __m256i w32 = _mm256_srli_epi32(v, 25);
        const __m256i lo =
            _mm256_mullo_epi16(_mm256_unpacklo_epi8(v, zero), _mm256_or_si256(spreadLow(w32), alphaLane));
        const __m256i hi =
            _mm256_mullo_epi16(_mm256_unpackhi_epi8(v, zero), _mm256_or_si256(spreadHigh(w32), alphaLane));
        store8(p + i, _mm256_packus_epi16(_mm256_srli_epi16(lo, 7), _mm256_srli_epi16(hi, 7)));
    }
    premultiplyRowSse2(p + i, n - i);
}

// Each column's neighbours are read as one 64-bit pair, interleaved channel
// by channel and multiplied by the byte weights with maddubs, which adds
// L * wl + R * wr into one 16-bit lane (at most 255 * 127, so it never
// saturates).
LUMISTO_AVX2 void stretchHorizontalAvx2(std::uint32_t* out, const std::uint32_t* src, const StretchPlan& plan) {
    // Turns the bytes of two neighbouring pixels, L then R, into L, R pairs per channel, the order
    // in which pairWeight holds its weights.
    const __m256i interleave = _mm256_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15, 0, 4, 1, 5, 2, 6,
                                                3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
    const int* left = plan.left.data();
    auto pairAt = [src](int column) {
        long long v;
        // Reads pixels column and column + 1 together, which is why the loop must stop at
        // plan.paired: beyond it the right neighbour is not the next pixel.
        std::memcpy(&v, src + column, sizeof v);
        return v;
    };
    int i = 0;
    for (; i + 4 <= plan.paired; i += 4) {
        const __m256i pairs =
            _mm256_setr_epi64x(pairAt(left[i]), pairAt(left[i + 1]), pairAt(left[i + 2]), pairAt(left[i + 3]));
        // The operand order matters: maddubs takes its first argument as unsigned bytes, the
        // pixels, and its second as signed bytes, which the weights fit. With L = 100, R = 200 and
        // weights 63 and 64 the sum is 19100, and >> 7 gives 149.
        const __m256i sums =
            _mm256_maddubs_epi16(_mm256_shuffle_epi8(pairs, interleave), load8(plan.pairWeight.data() + i));
        const __m256i packed = _mm256_packus_epi16(_mm256_srli_epi16(sums, 7), _mm256_setzero_si256());
        // Columns i, i+1 sit in the low quadword of half 0, i+2, i+3 in that of half 1.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm256_castsi256_si128(_mm256_permute4x64_epi64(packed, 0x08)));
    }
    // Takes up to three left-over paired columns and all the unpaired ones. The start index is
    // passed on rather than advanced pointers, because the plan is indexed from column 0.
    stretchHorizontalScalar(out, src, plan, i, plan.size() - i);
}

LUMISTO_AVX2 void mixRowsAvx2(std::uint32_t* out, const std::uint32_t* top, const std::uint32_t* next, int n,
                              int fraction) {
    // Fraction 0 reproduces top, while 255 gives 127, so next is never reached in full: from 0
    // towards 255 the result is 253.
    const __m256i w32 = _mm256_set1_epi32(fraction >> 1);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        store8(out + i, mix8(load8(top + i), load8(next + i), w32));
    }
    mixRowsSse2(out + i, top + i, next + i, n - i, fraction);
}

LUMISTO_AVX2 void blendPenRowAvx2(std::uint32_t* d, int n, std::uint32_t pen) {
    const __m256i zero = _mm256_setzero_si256();
    // All pixels of the vector are the same pen, so the low unpack alone serves both the low and
    // the high half of dv.
    const __m256i pen16 = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(pen)), zero);
    long long weight;
    // Copies the table entry's four 16-bit channel weights as one 64-bit value, which is then
    // repeated for every pixel.
    std::memcpy(&weight, &blendTables().AlphaInverse[pen >> 24], sizeof weight);
    const __m256i w16 = _mm256_set1_epi64x(weight);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i dv = load8(d + i);
        const __m256i lo = mix16(pen16, _mm256_unpacklo_epi8(dv, zero), w16);
        const __m256i hi = mix16(pen16, _mm256_unpackhi_epi8(dv, zero), w16);
        store8(d + i, _mm256_packus_epi16(lo, hi));
    }
    blendPenRowSse2(d + i, n - i, pen);
}

LUMISTO_AVX2 void fillRowAvx2(std::uint32_t* d, int n, std::uint32_t value) {
    const __m256i v = _mm256_set1_epi32(static_cast<int>(value));
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        store8(d + i, v);
        store8(d + i + 8, v);
    }
    // Up to 15 pixels remain here.
    fillRowSse2(d + i, n - i, value);
}

}  // namespace image_kernels

#endif
