/*
 * Turns a line of lyrics into its drawn pixel width, or 0 without a font.
 */
#include "ui/lyrics/font_lyric_measurer.h"

#include "toolkit/text.h"
#include "toolkit/theme.h"

std::int32_t FontLyricMeasurer::measureText(std::string_view utf8) {
    const CFont* font = m_font != nullptr ? m_font : theme().mainFont;
    return font != nullptr ? MeasureText(*font, utf8).width : 0;
}
