// The list manager window's frame: the glyph, the panes' edges, the
// splitter's grip and the buttons of the bottom band.
#include "toolkit/artwork_layout.h"
#include "ui/lists/list_manager_window.h"

namespace {

constexpr int kBottomBand = 28;

void paneEdge(CImage32& canvas, const ImageRect& r) {
    canvas.SetPen(0xA0000000);
    canvas.DrawRect(r.left - 1, r.top - 1, r.width + 2, r.height + 2);
    canvas.SetPen(0x18FFFFFF);
    canvas.DrawHLine(r.left - 1, r.left + r.width, r.top + r.height + 1);
}

}  // namespace

void ListManagerWindow::PaintBackground() {
    CFrameWindow::PaintBackground();
    if (canvas.empty()) {
        return;
    }
    if (!m_glyph.empty()) {
        drawPiece(canvas, m_glyph, 8, 3, PieceLook::Normal);
    }
    const ListManagerLayout l = layout();
    paneEdge(canvas, l.tree);
    paneEdge(canvas, l.rows);
    // Three dots in the middle of the splitter.
    const int cx = l.splitter.left + l.splitter.width / 2 - 1;
    const int cy = l.splitter.top + l.splitter.height / 2;
    for (int i = -1; i <= 1; ++i) {
        canvas.SetPen(0x60FFFFFF);
        canvas.FillRect(cx, cy + 5 * i - 1, 2, 2);
    }
    // What lies under the buttons, so that a button repaints alone.
    const int top = height - kBottomBand;
    m_bandBackground.CreateImage(width, kBottomBand, false);
    if (!m_bandBackground.empty()) {
        m_bandBackground.Blit(canvas, 0, -top, true);
    }
    paintButtons();
}

void ListManagerWindow::paintButtons() {
    if (canvas.empty()) {
        return;
    }
    const int top = height - kBottomBand;
    if (!m_bandBackground.empty() && m_bandBackground.width == width) {
        canvas.Blit(m_bandBackground, 0, top, true);
    }
    const ListManagerLayout l = layout();
    for (int b = 0; b < kButtonCount; ++b) {
        const CImage32& piece = m_pieces[b];
        if (piece.empty()) {
            continue;
        }
        const ImageRect& r = l.buttons[b];
        if (!buttonEnabled(b)) {
            canvas.BlitFade(piece, r.left, r.top, 80);
            continue;
        }
        PieceLook look = PieceLook::Normal;
        if (m_pressed == b && m_hover == b) {
            look = PieceLook::Pressed;
        } else if (m_hover == b || m_pressed == b) {
            look = PieceLook::Hover;
        }
        drawPiece(canvas, piece, r.left, r.top, look);
    }
}

void ListManagerWindow::presentButtons() {
    if (!Exists() || canvas.empty()) {
        return;
    }
    paintButtons();
    PresentRect(0, height - kBottomBand, width, kBottomBand);
}
