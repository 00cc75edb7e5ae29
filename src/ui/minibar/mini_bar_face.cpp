// The mini bar's face: the main window's gradient strip at 24 pixels, the
// transport and list buttons (the main window's pieces at 15 x 15), the two
// small buttons, the time, the position bar, the display and the text area
// with its faded ends. The bar is layered: the whole face is composed for
// every update and premultiplied at the end.

#include <algorithm>

#include "library/media_item.h"
#include "library/playlist.h"
#include "lyrics/lyric_model.h"
#include "player/player_controller.h"
#include "toolkit/artwork_layout.h"
#include "toolkit/builtin_images.h"
#include "toolkit/slider.h"
#include "toolkit/text.h"
#include "ui/lyrics/lyric_strip.h"
#include "ui/minibar/mini_bar.h"
#include "ui/minibar/mini_bar_display.h"
#include "ui/time_text.h"
#include "ui/transport_strip.h"

namespace al = artwork_layout;

namespace {

// An area-averaged copy of a sprite at size x size, alpha weighted, so the
// round transport buttons keep their soft edges when small.
CImage32 scaledSprite(const CImage32& source, int size) {
    // Comes back empty when the source is empty or the image cannot be made; paintButtons skips
    // such a piece.
    CImage32 out;
    if (source.empty() || !out.CreateImage(size, size, true)) {
        return out;
    }
    for (int y = 0; y < size; ++y) {
        const int y0 = y * source.height / size;
        // Each target row covers at least one source row. With 30 rows scaled to 15, row 2
        // averages rows 4 and 5; with 10 rows, row 0 would cover none without the maximum.
        const int y1 = std::max(y0 + 1, (y + 1) * source.height / size);
        for (int x = 0; x < size; ++x) {
            const int x0 = x * source.width / size;
            const int x1 = std::max(x0 + 1, (x + 1) * source.width / size);
            long long a = 0, r = 0, g = 0, b = 0, n = 0;
            for (int sy = y0; sy < y1; ++sy) {
                const std::uint32_t* row = source.Row(sy);
                for (int sx = x0; sx < x1; ++sx) {
                    const std::uint32_t p = row[sx];
                    const long long pa = p >> 24;
                    a += pa;
                    // Colours are weighted by alpha, so the hidden colour of transparent pixels
                    // does not tint the edges.
                    r += pa * ((p >> 16) & 0xFF);
                    g += pa * ((p >> 8) & 0xFF);
                    b += pa * (p & 0xFF);
                    ++n;
                }
            }
            std::uint32_t pixel = 0;
            // A wholly transparent block stays 0, which also avoids dividing by zero. One opaque
            // red pixel among three clear ones gives alpha 255 / 4 = 63 with red still 65025 / 255
            // = 255.
            if (a > 0) {
                pixel = static_cast<std::uint32_t>(a / n) << 24 | static_cast<std::uint32_t>(r / a) << 16 |
                        static_cast<std::uint32_t>(g / a) << 8 | static_cast<std::uint32_t>(b / a);
            }
            out.Row(y)[x] = pixel;
        }
    }
    return out;
}

// The two small glyphs, drawn in the arrow colour: leave mini mode (a
// window outline) and exit (a cross).
CImage32 smallGlyph(bool cross, std::uint32_t colour) {
    CImage32 glyph;
    if (!glyph.CreateImage(kMiniSmallButton, kMiniSmallButton, true)) {
        return glyph;
    }
    glyph.Fill(0);
    glyph.SetPen(colour | 0xFF000000);
    if (cross) {
        // Both diagonals stop one pixel short of the border, in line with the outline of the other
        // glyph.
        for (int i = 1; i < kMiniSmallButton - 1; ++i) {
            glyph.SetPixel(i, i);
            glyph.SetPixel(kMiniSmallButton - 1 - i, i);
        }
    } else {
        glyph.DrawRect(1, 1, kMiniSmallButton - 2, kMiniSmallButton - 2);
        // Doubles the top edge of the outline, like a title bar.
        glyph.DrawHLine(1, kMiniSmallButton - 2, 2);
    }
    return glyph;
}

}  // namespace

void MiniBar::cutPieces() {
    // m_stop stands for the whole set. As destroy keeps the pieces, reopening the bar reuses them,
    // with the glyph colour of the first cut.
    if (!m_stop.empty()) {
        return;
    }
    m_stop = scaledSprite(cutPiece(gearImage, al::kStop), kMiniButton);
    m_previous = scaledSprite(cutPiece(gearImage, al::kPrevious), kMiniButton);
    m_play = scaledSprite(cutPiece(gearImage, al::kPlay), kMiniButton);
    m_pause = scaledSprite(cutPiece(gearImage, al::kPause), kMiniButton);
    m_next = scaledSprite(cutPiece(gearImage, al::kNext), kMiniButton);
    m_list = cutPiece(gearImage, al::kListWindow);
    m_digits = cutPiece(gearImage, al::kTimeDigits);
    m_leave = smallGlyph(false, theme->glyphColor);
    m_exit = smallGlyph(true, theme->glyphColor);
}

PieceLook MiniBar::lookOf(int target) const {
    // Pressed is tested first because a pressed target is normally hovered as well. Target ids are
    // nonzero, so the 0 that means none matches no button.
    if (target == m_pressed) {
        return PieceLook::Pressed;
    }
    return target == m_hover ? PieceLook::Hover : PieceLook::Normal;
}

void MiniBar::PaintBackground() {
    compose();
}

void MiniBar::compose() {
    // The canvas must have the window's exact size, because the layout is computed from the
    // window's width.
    if (canvas.empty() || canvas.width != width || canvas.height != height) {
        ResizeCanvas();
        if (canvas.empty()) {
            return;
        }
    }
    const MiniBarLayout l = layout();
    const int w = canvas.width;
    const int h = canvas.height;
    drawStripFace(canvas, *theme);

    paintButtons(l);
    paintTime(l);
    if (m_slider->Exists()) {
        m_composing = true;
        // The qualified call goes past the override in MiniSeekSlider straight to the base
        // drawing. The flag covers any Paint reached from there, which would otherwise ask for
        // another repaint in the middle of this one.
        m_slider->CSlider::Paint();
        m_composing = false;
    }
    paintDisplay(l);
    paintText(l);

    // The parts above may leave a clip or a partial alpha behind; both are reset before the
    // corners are cut, or the corners would turn opaque again.
    canvas.resetClip();
    canvas.SetAlpha(0xFF);
    // Rounded ends: the corner pixels let the desktop through.
    for (const int cx : {0, w - 1}) {
        for (const int cy : {0, h - 1}) {
            canvas.Row(cy)[cx] = 0;
        }
    }
    // Records what this face shows. The next tick compares against these values, so the formulas
    // must agree with those in tick, or the bar would repaint each time.
    m_shownPlaying = m_controller.isPlaying();
    m_shownPosition = m_controller.sliderPosition();
    const bool remaining = m_hooks.timeShowsRemaining && m_hooks.timeShowsRemaining();
    m_shownSecond = m_controller.sliderEnabled()
                        ? (remaining ? m_controller.sliderMaximum() - m_shownPosition : m_shownPosition) / 5
                        : -1;
    // Must come last, since the drawing above works with straight alpha.
    canvas.Premultiply();
}

void MiniBar::paintButtons(const MiniBarLayout& l) {
    const bool play = playShown();
    struct Entry {
        int id;
        const CImage32* piece;
    };
    // Play and pause are never both listed; the one entered is the one playShown gives to the hit
    // test.
    const Entry entries[] = {
        {kMiniStop, &m_stop}, {kMiniPrevious, &m_previous}, {play ? kMiniPlay : kMiniPause, play ? &m_play : &m_pause},
        {kMiniNext, &m_next}, {kMiniList, &m_list},         {kMiniLeave, &m_leave},
        {kMiniExit, &m_exit},
    };
    for (const Entry& e : entries) {
        if (!e.piece->empty()) {
            drawPiece(canvas, *e.piece, l.target[e.id].left, l.target[e.id].top, lookOf(e.id));
        }
    }
}

void MiniBar::paintTime(const MiniBarLayout& l) {
    // Leaves the area blank in the state for which compose records -1.
    if (!m_controller.sliderEnabled()) {
        return;
    }
    const bool remaining = m_hooks.timeShowsRemaining && m_hooks.timeShowsRemaining();
    const std::string clock = timeText(m_controller.sliderPosition(), m_controller.sliderMaximum(), remaining);
    drawTimeText(canvas, m_digits, clock, l.timeRight, l.timeTop, m_hover == kMiniTime);
}

// A recessed box, as the main window frames its display area.
static void insetFrame(CImage32& canvas, const ImageRect& r) {
    // A dark line above and a light one below make the box look sunken. They lie outside the
    // rectangle, which therefore needs a free pixel row on both sides and a free column at its
    // left.
    canvas.SetPen(0xFF000000);
    canvas.FillRect(r.left, r.top, r.width, r.height);
    canvas.SetPen(0xB0000000);
    canvas.DrawHLine(r.left - 1, r.left + r.width, r.top - 1);
    canvas.SetPen(0x40FFFFFF);
    canvas.DrawHLine(r.left - 1, r.left + r.width, r.top + r.height);
}

void MiniBar::paintDisplay(const MiniBarLayout& l) {
    const ImageRect& d = l.target[kMiniDisplay];
    insetFrame(canvas, d);
    if (m_display.width != d.width || m_display.height != d.height) {
        m_display.CreateImage(d.width, d.height, true);
    }
    m_display.resetClip();
    // Starting from black means that mode 0, or a picture not made yet, shows an empty box.
    m_display.Fill(0xFF000000);
    switch (displayMode) {
    case 1: {
        // The cover is borrowed and used within this call only; no pointer to it is kept.
        const CImage32* cover = m_hooks.currentCover ? m_hooks.currentCover() : nullptr;
        if (cover == nullptr || cover->empty()) {
            cover = &defaultPicture;
        }
        if (!cover->empty()) {
            m_display.StretchBlit(*cover, 0, 0, d.width, d.height);
        }
        break;
    }
    case 2:
        if (!m_wave.empty()) {
            // The waveform has its own size, 64 x 20, and is scaled to the box, while the spectrum
            // is made at 48 x 17 and copied pixel for pixel.
            m_display.StretchBlit(m_wave, 0, 0, d.width, d.height);
        }
        break;
    case 3:
        if (!m_spectrum.empty()) {
            m_display.Blit(m_spectrum, 0, 0, true);
        }
        break;
    default:
        break;
    }
    // Pictures with transparent parts would otherwise let the bar show through the box.
    m_display.SetAlpha(0xFF);
    // The box on the canvas is already black, so a new mode emerges from black as the counter runs
    // down.
    canvas.BlitFade(m_display, d.left, d.top, mini_display::fadeOpacity(displayCounter));
    if (m_hover == kMiniDisplay) {
        canvas.SetPen(0x30FFFFFF);
        canvas.DrawRect(d.left, d.top, d.width, d.height);
    }
}

std::string MiniBar::currentText() const {
    if (m_hooks.rotatingText) {
        return m_hooks.rotatingText();
    }
    const Playlist* list = m_controller.playlist();
    // Covers both a missing playlist and one without a valid playing entry, so itemAt gets a valid
    // position.
    if (list == nullptr || !list->isValid(list->playingPosition())) {
        return "Lumisto";
    }
    const MediaItem& item = list->itemAt(list->playingPosition());
    return item.artist.empty() ? displayTitle(item) : displayTitle(item) + " - " + item.artist;
}

void MiniBar::paintText(const MiniBarLayout& l) {
    // The image does not exist until layoutChanged has run.
    if (m_strip.empty()) {
        return;
    }
    insetFrame(canvas, l.text);
    m_strip.resetClip();
    m_strip.Fill(0xFF000000);
    if (!m_lyrics.entries().empty()) {
        // Takes just the model: layoutChanged has registered m_strip as the surface to draw on.
        drawStrip(m_lyrics);
    } else if (theme->mainFont != nullptr) {
        m_strip.SetPen(kStripOtherColour);
        // The text starts 8 pixels in, so its beginning lies under the left fade. The width is
        // kept at 1 or more for a very narrow strip.
        DrawText(m_strip, *theme->mainFont, m_text, 8, kStripTextTop, std::max(1, m_strip.width - 8),
                 m_strip.height - kStripTextTop, kDtSingleLine | kDtNoPrefix);
    }
    const int sw = m_strip.width;
    // A strip 200 wide fades over 32 pixels at the left and 50 at the right; one 40 wide over 20
    // and 10, so the two never overlap.
    const int fadeLeft = std::min(32, sw / 2);
    // Laid over the finished text, black running from opaque to clear, so the text dissolves into
    // the box at its ends.
    m_strip.GradientFill(0, 0, fadeLeft, m_strip.height, 0xFF000000, 0x00000000, false);
    const int quarter = sw / 4;
    m_strip.GradientFill(sw - quarter, 0, quarter, m_strip.height, 0x00000000, 0xFF000000, false);
    m_strip.SetAlpha(0xFF);
    canvas.Blit(m_strip, l.text.left, l.text.top, true);
}
