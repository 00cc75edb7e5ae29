#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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

// `text` as it fits on one line of `width` pixels: the text itself when it
// fits, else its longest beginning of whole characters followed by "…", or
// "" when not even the ellipsis fits. Controls of a fixed size show their
// captions through it, so a longer translation is cut rather than drawn
// over a neighbour.
std::string ElideText(const CFont& font, std::string_view text, int width);

// The glowing-title composition for layered windows: `image` (w x h) gets
// the text in white over black with its left 32 columns and right quarter
// faded out, `glow` the blue channel softened twice, and then the black
// background keyed out so that only the text keeps alpha. The caller adds
// `image` onto its canvas (BlitAdd) or shapes alpha with `glow`
// (UnionAlphaFromMask). False when the images cannot be made.
bool ComposeGlowText(const CFont& font, std::string_view text, int w, int h, std::uint32_t format, CImage32& image,
                     CImage8& glow);

// Text drawn again and again at other places (the rows of a scrolling
// list): the coverage of each (font, text, box size, flags) is rasterised
// once, cut to its box, and kept for the entries used most recently (up to
// `capacity`); drawing blends it as DrawText does, cut to the image's clip.
// The result equals DrawText's wherever the box lies inside the clip.
// User-interface thread only.
class CTextCache {
public:
    explicit CTextCache(std::size_t capacity = 512) : m_capacity(capacity) {}
    void Draw(CImage32& image, const CFont& font, std::string_view text, int x, int y, int w, int h,
              std::uint32_t format);
    void Clear();
    std::size_t size() const { return m_entries.size(); }

private:
    struct Entry {
        std::string key;
        int left = 0, top = 0, width = 0, height = 0;  // relative to the box
        std::vector<std::uint8_t> coverage;
    };
    std::size_t m_capacity;
    std::list<Entry> m_entries;  // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> m_index;
};

// The text module's start-up step, run after ToolkitStartup: creates the
// theme's main font and sets theme().mainFont. Later calls return at once
// once the font exists. False when it cannot be created (no text backend).
bool TextStartup();
