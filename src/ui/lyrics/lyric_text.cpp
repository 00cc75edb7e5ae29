/*
 * Clipping and two-colour text for the lyric views. Both functions work through the image's clip:
 * callers set it with clipWithin, and drawSungText narrows it for each colour, then puts it back.
 */
#include "ui/lyrics/lyric_text.h"

#include <algorithm>

#include "toolkit/text.h"

void clipWithin(CImage32& image, int x, int y, int w, int h, const LyricRect& within) {
    // Computed in 64 bits so that x + w cannot wrap for far-off lines.
    const long long left = std::max<long long>({x, within.x, 0});
    const long long top = std::max<long long>({y, within.y, 0});
    const long long right = std::min<long long>(
        {static_cast<long long>(x) + w, static_cast<long long>(within.x) + within.width, image.width});
    const long long bottom = std::min<long long>(
        {static_cast<long long>(y) + h, static_cast<long long>(within.y) + within.height, image.height});
    if (left >= right || top >= bottom) {
        image.SetClip(0, 0, 0, 0);
        return;
    }
    image.SetClip(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                  static_cast<int>(bottom - top));
}

void drawSungText(CImage32& image, const CFont& font, std::string_view text, int x, int y, int w, int h,
                  std::uint32_t format, int sung, std::uint32_t sungColour, std::uint32_t restColour) {
    if (image.clipWidth() <= 0 || image.clipHeight() <= 0) {
        return;
    }
    if (sung < 0) {
        image.SetPen(sungColour);
        DrawText(image, font, text, x, y, w, h, format);
        return;
    }
    const LyricRect saved{image.clipLeft, image.clipTop, image.clipWidth(), image.clipHeight()};
    // With x = 10, sung = 30 and a clip from 0 to 100, the first colour covers 0 to 40 and the
    // second 40 to 100. A split outside the clip leaves one part empty, and it is skipped.
    const long long split = static_cast<long long>(x) + sung;
    const auto part = [&](long long from, long long to, std::uint32_t colour) {
        from = std::max<long long>(from, saved.x);
        to = std::min<long long>(to, static_cast<long long>(saved.x) + saved.width);
        if (from >= to) {
            return;
        }
        image.SetClip(static_cast<int>(from), saved.y, static_cast<int>(to - from), saved.height);
        image.SetPen(colour);
        // Both parts use the same layout rectangle, so the glyphs meet exactly at the split.
        DrawText(image, font, text, x, y, w, h, format);
    };
    part(saved.x, split, sungColour);
    part(split, static_cast<long long>(saved.x) + saved.width, restColour);
    image.SetClip(saved.x, saved.y, saved.width, saved.height);
}
