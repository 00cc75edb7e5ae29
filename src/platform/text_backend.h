#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// What the toolkit's text drawing needs of the platform's text rasteriser,
// without naming it: fonts, the extent of a run, and a string rasterised
// into an 8-bit coverage mask. The Qt implementation lives in platform/gui/
// (linked only into programs that show windows); without an installed
// backend fonts cannot be created, text measures (0, 0) and draws nothing.
//
// User-interface thread only.

// Format flags of a text drawing, with the values the toolkit's callers use.
inline constexpr std::uint32_t kDtLeft = 0x0000;
inline constexpr std::uint32_t kDtTop = 0x0000;
inline constexpr std::uint32_t kDtCenter = 0x0001;  // horizontal centring
inline constexpr std::uint32_t kDtRight = 0x0002;
inline constexpr std::uint32_t kDtVCenter = 0x0004;  // vertical centring (single line)
inline constexpr std::uint32_t kDtBottom = 0x0008;   // single line
inline constexpr std::uint32_t kDtWordBreak = 0x0010;
inline constexpr std::uint32_t kDtSingleLine = 0x0020;  // line feeds do not break the line
inline constexpr std::uint32_t kDtNoPrefix = 0x0800;    // "&" is an ordinary character

namespace ui {

// A font as the toolkit asks for it. `height` > 0 is the cell height in
// pixels (ascent + descent), < 0 the character height, 0 a default size;
// `weight` 0 means normal (400); `width` 0 keeps the face's own widths.
struct FontRequest {
    std::string face;
    int height = 0;
    int width = 0;
    int weight = 0;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool antialiased = true;
};

class PlatformFont {
public:
    virtual ~PlatformFont() = default;
};

struct TextExtent {
    int width = 0;
    int height = 0;
};

struct TextBox {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// Coverage (0 = none, 255 = full) of the pixels `left .. left + width - 1`,
// `top .. top + height - 1` in the caller's coordinates; row r starts at
// `bits + r * stride`. Valid until the next call into the backend.
struct CoverageView {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    const std::uint8_t* bits = nullptr;
    int stride = 0;
};

class TextBackend {
public:
    virtual ~TextBackend() = default;
    // Null when the platform refuses the request.
    virtual std::unique_ptr<PlatformFont> createFont(const FontRequest& request) = 0;
    // One run: no line breaking, no prefix processing. An empty run is one
    // line high and 0 wide.
    virtual TextExtent measureRun(const PlatformFont& font, std::string_view utf8) = 0;
    // Lays `utf8` out in `box` with the kDt… flags and rasterises the part of
    // it inside `visible` (already cut to `box` by the caller). The view is
    // empty when nothing of the text falls inside.
    virtual CoverageView rasterize(const PlatformFont& font, std::string_view utf8, const TextBox& box,
                                   std::uint32_t format, const TextBox& visible) = 0;
};

// The installed backend, or null. Installed once at start-up, before any
// font is created, on the user-interface thread.
TextBackend* textBackend();
void setTextBackend(TextBackend* backend);

}  // namespace ui
