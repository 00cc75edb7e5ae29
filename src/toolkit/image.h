#pragma once

#include <cstddef>
#include <cstdint>

// Images the toolkit composes every window in. A pixel of CImage32 is a 32-bit
// word 0xAARRGGBB (bytes blue, green, red, alpha in memory) with straight
// alpha; CImage8 is a one-byte-per-pixel mask. Images carry no lock: each is
// owned and drawn by one thread, in practice the user-interface thread.

// The largest image CImage32::CreateImage accepts (2048 x 2048 pixels).
inline constexpr std::int64_t kMaxImagePixels = 0x400000;

// One weight per channel in the order blue, green, red, alpha, as signed
// 16-bit lanes (the SSE2 kernels load the four at once).
struct alignas(8) BlendWeight {
    std::int16_t c[4];
};

// The three constant weight tables shared by every image. The alpha weight is
// always 0, so a Mix keeps the alpha of its first operand.
struct BlendTables {
    BlendWeight AlphaWeight[256];        // a >> 1: weight of the second operand
    BlendWeight AlphaInverse[256];       // (255 - a) >> 1: weight of the first operand
    BlendWeight AlphaProduct[256][256];  // [o][a] = 127 - ((o * a) >> 9)
    BlendTables();
};

// Built on first use (during start-up, before any window exists); read-only
// afterwards and safe to read from any thread.
const BlendTables& blendTables();

// The one blend step: per channel p + ((q - p) * w >> 7) in signed 16-bit
// arithmetic with an arithmetic shift, clamped to 0..255. Every blending
// operation is defined in terms of it, and the SSE2 kernels reproduce it.
inline std::uint32_t Mix(std::uint32_t p, std::uint32_t q, const BlendWeight& w) {
    std::uint32_t out = 0;
    for (int c = 0; c < 4; ++c) {
        const int pc = static_cast<int>((p >> (8 * c)) & 0xFF);
        const int qc = static_cast<int>((q >> (8 * c)) & 0xFF);
        const auto product = static_cast<std::int16_t>((qc - pc) * w.c[c]);
        int r = pc + (product >> 7);
        r = r < 0 ? 0 : (r > 255 ? 255 : r);
        out |= static_cast<std::uint32_t>(r) << (8 * c);
    }
    return out;
}

// A rectangle record: left, top, width, height.
struct ImageRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The common base of both image classes: size, clip rectangle and the row
// table. Entry 0 of `rows` is the top row on screen; `stride` is the signed
// byte distance from one row to the next in memory, so plain images (top row
// first, stride 4 x width) and surface-backed ones (bottom row first, stride
// -4 x width) are walked by the same loops. Callers read these fields and
// change the clip only through SetClip.
class CImage {
public:
    int width = 0;
    int height = 0;
    int clipTop = 0;
    int clipBottom = -1;  // inclusive; -1 when empty
    int clipLeft = 0;
    int clipRight = -1;  // inclusive; -1 when empty
    std::uint8_t** rows = nullptr;
    int stride = 0;

    // The row's first byte; null outside 0..height-1 (the clip is not consulted).
    std::uint8_t* GetRow(int index) const { return index >= 0 && index < height ? rows[index] : nullptr; }
    int GetStride() const { return stride; }
    bool empty() const { return rows == nullptr; }
    int clipWidth() const { return clipRight - clipLeft + 1; }
    int clipHeight() const { return clipBottom - clipTop + 1; }

    // Columns x..x+w-1 and rows y..y+h-1 cut to the image. A rectangle wholly
    // outside the image leaves the clip as it was; a width or height of 0 or
    // less leaves an empty clip, so nothing is drawn until the clip is set again.
    void SetClip(int x, int y, int w, int h);
    void SetClip(const ImageRect& rect) { SetClip(rect.left, rect.top, rect.width, rect.height); }
    void resetClip();

protected:
    CImage() = default;
    ~CImage() = default;
    void clearFields();
};

class CImage8;

class CImage32 : public CImage {
public:
    std::uint32_t penColor = 0xFFFFFFFF;
    // The pixels live in a canvas a platform painter may draw into: its own
    // block, bottom row first (stride -4 x width), as the windows present it.
    bool surfaceBacked = false;
    // When false the alpha bytes carry no meaning and blits copy opaquely.
    bool hasAlpha = false;

    CImage32() = default;
    CImage32(const CImage32& other);
    CImage32(CImage32&& other) noexcept;
    CImage32& operator=(const CImage32& other);
    CImage32& operator=(CImage32&& other) noexcept;
    ~CImage32();

    // Fails (and leaves the image empty) for a size below 1 x 1 or above
    // kMaxImagePixels, or when memory runs out; both are logged. The same size
    // in the same storage kind keeps the store and its pixels.
    bool CreateImage(int w, int h, bool alpha);
    void Destroy();

    std::uint32_t* Row(int y) const { return reinterpret_cast<std::uint32_t*>(rows[y]); }
    // 0 outside the clip rectangle.
    std::uint32_t GetPixel(int x, int y) const;
    // The first byte of the surface block in memory (the bottom row), or null
    // for a plain image.
    std::uint8_t* surfaceMemory() const { return m_surface; }

    // Pen operations: a pen with alpha 0 draws nothing, alpha 255 writes the
    // pen, anything else blends towards it and leaves the pen's alpha.
    void SetPen(std::uint32_t colour) { penColor = colour; }
    void Fill(std::uint32_t value);
    void SetAlpha(std::uint8_t a);
    void SetPixel(int x, int y);
    void DrawHLine(int x0, int x1, int y);
    void DrawVLine(int x, int y0, int y1);
    void DrawRect(int x, int y, int w, int h);
    void FillRect(int x, int y, int w, int h);
    void GradientFill(int x, int y, int w, int h, std::uint32_t fromColour, std::uint32_t toColour, bool vertical);

    // The alpha-channel family: touches only the alpha byte.
    void SetAlphaHLine(int x0, int x1, int y, std::uint8_t value);
    void SetAlphaVLine(int x, int y0, int y1, std::uint8_t value);
    void GradientAlpha(int x, int y, int w, int h, std::uint8_t fromValue, std::uint8_t toValue, bool vertical);
    void AddAlphaPixel(int x, int y, std::uint8_t value);
    void AddAlphaHLine(int x0, int x1, int y, std::uint8_t value);
    void AddAlphaVLine(int x, int y0, int y1, std::uint8_t value);
    void AddAlphaRect(int x, int y, int w, int h, std::uint8_t value);
    void AddAlphaFillRect(int x, int y, int w, int h, std::uint8_t value);
    void AddAlphaGradient(int x, int y, int w, int h, std::uint8_t fromValue, std::uint8_t toValue, bool vertical);

    // Blits draw the source's clip region with its top-left at (x, y), clipped
    // to this image's clip rectangle. The source may be this image.
    void Blit(const CImage32& source, int x, int y, bool forceCopy);
    void BlitAdd(const CImage32& source, int x, int y);
    void BlitFade(const CImage32& source, int x, int y, int opacity);
    void BlitTint(const CImage32& source, int x, int y, int amount);
    // Bilinear scaled draw into (x, y, w, h); written pixels have alpha 0.
    void StretchBlit(const CImage32& source, int x, int y, int w, int h);

    void ColorKey(std::uint32_t value);
    void ExtractRed(CImage8& target) const;
    void ExtractGreen(CImage8& target) const;
    void ExtractBlue(CImage8& target) const;
    void FlipVertical();
    void CopyFrom(const CImage32& source);
    void SetSurfaceBacked(bool flag);
    void CopyClipTo(CImage32& target) const;
    void Blur(CImage32& scratch);
    void Premultiply();
    void UnionAlphaFromMask(const CImage8& mask, int x, int y, int strength);
    void UnionAlphaFrom(const CImage32& source, int x, int y, int strength);
    // Bilinear resize in place of an image without alpha; alpha bytes become 0.
    void Resize(int w, int h);
    void Halve();
    void HalveFrom(const CImage32& source);

private:
    void extractChannel(CImage8& target, int shift) const;
    void penHLine(int x0, int x1, int y);  // clipped, ordered, pen alpha not 0
    void addAlphaSpan(int x0, int x1, int y, std::uint8_t value);
    void alphaGradient(int x, int y, int w, int h, std::uint8_t fromValue, std::uint8_t toValue, bool vertical,
                       bool add);

    void* m_block = nullptr;            // plain: row table + rows; surface: row table only
    std::uint8_t* m_surface = nullptr;  // surface pixels, bottom row first
    bool m_storeIsSurface = false;      // the kind of the store that exists now
};

// A one-channel mask (text glow and shadow). stride equals the width.
class CImage8 : public CImage {
public:
    CImage8() = default;
    CImage8(const CImage8& other);
    CImage8& operator=(const CImage8& other);
    ~CImage8();

    bool CreateImage(int w, int h);
    void Destroy();
    // In-place 3 x 3 mean over the clip (at least 3 x 3); values already
    // replaced in this pass feed their followers.
    void Soften();

private:
    void* m_block = nullptr;
};
