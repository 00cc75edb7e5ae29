#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/image.h"

// The per-row loops of the hot blending paths. Each has a scalar definition,
// written straight from the blend arithmetic and kept as the reference, vector
// forms for x86-64 (SSE2, which every x86-64 processor has, and AVX2, chosen
// at run time when the processor has it) that give the same bytes, and a
// dispatching form that the images call.
namespace image_kernels {

// The horizontal samples of a bilinear pass, one entry per destination column:
// the source columns of the left and right neighbours and their weights
// (AlphaInverse and AlphaWeight of the 8-bit fraction).
struct StretchPlan {
    std::vector<int> left;
    std::vector<int> right;
    std::vector<BlendWeight> leftWeight;
    std::vector<BlendWeight> rightWeight;
    // The colour weights as bytes (left, right) x 3 then (0, 0), for kernels
    // that multiply interleaved neighbour pairs.
    std::vector<std::uint64_t> pairWeight;
    // How many leading columns have their right neighbour next to the left
    // one (all but those at the source's last column).
    int paired = 0;
    int size() const { return static_cast<int>(left.size()); }
    void add(int l, int r, int fraction);
};

// d = s over d for alpha sources: alpha 0 skipped, 255 copied, else Mix(s, d, AlphaInverse[sa]).
void blitAlphaRowScalar(std::uint32_t* d, const std::uint32_t* s, int n);
// The faded blit for opacity 1..254; `alpha` tells whether the source has alpha.
void blitFadeRowScalar(std::uint32_t* d, const std::uint32_t* s, int n, int opacity, bool alpha);
// Colour channels times AlphaWeight[a] >> 7, alpha kept.
void premultiplyRowScalar(std::uint32_t* p, int n);
// out[i] = (L * AlphaInverse[f] + R * AlphaWeight[f]) >> 7 per channel (alpha 0).
void stretchHorizontalScalar(std::uint32_t* out, const std::uint32_t* src, const StretchPlan& plan, int from,
                             int count);
// out[i] = Mix(top[i], next[i], AlphaWeight[fraction]).
void mixRowsScalar(std::uint32_t* out, const std::uint32_t* top, const std::uint32_t* next, int n, int fraction);
// d[i] = Mix(pen, d[i], AlphaInverse[pen alpha]): a translucent pen over a row.
void blendPenRowScalar(std::uint32_t* d, int n, std::uint32_t pen);
// d[i] = value.
void fillRowScalar(std::uint32_t* d, int n, std::uint32_t value);
// Text through its coverage mask: each colour channel becomes
// (d x (255 - c) + pen x c) / 255 rounded to the nearest, the alpha byte of
// d kept. (x / 255 never lies half way, so this is also d plus the
// difference rounded half away from zero.) Coverage 0 leaves d, 255 writes
// the pen's colour.
void blendCoverageRowScalar(std::uint32_t* d, const std::uint8_t* coverage, int n, std::uint32_t pen);

#if defined(__x86_64__)
void blitAlphaRowSse2(std::uint32_t* d, const std::uint32_t* s, int n);
void blitFadeRowSse2(std::uint32_t* d, const std::uint32_t* s, int n, int opacity, bool alpha);
void premultiplyRowSse2(std::uint32_t* p, int n);
void stretchHorizontalSse2(std::uint32_t* out, const std::uint32_t* src, const StretchPlan& plan);
void mixRowsSse2(std::uint32_t* out, const std::uint32_t* top, const std::uint32_t* next, int n, int fraction);
void blendPenRowSse2(std::uint32_t* d, int n, std::uint32_t pen);
void fillRowSse2(std::uint32_t* d, int n, std::uint32_t value);
// (No AVX2 form: text rows are short and mostly uncovered.)
void blendCoverageRowSse2(std::uint32_t* d, const std::uint8_t* coverage, int n, std::uint32_t pen);

bool haveAvx2();
void blitAlphaRowAvx2(std::uint32_t* d, const std::uint32_t* s, int n);
void blitFadeRowAvx2(std::uint32_t* d, const std::uint32_t* s, int n, int opacity, bool alpha);
void premultiplyRowAvx2(std::uint32_t* p, int n);
void stretchHorizontalAvx2(std::uint32_t* out, const std::uint32_t* src, const StretchPlan& plan);
void mixRowsAvx2(std::uint32_t* out, const std::uint32_t* top, const std::uint32_t* next, int n, int fraction);
void blendPenRowAvx2(std::uint32_t* d, int n, std::uint32_t pen);
void fillRowAvx2(std::uint32_t* d, int n, std::uint32_t value);
#endif

void blitAlphaRow(std::uint32_t* d, const std::uint32_t* s, int n);
void blitFadeRow(std::uint32_t* d, const std::uint32_t* s, int n, int opacity, bool alpha);
void premultiplyRow(std::uint32_t* p, int n);
void stretchHorizontal(std::uint32_t* out, const std::uint32_t* src, const StretchPlan& plan);
void mixRows(std::uint32_t* out, const std::uint32_t* top, const std::uint32_t* next, int n, int fraction);
void blendPenRow(std::uint32_t* d, int n, std::uint32_t pen);
void fillRow(std::uint32_t* d, int n, std::uint32_t value);
void blendCoverageRow(std::uint32_t* d, const std::uint8_t* coverage, int n, std::uint32_t pen);

}  // namespace image_kernels
