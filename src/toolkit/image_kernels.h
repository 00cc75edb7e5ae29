#pragma once

#include <cstdint>

#include "toolkit/image.h"

// The per-row loops of the hot blending paths. Each has a scalar definition,
// written straight from the blend arithmetic and kept as the reference, and a
// dispatching form that runs SSE2 code on x86-64 (SSE2 is part of that
// architecture) and must give the same bytes.
namespace image_kernels {

// One destination column of a horizontal bilinear pass: the source columns of
// the left and right neighbours and the 8-bit fraction between them.
struct StretchColumn {
    int left;
    int right;
    int fraction;
};

// d = s over d for alpha sources: alpha 0 skipped, 255 copied, else Mix(s, d, AlphaInverse[sa]).
void blitAlphaRowScalar(std::uint32_t* d, const std::uint32_t* s, int n);
void blitAlphaRow(std::uint32_t* d, const std::uint32_t* s, int n);

// The faded blit for opacity 1..254; `alpha` tells whether the source has alpha.
void blitFadeRowScalar(std::uint32_t* d, const std::uint32_t* s, int n, int opacity, bool alpha);
void blitFadeRow(std::uint32_t* d, const std::uint32_t* s, int n, int opacity, bool alpha);

// Colour channels times AlphaWeight[a] >> 7, alpha kept.
void premultiplyRowScalar(std::uint32_t* p, int n);
void premultiplyRow(std::uint32_t* p, int n);

// out[i] = (L * AlphaInverse[f] + R * AlphaWeight[f]) >> 7 per channel (alpha 0).
void stretchHorizontalScalar(std::uint32_t* out, const std::uint32_t* src, const StretchColumn* cols, int n);
void stretchHorizontal(std::uint32_t* out, const std::uint32_t* src, const StretchColumn* cols, int n);

// out[i] = Mix(top[i], next[i], AlphaWeight[fraction]).
void mixRowsScalar(std::uint32_t* out, const std::uint32_t* top, const std::uint32_t* next, int n, int fraction);
void mixRows(std::uint32_t* out, const std::uint32_t* top, const std::uint32_t* next, int n, int fraction);

}  // namespace image_kernels
