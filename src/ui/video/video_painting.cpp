// The video window's painting: the frame, the video area (the video, or the
// cover beside the lyric panel), the offset read-out and the lower band's
// buttons, and the parts presented alone between full repaints.
#include <algorithm>
#include <cstring>

#include "lyrics/lyric_display.h"
#include "toolkit/artwork_layout.h"
#include "ui/lyrics/lyric_panel.h"
#include "ui/lyrics/offset_indicator.h"
#include "ui/video/video_window.h"

namespace vl = video_layout;

void VideoWindow::present(const ImageRect& r) {
    PresentRect(r.left, r.top, r.width, r.height);
}

void VideoWindow::PaintBackground() {
    CFrameWindow::PaintBackground();
    // What lies under the buttons, for redrawing them in another look (the
    // pressed look sits a pixel lower).
    for (const auto& [rect, back] : {std::pair{vl::controlButton(width, height), &m_controlBack},
                                     std::pair{vl::attachHandle(width, height), &m_attachBack}}) {
        canvas.SetClip(rect.left, rect.top, rect.width, rect.height + 1);
        canvas.CopyClipTo(*back);
    }
    canvas.resetClip();
    composeVideoArea();
    drawButtons();
}

void VideoWindow::paintFullScreen() {
    if (canvas.empty() || canvas.width != width || canvas.height != height) {
        plainCanvas();
    }
    if (canvas.empty()) {
        return;
    }
    canvas.resetClip();
    canvas.Fill(0xFF000000);
    if (videoVisible()) {
        drawFrame();
    }
    Present();
}

// The last frame into the video area. The pipeline scales the picture to
// fit the area, so it is copied row by row, centred, over the black the
// area was filled with; a frame of another size (until the pipeline follows
// a new one) is fitted into the area here.
ImageRect VideoWindow::drawFrame() {
    const VideoFrame& f = m_lastFrame.frame();
    const ImageRect area = videoArea();
    if (f.pixels == nullptr || canvas.empty() || area.width <= 0 || area.height <= 0 ||
        area.left + area.width > canvas.width || area.top + area.height > canvas.height) {
        return area;
    }
    const bool fitted =
        f.width <= area.width && f.height <= area.height && (f.width == area.width || f.height == area.height);
    if (fitted) {
        const int left = area.left + (area.width - f.width) / 2;
        const int top = area.top + (area.height - f.height) / 2;
        const auto rowBytes = static_cast<std::size_t>(f.width) * 4;
        for (int r = 0; r < f.height; ++r) {
            std::memcpy(canvas.Row(top + r) + left, f.pixels + static_cast<std::ptrdiff_t>(r) * f.stride, rowBytes);
        }
        return {left, top, f.width, f.height};
    }
    canvas.SetPen(0xFF000000);
    canvas.FillRect(area.left, area.top, area.width, area.height);
    if (f.width <= 0 || f.height <= 0 || !m_scaled.CreateImage(f.width, f.height, false)) {
        return area;
    }
    for (int r = 0; r < f.height; ++r) {
        std::memcpy(m_scaled.Row(r), f.pixels + static_cast<std::ptrdiff_t>(r) * f.stride,
                    static_cast<std::size_t>(f.width) * 4);
    }
    const std::int64_t byWidth = static_cast<std::int64_t>(area.width) * f.height;
    const std::int64_t byHeight = static_cast<std::int64_t>(area.height) * f.width;
    int w = area.width;
    int h = area.height;
    if (byWidth > byHeight) {
        w = static_cast<int>(byHeight / f.height);
    } else {
        h = static_cast<int>(byWidth / f.width);
    }
    canvas.SetClip(area);
    canvas.StretchBlit(m_scaled, area.left + (area.width - w) / 2, area.top + (area.height - h) / 2, std::max(w, 1),
                       std::max(h, 1));
    canvas.resetClip();
    return area;
}

void VideoWindow::composeVideoArea() {
    if (canvas.empty()) {
        return;
    }
    ++m_composes;
    const ImageRect area = videoArea();
    canvas.SetPen(0xFF000000);
    canvas.FillRect(area.left, area.top, area.width, area.height);
    if (videoVisible()) {
        drawFrame();
    } else {
        composePanel(m_lyrics, m_drag.active());
        // Drawn after the panel: a picture entering from the whole area
        // passes over the lyrics on its way to its place.
        canvas.SetClip(area);
        m_cover.draw(canvas, area.left, area.top);
        canvas.resetClip();
        m_coverWasWide = m_cover.overlapsLyrics();
    }
    drawIndicator();
}

void VideoWindow::composeLyricArea() {
    if (canvas.empty()) {
        return;
    }
    ++m_composes;
    composePanel(m_lyrics, m_drag.active());
    drawIndicator();
}

void VideoWindow::composeCoverBand() {
    if (canvas.empty()) {
        return;
    }
    ++m_composes;
    const ImageRect area = videoArea();
    const ImageRect band{area.left, area.top, std::min(vl::kCoverBand, area.width), area.height};
    canvas.SetPen(0xFF000000);
    canvas.FillRect(band.left, band.top, band.width, band.height);
    canvas.SetClip(band);
    m_cover.draw(canvas, area.left, area.top);
    canvas.resetClip();
    m_coverWasWide = m_cover.overlapsLyrics();
    present(band);
}

void VideoWindow::drawIndicator() {
    if (m_lyrics.entries().empty() || m_fullScreen || !(m_hover || m_level > 0)) {
        return;
    }
    drawOffsetIndicator(canvas, m_digits, m_lyrics.offset(), contentRight(),
                        indicatorOpacity(m_level, m_overIndicator));
}

void VideoWindow::drawButtons() {
    if (canvas.empty() || m_fullScreen) {
        return;
    }
    const auto lookOf = [this](int command) {
        if (m_pressedButton == command && m_hoverButton == command) {
            return PieceLook::Pressed;
        }
        return m_hoverButton == command ? PieceLook::Hover : PieceLook::Normal;
    };
    const ImageRect c = vl::controlButton(width, height);
    const ImageRect a = vl::attachHandle(width, height);
    if (!m_controlBack.empty()) {
        canvas.Blit(m_controlBack, c.left, c.top, true);
    }
    if (!m_attachBack.empty()) {
        canvas.Blit(m_attachBack, a.left, a.top, true);
    }
    if (!m_controlPiece.empty()) {
        drawPiece(canvas, m_controlPiece, c.left, c.top, lookOf(kCmdVideoOnly));
    }
    if (!m_attachPiece.empty()) {
        drawPiece(canvas, m_attachPiece, a.left, a.top, lookOf(kCmdAttach));
    }
}
