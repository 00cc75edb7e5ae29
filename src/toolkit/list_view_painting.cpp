// CListView's drawing: the header, the rows with their selection and hover
// bands, the rubber band, and scrolling by moving the pixels already drawn.
#include <algorithm>
#include <cstring>

#include "toolkit/list_view.h"
#include "toolkit/text.h"

namespace {

// Blank pixels kept on both sides of the text in a cell and in a header title, so a column of
// width 100 leaves 92 for its text.
constexpr int kCellPadding = 4;

std::uint32_t alignFlags(CellAlign align) {
    switch (align) {
    case CellAlign::Centre:
        return kDtCenter;
    case CellAlign::Right:
        return kDtRight;
    default:
        return kDtLeft;
    }
}

}  // namespace

// Draws only the text, with the pen and clip that composeRows set just before the call; the row's
// bands are already beneath it. The position is that of the whole cell, even when part of it is
// scrolled out of view. Without a font or with empty text nothing is drawn.
void CListView::DrawCell(CImage32& target, int row, int column, int cx, int cy, int cw, int ch, bool) {
    if (theme->mainFont == nullptr) {
        return;
    }
    const std::string cell = CellText(row, column);
    if (cell.empty()) {
        return;
    }
    DrawText(target, *theme->mainFont, cell, cx + kCellPadding, cy, cw - 2 * kCellPadding, ch,
             kDtSingleLine | kDtVCenter | kDtNoPrefix | alignFlags(columns[static_cast<std::size_t>(column)].align));
}

void CListView::Paint() {
    if (!Exists() || width <= 0 || height <= 0) {
        return;
    }
    // The whole picture is composed off screen first and presented once. The bars must follow
    // Present, which is why they are not part of compose.
    compose();
    Present();
    // Presenting the list covered its bars in the window's canvas.
    if (m_vBarShown && m_vBar.IsVisible()) {
        m_vBar.Paint();
    }
    if (m_hBarShown && m_hBar.IsVisible()) {
        m_hBar.Paint();
    }
}

void CListView::compose() {
    // The canvas has to match the window's size before anything is drawn, as the drawing code
    // takes its limits from width and height. If it is still empty after the resize, this frame is
    // skipped.
    if (canvas.empty() || canvas.width != width || canvas.height != height) {
        ResizeCanvas();
        if (canvas.empty()) {
            return;
        }
    }
    canvas.resetClip();
    canvas.Fill(theme->windowColor + 0x101010);
    composeHeader();
    // The window passed here is the entire list area; scrollContentBy passes narrower ones to the
    // same method.
    composeRows(HeaderHeight(), HeaderHeight() + VisibleListHeight());
    canvas.resetClip();
}

void CListView::composeHeader() {
    const int h = HeaderHeight();
    if (h <= 0) {
        return;
    }
    const std::uint32_t w = theme->windowColor;
    canvas.SetClip(0, 0, width, h);
    canvas.GradientFill(0, 0, width, h, w + 0x404040, w + 0x202020, true);
    canvas.SetPen(0x40000000);
    canvas.DrawHLine(0, width - 1, h - 1);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const ListColumn& column = columns[i];
        if (!column.visible || column.width <= 0) {
            continue;
        }
        // Column positions are in content coordinates, and subtracting the horizontal offset gives
        // the canvas position. A column at 300 of width 100 with an offset of 350 starts at -50
        // and still shows its last 50 pixels; one whose right edge comes to 0 or less is skipped.
        const int left = column.Left() - m_hOffset;
        if (left >= width || left + column.width <= 0) {
            continue;
        }
        canvas.SetClip(std::max(0, left), 0, std::min(column.width, width - left), h);
        // The title's right limit within the column. It moves left when a sort arrow is drawn, so
        // the text does not run under it: with width 100 and an arrow 8 wide, the arrow starts at
        // 86, textRight becomes 86 and the title gets 78.
        int textRight = column.width;
        if (static_cast<int>(i) == m_sortColumn && column.sort != 0) {
            const CImage32& arrow = column.sort == 1 ? theme->upArrow : theme->downArrow;
            if (!arrow.empty()) {
                canvas.BlitFade(arrow, left + column.width - arrow.width - 6, (h - arrow.height) / 2, 160);
                textRight -= arrow.width + 6;
            }
        }
        if (theme->mainFont != nullptr && !column.title.empty()) {
            // A title wider than its column (a longer translation) ends in
            // an ellipsis rather than being cut through a character.
            const int room = textRight - 2 * kCellPadding;
            canvas.SetPen(w + 0x909090);
            DrawText(canvas, *theme->mainFont, ElideText(*theme->mainFont, column.title, room), left + kCellPadding, 0,
                     room, h, kDtSingleLine | kDtVCenter | kDtNoPrefix | alignFlags(column.align));
        }
        // The clip goes back to the full header before the divider, so the narrower title clip
        // does not carry over.
        canvas.SetClip(0, 0, width, h);
        canvas.SetPen(0x30FFFFFF);
        canvas.DrawVLine(left + column.width - 1, 3, h - 4);
    }
    canvas.resetClip();
}

// Rows meeting the window ys [top, bottom), inside the list area.
void CListView::composeRows(int top, int bottom) {
    // Callers may pass any window, such as a row half hidden behind the header: it is cut to the
    // list area here, and an empty result draws nothing.
    const int listTop = HeaderHeight();
    const int listBottom = listTop + VisibleListHeight();
    const int areaWidth = ListAreaWidth();
    top = std::max(top, listTop);
    bottom = std::min(bottom, listBottom);
    const int r = RowHeight();
    if (top >= bottom || areaWidth <= 0 || canvas.empty()) {
        return;
    }
    const std::uint32_t w = theme->windowColor;
    canvas.SetClip(0, top, areaWidth, bottom - top);
    canvas.SetPen(w + 0x101010);
    // The background goes down before the bands. These blend with what is beneath, so drawing them
    // again over old pixels would make them stronger each time.
    canvas.FillRect(0, top, areaWidth, bottom - top);
    const int n = RowCount();
    if (r > 0) {
        const std::uint32_t selectedBand = (theme->backLightColor & 0x00FFFFFF) | 0x60000000;
        // Starts at the row that holds the window's top line, so rows above it cost nothing. With
        // a header of 20, rows of 18, an offset of 40 and top 20 this is 40 / 18 = row 2, which
        // may begin above the window; the clip cuts it.
        for (int row = std::max(0, (top - listTop + m_vOffset) / r); row < n; ++row) {
            const int rowY = RowTop(row);
            if (rowY >= bottom) {
                break;
            }
            const bool selected = IsSelected(row);
            // The cells of the row before narrowed the clip; the bands need the full width again.
            canvas.SetClip(0, top, areaWidth, bottom - top);
            if (selected) {
                canvas.SetPen(selectedBand);
                canvas.FillRect(0, rowY, areaWidth, r);
            }
            // The hover band lies over the selection band, so a row that is both shows both.
            if (row == m_hoverRow) {
                canvas.SetPen(0x18FFFFFF);
                canvas.FillRect(0, rowY, areaWidth, r);
            }
            for (std::size_t i = 0; i < columns.size(); ++i) {
                const ListColumn& column = columns[i];
                const int left = column.Left() - m_hOffset;
                if (!column.visible || column.width <= 0 || left >= areaWidth || left + column.width <= 0) {
                    continue;
                }
                // The clip is the cell's overlap with the list area and the window. A column at
                // -30 of width 100 is clipped to x 0 with width 70, while DrawCell still gets -30,
                // so its text does not shift as the column scrolls out.
                const int clipLeft = std::max(0, left);
                const int clipTop = std::max(top, rowY);
                canvas.SetClip(clipLeft, clipTop, std::min(left + column.width, areaWidth) - clipLeft,
                               std::min(bottom, rowY + r) - clipTop);
                canvas.SetPen(selected ? w + 0xE0E0E0 : w + 0xB0B0B0);
                DrawCell(canvas, row, static_cast<int>(i), left, rowY, column.width, r, selected);
            }
        }
    }
    // The rubber band is drawn last, over the rows, and relies on this clip to stay inside the
    // window.
    canvas.SetClip(0, top, areaWidth, bottom - top);
    composeBand();
    canvas.resetClip();
}

void CListView::composeBand() {
    if (!m_banding) {
        return;
    }
    // The band's corners are kept in content coordinates, so it stays on its rows while the list
    // scrolls. Taking the smaller corner allows a drag in any direction, and the + 1 counts both
    // end pixels: a band from 10 to 10 is 1 wide.
    const int left = std::min(m_bandX, m_bandToX) - m_hOffset;
    const int top = std::min(m_bandY, m_bandToY) - m_vOffset + HeaderHeight();
    const int w = std::abs(m_bandToX - m_bandX) + 1;
    const int h = std::abs(m_bandToY - m_bandY) + 1;
    const std::uint32_t colour = theme->backLightColor & 0x00FFFFFF;
    canvas.SetPen(colour | 0x30000000);
    canvas.FillRect(left, top, w, h);
    canvas.SetPen(colour | 0xA0000000);
    canvas.DrawRect(left, top, w, h);
}

void CListView::presentRows(int top, int bottom) {
    top = std::max(top, HeaderHeight());
    bottom = std::min(bottom, HeaderHeight() + VisibleListHeight());
    if (top < bottom) {
        PresentRect(0, top, ListAreaWidth(), bottom - top);
    }
}

// The offset moved by dy pixels: the rows already drawn move with it and
// only the band that comes into view is drawn anew (a hover band, which
// stays with the pointer, goes).
void CListView::scrollContentBy(int dy) {
    const int top = HeaderHeight();
    const int v = VisibleListHeight();
    const int areaWidth = ListAreaWidth();
    // Cleared before any row is composed, so no new row gets the hover band; the old row is
    // remembered because its band moves along with the copied pixels.
    const int hovered = m_hoverRow;
    m_hoverRow = -1;
    // A rubber band is blended into the pixels and would be copied with them, and a move of a full
    // view or more leaves nothing to reuse. Both redraw the whole area.
    if (m_banding || std::abs(dy) >= v || areaWidth <= 0) {
        composeRows(top, top + v);
    } else {
        // Four bytes a pixel, and only the list area's width: pixels to the right of it stay where
        // they are.
        const std::size_t bytes = static_cast<std::size_t>(areaWidth) * 4;
        if (dy > 0) {
            for (int line = top; line < top + v - dy; ++line) {
                std::memcpy(canvas.Row(line), canvas.Row(line + dy), bytes);
            }
            composeRows(top + v - dy, top + v);
        } else {
            for (int line = top + v - 1; line >= top - dy; --line) {
                std::memcpy(canvas.Row(line), canvas.Row(line + dy), bytes);
            }
            composeRows(top, top - dy);
        }
        // Redraws the formerly hovered row at its new place to remove the copied band; if it has
        // left the view, composeRows cuts the window to nothing.
        if (hovered >= 0) {
            composeRows(RowTop(hovered), RowTop(hovered) + RowHeight());
        }
    }
    presentRows(top, top + v);
}
