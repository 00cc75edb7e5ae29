// The list manager window's frame: the glyph, the panes' edges, the
// splitter's grip and the buttons of the bottom band.
#include "toolkit/artwork_layout.h"
#include "ui/lists/list_manager_window.h"

namespace {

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
    m_band.paintOverFrame();
}
