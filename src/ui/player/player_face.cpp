// The main window's face: the gradient strip, the framed display area, the
// controls in their looks or the collapsed information face, the open
// button, the volume, the extension arrow, the time text and the join
// handle. The seek slider paints itself over it as a child.

#include <algorithm>

#include "ui/player/player_window.h"
#include "player/now_playing.h"
#include "core/settings.h"
#include "library/media_item.h"
#include "toolkit/builtin_images.h"
#include "toolkit/text.h"
#include "ui/transport_strip.h"

namespace {

constexpr int kPictureSize = 48;

// `colour` moved towards `target` by amount / 255 (alpha of `colour` kept).
std::uint32_t blend(std::uint32_t colour, std::uint32_t target, int amount) {
    std::uint32_t out = colour & 0xFF000000;
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = static_cast<int>((colour >> shift) & 0xFF);
        const int b = static_cast<int>((target >> shift) & 0xFF);
        out |= static_cast<std::uint32_t>(a + (b - a) * amount / 255) << shift;
    }
    return out;
}

std::uint32_t lighten(std::uint32_t colour, int amount) {
    return blend(colour | 0xFF000000, 0xFFFFFFFF, amount);
}

}  // namespace

// The item the information face shows: the one marked playing, once an
// item has become current (a restored list's marker alone shows nothing).
const MediaItem* PlayerWindow::currentItem() const {
    if (m_nowPlaying != nullptr && !m_nowPlaying->hasCurrent()) {
        return nullptr;
    }
    const int position = m_playlist.playingPosition();
    return m_playlist.isValid(position) ? &m_playlist.itemAt(position) : nullptr;
}

void PlayerWindow::updateInformationText() {
    const MediaItem* item = currentItem();
    if (item == nullptr) {
        m_titleLine = "Lumisto";
        m_detailLine.clear();
    } else {
        m_titleLine = displayTitle(*item);
        const std::string album = displayAlbum(*item);
        m_detailLine = item->artist.empty() ? album : (album.empty() ? item->artist : item->artist + " / " + album);
    }
    // Until a cover is gathered the default picture stands for the item.
    if (m_picture.empty() && !defaultPicture.empty() && m_picture.CreateImage(kPictureSize, kPictureSize, false)) {
        m_picture.StretchBlit(defaultPicture, 0, 0, kPictureSize, kPictureSize);
        m_picture.SetAlpha(0xFF);
    }
}

void PlayerWindow::setPicture(const CImage32& picture) {
    const CImage32& source = picture.empty() ? defaultPicture : picture;
    if (source.empty() || !m_picture.CreateImage(kPictureSize, kPictureSize, false)) {
        return;
    }
    m_picture.StretchBlit(source, 0, 0, kPictureSize, kPictureSize);
    m_picture.SetAlpha(0xFF);
    m_dirty = true;
}

PieceLook PlayerWindow::lookOf(int id) const {
    if (id == m_pressed) {
        return PieceLook::Pressed;
    }
    return id == m_hover ? PieceLook::Hover : PieceLook::Normal;
}

void PlayerWindow::PaintBackground() {
    if (!IsVisible()) {
        return;
    }
    paintFace();
}

void PlayerWindow::paintFace() {
    if (canvas.empty()) {
        return;
    }
    const PlayerLayout l = layout();
    const Theme& t = *theme;
    const int h = canvas.height;

    drawStripFace(canvas, t);

    paintDisplayFrame(l);
    if (!m_pieces.miniBar.empty()) {
        drawPiece(canvas, m_pieces.miniBar, l.control[kCtlMiniMode].left, l.control[kCtlMiniMode].top,
                  lookOf(kCtlMiniMode));
    }
    if (m_infoFade < 255) {
        paintControls(l);
    }
    if (m_infoFade > 0) {
        paintInformation(l);
    }
    if (!m_pieces.divider.empty()) {
        canvas.BlitFade(m_pieces.divider, l.display.left + l.display.width + 1, (h - m_pieces.divider.height) / 2, 160);
    }
    const ImageRect& open = l.control[kCtlOpen];
    if (!m_pieces.open.empty()) {
        drawPiece(canvas, m_pieces.open, open.left, open.top, lookOf(kCtlOpen));
    }
    paintVolume(l);
    const CImage32& arrow = m_extension->isOpen() ? m_pieces.arrowUp : m_pieces.arrowDown;
    if (!arrow.empty()) {
        const ImageRect& e = l.control[kCtlExtension];
        drawPiece(canvas, arrow, e.left, e.top, lookOf(kCtlExtension));
    }
    paintTime(l);
    paintProgress(l);
    if (m_hooks.videoWindowAttached && m_hooks.videoWindowAttached() && !m_pieces.joinHandle.empty()) {
        const ImageRect& j = l.control[kCtlJoin];
        drawPiece(canvas, m_pieces.joinHandle, j.left, j.top, lookOf(kCtlJoin));
    }

    // Gradients leave their pen's alpha behind; the window shows opaquely.
    canvas.resetClip();
    canvas.SetAlpha(0xFF);

    m_shownSecond = shownSecond();
    m_shownGraph = m_controller.sliderEnabled();
    m_shownPlaying = m_controller.isPlaying();
    m_shownVolume = m_controller.volume;
    m_shownMute = m_controller.mute;
    m_faceFresh = true;
}

// A recessed panel: darker inside, a dark edge above and left, a soft
// highlight below and right, and a faint gloss along its top.
void PlayerWindow::paintDisplayFrame(const PlayerLayout& l) {
    const ImageRect& d = l.display;
    if (d.width <= 2 || d.height <= 2) {
        return;
    }
    canvas.SetPen(0x70000000);
    canvas.FillRect(d.left, d.top, d.width, d.height);
    canvas.GradientFill(d.left + 1, d.top + 1, d.width - 2, d.height / 2, 0x18FFFFFF, 0x00FFFFFF, true);
    canvas.SetPen(0xB0000000);
    canvas.DrawHLine(d.left, d.left + d.width - 1, d.top);
    canvas.DrawVLine(d.left, d.top, d.top + d.height - 1);
    canvas.SetPen(0x60000000);
    canvas.DrawHLine(d.left + 1, d.left + d.width - 2, d.top + 1);
    canvas.SetPen(0x40FFFFFF);
    canvas.DrawHLine(d.left, d.left + d.width - 1, d.top + d.height);
    canvas.DrawVLine(d.left + d.width, d.top, d.top + d.height);
    canvas.SetPen(0x20FFFFFF);
    canvas.DrawVLine(d.left + d.width - 1, d.top + 1, d.top + d.height - 1);
}

void PlayerWindow::paintControls(const PlayerLayout& l) {
    // Faded out towards the information face, the controls are drawn into
    // a copy of the display area and blended back.
    CImage32 saved;
    const bool fading = m_infoFade > 0;
    if (fading) {
        canvas.SetClip(l.display);
        canvas.CopyClipTo(saved);
        canvas.resetClip();
    }
    const bool playShown = hitState().playShown;
    struct Entry {
        int id;
        const CImage32* piece;
    };
    const CImage32& randomPiece = m_controller.random ? m_pieces.random : m_pieces.sequential;
    const CImage32& repeatPiece = m_controller.repeat == 1   ? m_pieces.repeatList
                                  : m_controller.repeat == 2 ? m_pieces.repeatTrack
                                                             : m_pieces.repeatOff;
    const Entry entries[] = {
        {kCtlStop, &m_pieces.stop},
        {kCtlPrevious, &m_pieces.previous},
        {playShown ? kCtlPlay : kCtlPause, playShown ? &m_pieces.play : &m_pieces.pause},
        {kCtlNext, &m_pieces.next},
        {kCtlInformation, &m_pieces.information},
        {kCtlList, settings().listman ? &m_pieces.listManager : &m_pieces.list},
        {kCtlEqualiser, &m_pieces.equaliser},
        {kCtlRandom, &randomPiece},
        {kCtlRepeat, &repeatPiece},
    };
    for (const Entry& e : entries) {
        if (!e.piece->empty()) {
            drawPiece(canvas, *e.piece, l.control[e.id].left, l.control[e.id].top, lookOf(e.id));
        }
    }
    if (fading && !saved.empty()) {
        CImage32 drawn;
        canvas.SetClip(l.display);
        canvas.CopyClipTo(drawn);
        canvas.resetClip();
        canvas.Blit(saved, l.display.left, l.display.top, true);
        canvas.BlitFade(drawn, l.display.left, l.display.top, 255 - m_infoFade);
    }
}

// The collapsed look: the item's picture at the right end of the display
// area and two right-aligned lines to its left, faded in over the controls.
void PlayerWindow::paintInformation(const PlayerLayout& l) {
    const ImageRect& d = l.display;
    CImage32 layer;
    canvas.SetClip(d);
    canvas.CopyClipTo(layer);
    canvas.resetClip();
    if (layer.empty()) {
        return;
    }
    // Tags read after the item started (or looked up online) show at once.
    updateInformationText();
    const int px = d.width - kPictureSize - 5;
    const int py = (d.height - kPictureSize) / 2;
    if (!m_picture.empty() && px > 0) {
        layer.SetPen(0xC0000000);
        layer.DrawRect(px - 1, py - 1, kPictureSize + 2, kPictureSize + 2);
        layer.Blit(m_picture, px, py, true);
        layer.GradientFill(px, py, kPictureSize, kPictureSize / 2, 0x30FFFFFF, 0x00FFFFFF, true);
        layer.SetPen(0x30FFFFFF);
        layer.DrawRect(px, py, kPictureSize, kPictureSize);
    }
    if (theme->mainFont != nullptr) {
        const int right = std::max(0, px - 10);
        const int textLeft = 24;
        const std::uint32_t back = lighten(theme->windowColor, 20) & 0x00FFFFFF;
        // The title fades in first, the artist and album line follows.
        const int titleAlpha = std::min(255, m_lineFade * 2);
        const int detailAlpha = std::max(0, m_lineFade * 2 - 255);
        layer.SetPen(blend(back, 0x00FFFFFF, titleAlpha * 235 / 255));
        DrawText(layer, *theme->mainFont, m_titleLine, textLeft, 9, right - textLeft, 18,
                 kDtSingleLine | kDtVCenter | kDtRight | kDtNoPrefix);
        layer.SetPen(blend(back, blend(theme->windowColor & 0x00FFFFFF, 0x00FFFFFF, 170), detailAlpha));
        DrawText(layer, *theme->mainFont, m_detailLine, textLeft, 27, right - textLeft, 16,
                 kDtSingleLine | kDtVCenter | kDtRight | kDtNoPrefix);
    }
    layer.SetAlpha(0xFF);
    canvas.BlitFade(layer, d.left, d.top, m_infoFade);
}

void PlayerWindow::paintVolume(const PlayerLayout& l) {
    const ImageRect& v = l.control[kCtlVolume];
    const CImage32& piece = m_controller.mute ? m_pieces.volumeMuted : m_pieces.volume;
    if (piece.empty()) {
        return;
    }
    if (m_volumeHighlight > 0) {
        canvas.SetPen((static_cast<std::uint32_t>(m_volumeHighlight / 3) << 24) | (theme->backLightColor & 0xFFFFFF));
        canvas.FillRect(v.left - 2, v.top - 2, v.width + 4, v.height + 4);
    }
    // The whole speaker faintly, then the part the volume fills.
    canvas.BlitFade(piece, v.left, v.top, 70);
    const ImageRect saved{canvas.clipLeft, canvas.clipTop, canvas.clipWidth(), canvas.clipHeight()};
    const int filled = m_controller.mute ? v.width : std::min(v.width, volumeClipWidth(m_controller.volume));
    canvas.SetClip(v.left, v.top - 1, filled, v.height + 2);
    const PieceLook look =
        m_volumeHighlight > 0 && lookOf(kCtlVolume) == PieceLook::Normal ? PieceLook::Hover : lookOf(kCtlVolume);
    drawPiece(canvas, piece, v.left, v.top, look);
    canvas.SetClip(saved);
}

// The played part of the seek track, under the slider (which draws its
// track translucently over the face), so progress reads at a glance.
void PlayerWindow::paintProgress(const PlayerLayout& l) {
    if (!m_controller.sliderEnabled() || m_controller.sliderMaximum() <= 0 || l.sliderWidth <= 4) {
        return;
    }
    const long long played = static_cast<long long>(l.sliderWidth) *
                             std::clamp(m_controller.sliderPosition(), 0, m_controller.sliderMaximum()) /
                             m_controller.sliderMaximum();
    const int w = static_cast<int>(played);
    if (w <= 2) {
        return;
    }
    const std::uint32_t light = theme->backLightColor & 0x00FFFFFF;
    const int top = l.sliderY + 3;
    canvas.GradientFill(l.sliderX + 1, top, w - 2, 4, 0x90000000 | light, 0x50000000 | light, true);
    canvas.SetPen(0x40000000 | light);
    canvas.DrawHLine(l.sliderX + 2, l.sliderX + w - 3, top - 1);
    canvas.DrawHLine(l.sliderX + 2, l.sliderX + w - 3, top + 4);
}

// Drawn from the right edge leftwards with the digit strip; nothing while
// no media is open.
void PlayerWindow::paintTime(const PlayerLayout& l) {
    if (!m_controller.sliderEnabled() || m_pieces.digits.empty()) {
        return;
    }
    const std::string textShown = timeText(m_controller.sliderPosition(), m_controller.sliderMaximum(), m_remaining);
    drawTimeText(canvas, m_pieces.digits, textShown, l.timeRight, l.timeTop, m_hover == kCtlTime);
}

void PlayerWindow::OnPlatformWindowDestroyed() {
    if (m_hooks.closed) {
        m_hooks.closed();
    }
}
