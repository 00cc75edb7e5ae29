#pragma once

#include <cstdint>
#include <string_view>

#include "lyrics/lyric_model.h"

class CFont;

// Gives the lyric model the widths of its lines as the displays draw them:
// MeasureText in a font that may be created later (the theme's main font),
// read at each call. A null or uncreated font measures 0.
class FontLyricMeasurer final : public LyricTextMeasurer {
public:
    explicit FontLyricMeasurer(const CFont* const* font) : m_font(font) {}
    std::int32_t measureText(std::string_view utf8) override;

private:
    const CFont* const* m_font;
};
