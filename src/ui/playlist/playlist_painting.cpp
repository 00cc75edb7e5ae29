// The playlist window's painting: the frame with its buttons, and the list
// child's rows (only the visible ones) in the theme's colours.

#include <algorithm>

#include "player/cover_set.h"
#include "player/now_playing.h"
#include "toolkit/artwork_layout.h"
#include "toolkit/text.h"
#include "ui/playlist/playlist_window.h"

namespace {

// Paints a playlist window in two parts: the frame, with its border and button band, and the
// scrolling list drawn into a separate target image. The list pass asks m_view for the visible
// range and row tops, fills what no row covers, then draws rows and lays effects over them in a
// fixed order, since group shadows, the zooming cover and the selection band spill beyond single
// rows. Colours are derived from the theme on each call. Scroll position, hover, pressed row and
// cover zoom are read from m_view and never changed here.
constexpr std::uint32_t kTextFlags = kDtSingleLine | kDtVCenter | kDtNoPrefix;

// Each colour channel raised by `amount` (lowered when negative), without
// running into the next channel; opaque.
std::uint32_t shade(std::uint32_t colour, int amount) {
    // The incoming alpha is ignored. Clamping stops a carry into the neighbouring channel: 0xF8
    // raised by 0x12 would be 266 and becomes 255.
    std::uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const int c = std::clamp(static_cast<int>((colour >> shift) & 0xFF) + amount, 0, 255);
        out |= static_cast<std::uint32_t>(c) << shift;
    }
    return out;
}

// a + (b - a) * t / 256 per channel; opaque.
std::uint32_t mix(std::uint32_t a, std::uint32_t b, int t) {
    // No clamp is needed while t stays within 0..256, because each result then lies between the
    // two inputs. For channels 40 and 200 with t = 72 it is 40 + 160 * 72 / 256 = 85. A t outside
    // that range could spill into the next channel.
    std::uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const int ca = static_cast<int>((a >> shift) & 0xFF);
        const int cb = static_cast<int>((b >> shift) & 0xFF);
        out |= static_cast<std::uint32_t>(ca + (cb - ca) * t / 256) << shift;
    }
    return out;
}

// Same colour with zero alpha, used as the clear end of a gradient whose other end is the opaque
// colour.
std::uint32_t transparent(std::uint32_t colour) {
    return colour & 0x00FFFFFFu;
}

// The list's colours, from the skin's window and back-light colours.
struct ListColours {
    std::uint32_t background, even, odd, current, marked;
    std::uint32_t text, hoverText, pressedText, secondaryText;
    std::uint32_t accent;
};

// Backgrounds are steps up from the window colour, so they keep their order of brightness until a
// channel saturates: a channel of 0x20 gives 42 for the empty area, 50 and 57 for the stripes and
// 68 for the current row. Marked rows also move 72/256 of the way to the back-light colour.
ListColours listColours(const Theme& t) {
    const std::uint32_t base = t.windowColor | 0xFF000000u;
    const std::uint32_t light = t.backLightColor | 0xFF000000u;
    ListColours c{};
    c.background = shade(base, 0x0A);
    c.even = shade(base, 0x12);
    c.odd = shade(base, 0x19);
    c.current = shade(base, 0x24);
    c.marked = mix(shade(base, 0x26), light, 72);
    c.text = 0xFFB4B8BC;
    c.hoverText = 0xFFFFFFFF;
    c.pressedText = t.highLightColor | 0xFF000000u;
    c.secondaryText = 0xFF8A9098;
    c.accent = light;
    return c;
}

// Returns 0 for a missing font or empty text; the row painters take a zero width to mean that
// there is no duration to draw or reserve room for.
int measured(const CFont* font, std::string_view text) {
    return font != nullptr && !text.empty() ? MeasureText(*font, text).width : 0;
}

}  // namespace

// ---------------------------------------------------------------- frame

void PlaylistWindow::PaintBackground() {
    CFrameWindow::PaintBackground();
    if (canvas.empty()) {
        return;
    }
    if (!m_listGlyph.empty()) {
        drawPiece(canvas, m_listGlyph, 8, 3, PieceLook::Normal);
    }
    const PlaylistLayout l = layout();
    canvas.SetPen(0xA0000000);
    // The border lies one pixel outside the list rectangle, so the list's own area does not cover
    // it; the faint light line goes on the row just below.
    canvas.DrawRect(l.list.left - 1, l.list.top - 1, l.list.width + 2, l.list.height + 2);
    canvas.SetPen(0x18FFFFFF);
    canvas.DrawHLine(l.list.left - 1, l.list.left + l.list.width, l.list.top + l.list.height + 1);
    paintButtons();
}

void PlaylistWindow::paintButtons() {
    // Stored in the same pass that draws the band, so the member tells which enabled state the
    // last paint was made for.
    m_lookupShownEnabled = buttonEnabled(kButtonLookup);
    m_band.paintOverFrame();
}

// ---------------------------------------------------------------- list

void PlaylistWindow::paintList(CImage32& target) {
    const ListColours c = listColours(*theme);
    target.resetClip();
    const int first = m_view.firstVisible();
    const int last = m_view.lastVisible();
    const int current = m_view.currentPosition();
    // The rows cover what they reach; only the rest is filled.
    const int rowsTop = first >= 0 ? m_view.rowTop(first) : target.height;
    // With no visible rows, rowsTop is the full height and rowsBottom is 0, so the whole target is
    // filled. Rows ending at 90 in a target 200 high leave 110 pixels to fill from y = 90.
    const int rowsBottom = last >= 0 ? m_view.rowTop(last) + m_view.rowHeight(last) : 0;
    target.SetPen(c.background);
    if (rowsTop > 0) {
        target.FillRect(0, 0, target.width, rowsTop);
    }
    if (rowsBottom < target.height) {
        target.FillRect(0, std::max(0, rowsBottom), target.width, target.height - std::max(0, rowsBottom));
    }
    // The p >= 0 test keeps a negative first position from reaching itemAt.
    for (int p = first; p >= 0 && p <= last; ++p) {
        if (p == current) {
            paintCurrentRow(target, p, m_view.rowTop(p));
        } else {
            paintRow(target, p, m_view.rowTop(p));
        }
    }
    // Later steps paint over earlier ones: group shadows fall on neighbouring rows and a zooming
    // cover reaches past its own row, so both must wait until all rows are drawn.
    paintGroupEdges(target, first, last);
    // The last test matters when nothing is visible: a current position of -1 could otherwise pass
    // the range checks against first and last.
    if (current >= first && current <= last && current >= 0) {
        paintCover(target, m_view.rowTop(current));
    }
    paintBand(target);
    paintEdgeFades(target);
}

void PlaylistWindow::paintRow(CImage32& target, int position, int top) {
    const ListColours c = listColours(*theme);
    const MediaItem& item = m_view.itemAt(position);
    const int w = target.width;
    // Stripes follow the position in the list, not the place on screen, so a row keeps its shade
    // while scrolling. A mark overrides the stripe.
    const std::uint32_t background = item.marked ? c.marked : (position % 2 == 0 ? c.even : c.odd);
    target.SetPen(background);
    target.FillRect(0, top, w, PlaylistView::kRowHeight);
    if (item.marked) {
        target.GradientFill(0, top, w, PlaylistView::kRowHeight, 0x26FFFFFF, 0x04FFFFFF, true);
    }
    const CFont* font = theme->mainFont;
    if (font == nullptr) {
        return;
    }
    const std::string duration = durationText(item.time);
    const int durationWidth = measured(font, duration);
    // The title ends 4 pixels before the duration: a duration 30 wide takes 34 pixels off in
    // addition to the margin, and an empty one takes nothing.
    const int titleRight = w - PlaylistView::kDurationMargin - (durationWidth > 0 ? durationWidth + 4 : 0);
    std::uint32_t pen = c.text;
    // Pressed wins over hover when the same row is both.
    if (position == m_view.pressed_row) {
        pen = c.pressedText;
    } else if (position == m_view.hover_row) {
        pen = c.hoverText;
    }
    target.SetPen(pen);
    m_textCache.Draw(target, *font, displayTitle(item), PlaylistView::kTextX, top, titleRight - PlaylistView::kTextX,
                     PlaylistView::kRowHeight, kTextFlags);
    if (durationWidth > 0) {
        // A long title fades out under the duration.
        target.GradientFill(titleRight - 10, top, 10, PlaylistView::kRowHeight, transparent(background), background,
                            false);
        target.SetPen(position == m_view.hover_row ? c.hoverText : c.secondaryText);
        m_textCache.Draw(target, *font, duration, w - PlaylistView::kDurationMargin - durationWidth, top, durationWidth,
                         PlaylistView::kRowHeight, kTextFlags | kDtRight);
    }
}

void PlaylistWindow::paintCurrentRow(CImage32& target, int position, int top) {
    const ListColours c = listColours(*theme);
    const MediaItem& item = m_view.itemAt(position);
    const int w = target.width;
    const int h = PlaylistView::kCurrentRowHeight;
    const bool hovered = position == m_view.hover_row;
    const std::uint32_t background = item.marked ? c.marked : c.current;
    target.SetPen(background);
    target.FillRect(0, top, w, h);
    target.GradientFill(0, top, w, h, 0x20FFFFFF, 0x00FFFFFF, true);
    target.SetPen(0x30000000);
    target.DrawHLine(0, w - 1, top + h - 1);

    // The cover, or a placeholder while there is none.
    target.SetPen(0x70FFFFFF);
    target.DrawRect(11, top + 2, PlaylistView::kCoverSize + 2, PlaylistView::kCoverSize + 2);
    // During a zoom the placeholder is drawn here even though a cover exists; paintCover then puts
    // the growing or shrinking picture on top once all rows are done.
    if (!m_view.cover.empty() && m_view.cover_zoom == 0) {
        target.Blit(m_view.cover, 12, top + 3, true);
    } else {
        target.GradientFill(12, top + 3, PlaylistView::kCoverSize, PlaylistView::kCoverSize, 0xFF3C4650, 0xFF15191E,
                            true);
    }

    const CFont* font = theme->mainFont;
    if (font != nullptr) {
        const std::string duration = durationText(item.time);
        const int durationWidth = measured(font, duration);
        const int titleRight = w - PlaylistView::kDurationMargin - (durationWidth > 0 ? durationWidth + 4 : 0);
        const int textX = PlaylistView::kCurrentTextX;
        target.SetPen(position == m_view.pressed_row ? c.pressedText : c.hoverText);
        // The title drops by one pixel while the row is hovered; the duration stays where it is.
        m_textCache.Draw(target, *font, displayTitle(item), textX, top + (hovered ? 5 : 4), titleRight - textX, 16,
                         kTextFlags);
        if (durationWidth > 0) {
            target.SetPen(c.secondaryText);
            m_textCache.Draw(target, *font, duration, w - PlaylistView::kDurationMargin - durationWidth, top + 4,
                             durationWidth, 16, kTextFlags | kDtRight);
        }
        // Artist and album stop 4 pixels short of the stars, while the title on the line above may
        // run up to the duration.
        const int linesRight = w - PlaylistView::kStarsFromRight - 4;
        target.SetPen(c.secondaryText);
        m_textCache.Draw(target, *font, item.artist, textX, top + 20, linesRight - textX, 16, kTextFlags);
        m_textCache.Draw(target, *font, displayAlbum(item), textX, top + 36, linesRight - textX, 16, kTextFlags);
    }

    // Five stars, filled up to the rating (or the star under the pointer).
    const NowPlaying* now = m_view.nowPlaying();
    // A star under the pointer replaces the stored rating as a preview: with a rating of 2 and
    // star_hover 4, four stars are filled. Without a NowPlaying the rating counts as 0.
    const int rating = m_view.star_hover > 0 ? m_view.star_hover : (now != nullptr ? now->rating() : 0);
    const int opacity = hovered ? 255 : 150;
    for (int i = 0; i < 5; ++i) {
        const CImage32& star = i < rating ? m_starFull : m_starEmpty;
        if (!star.empty()) {
            target.BlitFade(star, w - PlaylistView::kStarsFromRight + PlaylistView::kStarPitch * i, top + 37, opacity);
        }
    }
}

// A newly gathered cover zooms in from 2 x 128 pixels larger, fading in.
void PlaylistWindow::paintCover(CImage32& target, int top) {
    const int zoom = m_view.cover_zoom;
    const CImage32* source = coverSet().shown();
    if (zoom <= 0 || source == nullptr) {
        return;
    }
    // The picture grows by zoom on each side and its origin moves back by the same amount, so its
    // centre stays fixed. At zoom 128 it is 256 pixels larger with opacity 127; at 28 it is 56
    // larger with opacity 227. At 0 paintCurrentRow draws the cover itself.
    const int size = PlaylistView::kCoverSize + 2 * zoom;
    // If the scratch image cannot be made, the placeholder already drawn in the row stays visible
    // for this paint.
    if (!m_zoomScratch.CreateImage(size, size, false)) {
        return;
    }
    m_zoomScratch.StretchBlit(*source, 0, 0, size, size);
    m_zoomScratch.SetAlpha(0xFF);
    target.BlitFade(m_zoomScratch, 12 - zoom, top + 3 - zoom, 255 - zoom);
}

// A line between two marked rows, a shadow above and below each marked group.
void PlaylistWindow::paintGroupEdges(CImage32& target, int first, int last) {
    const int w = target.width;
    for (int p = first; p >= 0 && p <= last; ++p) {
        if (!m_view.itemAt(p).marked) {
            continue;
        }
        const int top = m_view.rowTop(p);
        // Neighbours are looked up in the whole list, not just the visible range, so a group that
        // continues off screen gets no false edge. With rows 3 and 4 marked, the shadows go above
        // 3 and below 4, and the line at the top of 4.
        const bool above = p > 0 && m_view.itemAt(p - 1).marked;
        const bool below = p + 1 < m_view.count() && m_view.itemAt(p + 1).marked;
        if (above) {
            target.SetPen(0x38000000);
            target.DrawHLine(0, w - 1, top);
        } else {
            target.GradientFill(0, top - 5, w, 5, 0x00000000, 0x60000000, true);
        }
        if (!below) {
            target.GradientFill(0, top + m_view.rowHeight(p), w, 4, 0x60000000, 0x00000000, true);
        }
    }
}

void PlaylistWindow::paintBand(CImage32& target) {
    if (!m_view.band_active) {
        return;
    }
    const int left = std::min(m_view.band_start_x, m_view.band_end_x);
    const int right = std::max(m_view.band_start_x, m_view.band_end_x);
    // The band's y values are in list coordinates and are shifted by the scroll offset, while x is
    // used as it is. The corners may come in any order: y from 140 to 100 at scroll 60 gives top
    // 40, bottom 80 and, counting both ends, a height of 41.
    const int top = std::min(m_view.band_start_y, m_view.band_end_y) - m_view.scroll_current;
    const int bottom = std::max(m_view.band_start_y, m_view.band_end_y) - m_view.scroll_current;
    const int w = right - left + 1;
    const int h = bottom - top + 1;
    // The theme's alpha is removed first, because the opacities below are ORed in and leftover
    // bits would make the band more opaque.
    const std::uint32_t light = theme->backLightColor & 0x00FFFFFFu;
    target.SetPen(0x40000000);
    target.DrawRect(left + 1, top + 1, w + 1, h + 1);
    target.SetPen(0x30000000 | light);
    target.FillRect(left, top, w, h);
    target.SetPen(0xB0000000 | light);
    target.DrawRect(left, top, w, h);
}

// Runs last so that rows, cover and band alike fade out over 5 pixels at each side, into the same
// colour that fills the empty part of the list.
void PlaylistWindow::paintEdgeFades(CImage32& target) {
    const std::uint32_t edge = listColours(*theme).background;
    const int w = target.width;
    const int h = target.height;
    target.GradientFill(0, 0, w, 5, edge, transparent(edge), true);
    target.GradientFill(0, h - 5, w, 5, transparent(edge), edge, true);
    target.GradientFill(0, 0, 5, h, edge, transparent(edge), false);
    target.GradientFill(w - 5, 0, 5, h, transparent(edge), edge, false);
}
