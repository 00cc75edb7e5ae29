#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text_backend.h"
#include "toolkit/font.h"
#include "toolkit/image.h"

// Text drawing: the platform rasterises a string into a coverage mask, and
// the toolkit blends the image's pen colour into the image through it. The
// pen's alpha is ignored and the image's alpha bytes are left as they are:
// text changes colour only. Windows that need text with alpha compose it
// with ComposeGlowText. User-interface thread only.

// The flags the toolkit draws captions with.
inline constexpr std::uint32_t kDtCaption = kDtSingleLine | kDtVCenter | kDtCenter | kDtNoPrefix;

struct TextSize {
    int width = 0;
    int height = 0;
};

// Draws `text` in the pen colour into (x, y, w, h), laid out with the kDt…
// flags and cut to that rectangle and to the image's clip rectangle. The
// image becomes surface-backed first. Empty text or an uncreated font draws
// nothing.
void DrawText(CImage32& image, const CFont& font, std::string_view text, int x, int y, int w, int h,
              std::uint32_t format);
// The same with the clip rectangle as the layout rectangle; its inclusive
// right and bottom are used as exclusive edges, so the clip's last column
// and row stay free.
void DrawTextInClip(CImage32& image, const CFont& font, std::string_view text, std::uint32_t format);

// (0, 0) for empty text, an uncreated font or no text backend. Lines are
// split at line feeds: the width of the widest line, the sum of the line
// heights (an empty line is one line high).
TextSize MeasureText(const CFont& font, std::string_view text);

// `text` when it is at most `width` pixels wide in `font`; otherwise its
// longest beginning (whole characters) followed by "…" that is, so a text
// too long for its place keeps its start. Empty when not even "…" fits.
std::string FitTextEnd(const CFont& font, std::string_view text, int width);

// The glowing-title composition for layered windows: `image` (w x h) gets
// the text in white over black with its left 32 columns and right quarter
// faded out, `glow` the blue channel softened twice, and then the black
// background keyed out so that only the text keeps alpha. The caller adds
// `image` onto its canvas (BlitAdd) or shapes alpha with `glow`
// (UnionAlphaFromMask). False when the images cannot be made.
bool ComposeGlowText(const CFont& font, std::string_view text, int w, int h, std::uint32_t format, CImage32& image,
                     CImage8& glow);

// The text module's start-up step, run after ToolkitStartup: creates the
// theme's main font and sets theme().mainFont. Later calls return at once
// once the font exists. False when it cannot be created (no text backend).
bool TextStartup();
