#pragma once

#include <cstdint>
#include <string_view>

#include "lyrics/lyric_model.h"

class CFont;

// Gives the lyric model the widths of its lines as the displays draw them,
// with MeasureText. Without a font of its own it measures in the theme's
// main font, looked up at each call (it may be created after the model).
// A missing or uncreated font measures 0.
class FontLyricMeasurer final : public LyricTextMeasurer {
public:
    FontLyricMeasurer() = default;
    explicit FontLyricMeasurer(const CFont* font) : m_font(font) {}
    std::int32_t measureText(std::string_view utf8) override;

private:
    const CFont* m_font = nullptr;
};
