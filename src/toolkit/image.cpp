/*
 * Provides the storage, clipping and copying behind the 32-bit and 8-bit images, and the weight
 * tables for blending. Both image classes reach their pixels through a table of row pointers, so
 * the pixel loops work the same whether memory runs top-down or bottom-up. CreateImage must
 * succeed before there are pixels to use; it reuses a fitting buffer and resets the clip. The clip
 * is an inclusive rectangle that limits the pixel operations, while copying an image takes all its
 * pixels and the clip along. Null rows mean an empty image, the state Destroy and failed
 * allocations leave behind.
 */
#include "toolkit/image.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "core/diag_log.h"
#include "toolkit/image_kernels.h"

// Weights are halved to 0-127 so that they fit signed 16-bit arithmetic. AlphaWeight and
// AlphaInverse add up to 127 for every alpha: 128 gives 64 and 63. The fourth lane has weight 0 in
// all three tables.
BlendTables::BlendTables() {
    for (int a = 0; a < 256; ++a) {
        const auto w = static_cast<std::int16_t>(a >> 1);
        const auto inv = static_cast<std::int16_t>((255 - a) >> 1);
        AlphaWeight[a] = BlendWeight{{w, w, w, 0}};
        AlphaInverse[a] = BlendWeight{{inv, inv, inv, 0}};
    }
    for (int o = 0; o < 256; ++o) {
        for (int a = 0; a < 256; ++a) {
            // The inverse weight for alpha a scaled by opacity o. With both at 255, 65025 >> 9 is
            // 127 and p is 0; with o at 128 and a at 255, p is 127 - 63 = 64.
            const auto p = static_cast<std::int16_t>(127 - ((o * a) >> 9));
            AlphaProduct[o][a] = BlendWeight{{p, p, p, 0}};
        }
    }
}

// The tables are built on the first call and shared from then on.
const BlendTables& blendTables() {
    static const BlendTables tables;
    return tables;
}

// ---------------------------------------------------------------- CImage

void CImage::SetClip(int x, int y, int w, int h) {
    if (rows == nullptr) {
        return;
    }
    // An empty size gives an empty clip, whose right and bottom lie before its left and top, so
    // the pixel loops do not run at all.
    if (w <= 0 || h <= 0) {
        clipLeft = 0;
        clipTop = 0;
        clipRight = -1;
        clipBottom = -1;
        return;
    }
    // The sums are widened because x + w could overflow an int.
    const long long right = static_cast<long long>(x) + w - 1;
    const long long bottom = static_cast<long long>(y) + h - 1;
    // A rectangle wholly outside the image leaves the previous clip in force; it does not make the
    // clip empty.
    if (x >= width || right < 0 || y >= height || bottom < 0) {
        return;
    }
    // On an image 100 wide, x = -10 and w = 30 give right = 19 and a clip of columns 0 to 19.
    clipLeft = std::max(x, 0);
    clipTop = std::max(y, 0);
    clipRight = static_cast<int>(std::min<long long>(right, width - 1));
    clipBottom = static_cast<int>(std::min<long long>(bottom, height - 1));
}

void CImage::resetClip() {
    clipLeft = 0;
    clipTop = 0;
    clipRight = width - 1;
    clipBottom = height - 1;
}

// Forgets the buffers without freeing them, so the owner has to free them or hand them over first.
void CImage::clearFields() {
    width = 0;
    height = 0;
    clipTop = 0;
    clipBottom = -1;
    clipLeft = 0;
    clipRight = -1;
    rows = nullptr;
    stride = 0;
}

// ---------------------------------------------------------------- CImage32

namespace {

// Bytes of a row table of `h` entries, rounded up so the pixels after it stay
// 16-byte aligned.
std::size_t tableBytes(int h) {
    // With 8-byte pointers, 3 rows take 24 bytes, rounded up to 32.
    return (static_cast<std::size_t>(h) * sizeof(std::uint8_t*) + 15) & ~static_cast<std::size_t>(15);
}

}  // namespace

// surfaceBacked is taken over before CopyFrom runs, because CreateImage picks the kind of storage
// by it.
CImage32::CImage32(const CImage32& other) : penColor(other.penColor), surfaceBacked(other.surfaceBacked) {
    CopyFrom(other);
}

CImage32::CImage32(CImage32&& other) noexcept {
    *this = std::move(other);
}

// Unlike the copy constructor, assignment leaves this image's own pen colour and kind of storage
// unchanged.
CImage32& CImage32::operator=(const CImage32& other) {
    CopyFrom(other);
    return *this;
}

CImage32& CImage32::operator=(CImage32&& other) noexcept {
    if (this == &other) {
        return *this;
    }
    Destroy();
    // Copying the base fields carries the row table pointer over. It stays valid because the heap
    // blocks change owner without moving.
    static_cast<CImage&>(*this) = static_cast<const CImage&>(other);
    penColor = other.penColor;
    surfaceBacked = other.surfaceBacked;
    hasAlpha = other.hasAlpha;
    m_block = std::exchange(other.m_block, nullptr);
    m_surface = std::exchange(other.m_surface, nullptr);
    m_storeIsSurface = other.m_storeIsSurface;
    // Without this the source would keep rows pointing into memory it no longer owns.
    other.clearFields();
    return *this;
}

CImage32::~CImage32() {
    Destroy();
}

// The pen colour, surfaceBacked and hasAlpha survive, so a later CreateImage builds the same kind
// of storage.
void CImage32::Destroy() {
    std::free(m_block);
    std::free(m_surface);
    m_block = nullptr;
    m_surface = nullptr;
    clearFields();
}

// Gives the image the requested size, with undefined pixels in a new buffer and the old ones in a
// reused buffer. An illegal size or a failed allocation also discards the previous image.
bool CImage32::CreateImage(int w, int h, bool alpha) {
    // The product is taken in 64 bits, since 70000 x 70000 would not fit in 32.
    if (w < 1 || h < 1 || static_cast<std::int64_t>(w) * h > kMaxImagePixels) {
        Destroy();
        logMessage("CImage32::CreateImage(%ld, %ld) size is illegal\n", static_cast<long>(w), static_cast<long>(h));
        return false;
    }
    // m_storeIsSurface records how the present buffer was made, so a changed surfaceBacked forces
    // a new one even at the same size.
    if (w != width || h != height || rows == nullptr || m_storeIsSurface != surfaceBacked) {
        Destroy();
        const std::size_t rowBytes = static_cast<std::size_t>(w) * 4;
        if (surfaceBacked) {
            m_surface = static_cast<std::uint8_t*>(std::malloc(rowBytes * static_cast<std::size_t>(h)));
            if (m_surface == nullptr) {
                logMessage("CImage32::CreateImage(%ld, %ld) create DIB fail\n", static_cast<long>(w),
                           static_cast<long>(h));
                Destroy();
                return false;
            }
            m_block = std::malloc(tableBytes(h));
            if (m_block == nullptr) {
                logMessage("CImage32::CreateImage(%ld, %ld) create index buffer fail\n", static_cast<long>(w),
                           static_cast<long>(h));
                Destroy();
                return false;
            }
            rows = static_cast<std::uint8_t**>(m_block);
            // Bottom-up: the top row on screen is the last one in memory.
            for (int y = 0; y < h; ++y) {
                // For 3 x 2 pixels a row has 12 bytes: rows[0] lies at offset 12, rows[1] at 0,
                // and the stride is -12.
                rows[y] = m_surface + rowBytes * static_cast<std::size_t>(h - 1 - y);
            }
            stride = -static_cast<int>(rowBytes);
        } else {
            // One block holds the row table and the pixels, so m_surface stays null and freeing
            // m_block releases both.
            m_block = std::malloc(tableBytes(h) + rowBytes * static_cast<std::size_t>(h));
            if (m_block == nullptr) {
                logMessage("CImage32::CreateImage(%ld, %ld) create data buffer fail\n", static_cast<long>(w),
                           static_cast<long>(h));
                Destroy();
                return false;
            }
            rows = static_cast<std::uint8_t**>(m_block);
            std::uint8_t* pixels = static_cast<std::uint8_t*>(m_block) + tableBytes(h);
            for (int y = 0; y < h; ++y) {
                rows[y] = pixels + rowBytes * static_cast<std::size_t>(y);
            }
            stride = static_cast<int>(rowBytes);
        }
        m_storeIsSurface = surfaceBacked;
        width = w;
        height = h;
    }
    resetClip();
    hasAlpha = alpha;
    return true;
}

// Outside the clip the result is 0, the same as for a fully transparent black pixel.
std::uint32_t CImage32::GetPixel(int x, int y) const {
    if (rows == nullptr || x < clipLeft || x > clipRight || y < clipTop || y > clipBottom) {
        return 0;
    }
    return Row(y)[x];
}

void CImage32::Fill(std::uint32_t value) {
    for (int y = clipTop; y <= clipBottom && rows != nullptr; ++y) {
        image_kernels::fillRow(Row(y) + clipLeft, clipRight - clipLeft + 1, value);
    }
}

// Replaces the alpha byte and keeps the colour. Unlike ColorKey, it does not touch hasAlpha.
void CImage32::SetAlpha(std::uint8_t a) {
    for (int y = clipTop; y <= clipBottom && rows != nullptr; ++y) {
        std::uint32_t* row = Row(y);
        for (int x = clipLeft; x <= clipRight; ++x) {
            row[x] = (row[x] & 0x00FFFFFF) | (static_cast<std::uint32_t>(a) << 24);
        }
    }
}

void CImage32::ColorKey(std::uint32_t value) {
    for (int y = clipTop; y <= clipBottom && rows != nullptr; ++y) {
        std::uint32_t* row = Row(y);
        for (int x = clipLeft; x <= clipRight; ++x) {
            // All 32 bits have to match, alpha included: a key of 0x00FF00FF does not hit
            // 0xFFFF00FF.
            if (row[x] == value) {
                row[x] = 0;
            }
        }
    }
    hasAlpha = true;
}

// The target takes the size of the clip, not of the image, so its pixel (0, 0) is the clip's top
// left corner.
void CImage32::extractChannel(CImage8& target, int shift) const {
    if (rows == nullptr || !target.CreateImage(clipWidth(), clipHeight())) {
        return;
    }
    for (int y = 0; y < target.height; ++y) {
        const std::uint32_t* src = Row(clipTop + y) + clipLeft;
        std::uint8_t* dst = target.GetRow(y);
        for (int x = 0; x < target.width; ++x) {
            // The cast keeps the low byte: 0x11223344 shifted by 16 is 0x1122, which gives 0x22.
            dst[x] = static_cast<std::uint8_t>(src[x] >> shift);
        }
    }
}

void CImage32::ExtractRed(CImage8& target) const {
    extractChannel(target, 16);
}
void CImage32::ExtractGreen(CImage8& target) const {
    extractChannel(target, 8);
}
void CImage32::ExtractBlue(CImage8& target) const {
    extractChannel(target, 0);
}

void CImage32::FlipVertical() {
    if (rows == nullptr) {
        return;
    }
    const std::size_t bytes = static_cast<std::size_t>(clipWidth()) * 4;
    std::vector<std::uint32_t> temp(static_cast<std::size_t>(clipWidth()));
    // Rows are swapped in pairs from the outside inwards, within the clip's columns only. With 5
    // rows there are two swaps and the middle one stays.
    for (int i = 0; i < clipHeight() / 2; ++i) {
        std::uint32_t* a = Row(clipTop + i) + clipLeft;
        std::uint32_t* b = Row(clipBottom - i) + clipLeft;
        std::memcpy(temp.data(), a, bytes);
        std::memcpy(a, b, bytes);
        std::memcpy(b, temp.data(), bytes);
    }
}

void CImage32::CopyFrom(const CImage32& source) {
    if (&source == this) {
        return;
    }
    if (source.rows == nullptr) {
        Destroy();
        return;
    }
    if (!CreateImage(source.width, source.height, source.hasAlpha)) {
        return;
    }
    // The clip is copied after CreateImage, which resets it.
    clipTop = source.clipTop;
    clipBottom = source.clipBottom;
    clipLeft = source.clipLeft;
    clipRight = source.clipRight;
    for (int y = 0; y < height; ++y) {
        // Copying row by row lets the two images differ in storage order, since a bottom-up
        // surface and a top-down block do not match as a whole.
        std::memcpy(rows[y], source.rows[y], static_cast<std::size_t>(width) * 4);
    }
}

void CImage32::SetSurfaceBacked(bool flag) {
    if (flag == surfaceBacked) {
        return;
    }
    if (rows == nullptr) {
        surfaceBacked = flag;
        return;
    }
    // The pixels wait in a copy of the old kind while the buffer is rebuilt as the new kind. Row
    // pointers taken before this call are invalid afterwards.
    CImage32 temp(*this);
    surfaceBacked = flag;
    Destroy();
    CopyFrom(temp);
}

void CImage32::CopyClipTo(CImage32& target) const {
    // The image itself is refused as target, because resizing it would destroy the pixels about to
    // be copied.
    if (rows == nullptr || &target == this || !target.CreateImage(clipWidth(), clipHeight(), hasAlpha)) {
        return;
    }
    target.Blit(*this, 0, 0, true);
}

// ---------------------------------------------------------------- CImage8

CImage8::CImage8(const CImage8& other) : CImage() {
    *this = other;
}

CImage8& CImage8::operator=(const CImage8& other) {
    if (&other == this) {
        return *this;
    }
    if (other.rows == nullptr) {
        Destroy();
        return *this;
    }
    if (!CreateImage(other.width, other.height)) {
        return *this;
    }
    clipTop = other.clipTop;
    clipBottom = other.clipBottom;
    clipLeft = other.clipLeft;
    clipRight = other.clipRight;
    for (int y = 0; y < height; ++y) {
        std::memcpy(rows[y], other.rows[y], static_cast<std::size_t>(width));
    }
    return *this;
}

CImage8::~CImage8() {
    Destroy();
}

void CImage8::Destroy() {
    std::free(m_block);
    m_block = nullptr;
    clearFields();
}

// Rows are packed at one byte per pixel without padding, so the stride equals the width. As in
// CImage32, a matching size reuses the buffer with its old pixels.
bool CImage8::CreateImage(int w, int h) {
    if (w <= 0 || h <= 0) {
        logMessage("CImage8::CreateImage(%ld, %ld) size is illegal\n", static_cast<long>(w), static_cast<long>(h));
        Destroy();
        return false;
    }
    if (w != width || h != height || rows == nullptr) {
        Destroy();
        const std::size_t bytes = tableBytes(h) + static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
        m_block = std::malloc(bytes);
        if (m_block == nullptr) {
            logMessage("CImage8::CreateImage(%ld, %ld) create data buffer fail\n", static_cast<long>(w),
                       static_cast<long>(h));
            return false;
        }
        rows = static_cast<std::uint8_t**>(m_block);
        std::uint8_t* pixels = static_cast<std::uint8_t*>(m_block) + tableBytes(h);
        for (int y = 0; y < h; ++y) {
            rows[y] = pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(y);
        }
        width = w;
        height = h;
        stride = w;
    }
    resetClip();
    return true;
}

// Replaces each pixel in the clip with the mean of its 3 x 3 neighbourhood, cut off at the clip's
// edges. It works in place, so the neighbours above and to the left are already softened, and the
// result depends on the loop order.
void CImage8::Soften() {
    if (rows == nullptr || clipWidth() < 3 || clipHeight() < 3) {
        return;
    }
    for (int y = clipTop; y <= clipBottom; ++y) {
        const int y0 = std::max(y - 1, clipTop);
        const int y1 = std::min(y + 1, clipBottom);
        for (int x = clipLeft; x <= clipRight; ++x) {
            const int x0 = std::max(x - 1, clipLeft);
            const int x1 = std::min(x + 1, clipRight);
            int sum = 0;
            for (int yy = y0; yy <= y1; ++yy) {
                for (int xx = x0; xx <= x1; ++xx) {
                    sum += rows[yy][xx];
                }
            }
            const int count = (y1 - y0 + 1) * (x1 - x0 + 1);
            // The count is 4 in a corner, 6 along an edge and 9 inside; the shift merely saves the
            // division for corners.
            rows[y][x] = static_cast<std::uint8_t>(count == 4 ? sum >> 2 : sum / count);
        }
    }
}
