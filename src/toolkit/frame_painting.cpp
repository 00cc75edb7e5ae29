// The default look of a frame window: background with gloss bands, the
// three-line frame, and the system-button panel.

#include "toolkit/draw_helpers.h"
#include "toolkit/frame_window.h"

#include "toolkit/draw_helpers.h"

// Draws the panel's outline but not its buttons. DrawSystemButtons has to run afterwards to fill
// the outline, as the kMsgPaint case does.
void CFrameWindow::PaintBackground() {
    if (canvas.empty()) {
        return;
    }
    const Theme& t = *theme;
    const int w = canvas.width;
    const int h = canvas.height;
    canvas.Fill(t.windowColor);
    canvas.GradientFill(0, 0, w, h / 4, t.glossColor + 0x40000000, t.glossColor, true);
    canvas.GradientFill(0, h - t.bottomGlossHeight, w, t.bottomGlossHeight, t.glossColor, t.glossColor + 0x30000000,
                        true);
    DrawFrameLines(canvas);
    if (buttonCount <= 0) {
        return;
    }
    const int bh = t.systemButtonHeight;
    const int panel = (t.systemButtonWidth + 1) * buttonCount + 1;
    // The outline starts one pixel left of the first button and ends 8 pixels short of the right
    // side. With three 18-pixel buttons, panel is 19 * 3 + 1 = 58 and e is w - 66, while
    // DrawSystemButtons starts at w - 65.
    const int e = w - panel - 8;
    canvas.SetPen(0xFF000000);
    canvas.DrawRect(e, 0, panel, bh);
    canvas.SetPen(0x30FFFFFF);
    canvas.DrawHLine(e, w - 9, bh);
    canvas.DrawVLine(e - 1, 2, bh);
    canvas.DrawVLine(w - 8, 2, bh);
    canvas.SetPen(0x10FFFFFF);
    canvas.DrawHLine(e - 1, w - 8, bh + 1);
    canvas.DrawVLine(e - 2, 3, bh);
    canvas.DrawVLine(w - 7, 3, bh);
}

void CFrameWindow::DrawSystemButtons() {
    if (canvas.empty() || buttonCount <= 0) {
        return;
    }
    const Theme& t = *theme;
    const int c = t.systemButtonWidth;
    const int d = t.systemButtonHeight;
    const CImage32* icons[3] = {&t.minimizeIcon, &t.maximizeIcon, &t.closeIcon};
    static constexpr std::uint32_t kFaceOffsets[3] = {0x202020, 0x404040, 0x303030};
    int bx = canvas.width - (c + 1) * buttonCount - 8;
    for (int slot = 0; slot < buttonCount; ++slot, bx += c + 1) {
        // buttonSlot maps a button to its slot, so drawing from left to right needs the reverse
        // search.
        int button = -1;
        for (int b = 0; b < 3; ++b) {
            if (buttonSlot[b] == slot) {
                button = b;
            }
        }
        // State 3 marks an absent button and has no entry in the colour tables. The loop header
        // still advances bx, so a skipped slot keeps its width.
        if (button < 0 || buttonState[button] < 0 || buttonState[button] > 2) {
            continue;
        }
        const int state = buttonState[button];
        // The last button needs no separator, because the column to its right is already the panel
        // outline: w - 27 + 18 = w - 9 with 18-pixel buttons.
        if (slot < buttonCount - 1) {
            canvas.SetPen(0xFF000000);
            canvas.DrawVLine(bx + c, 1, d - 1);
        }
        canvas.SetPen(button == kButtonClose ? t.closeButtonColors[state] + 0x1FEFE0
                                             : t.windowColor + kFaceOffsets[state]);
        // Rows 0 and d - 1 belong to the outline, so a height of 14 leaves rows 1 to 12 for the
        // face.
        canvas.FillRect(bx, 1, c, d - 2);
        if (state == 0) {
            canvas.GradientFill(bx, 1, c, d / 2 - 1, 0x30FFFFFF, 0x10FFFFFF, true);
        } else if (state == 1) {
            canvas.GradientFill(bx, 1, c, d / 2 - 1, 0x50FFFFFF, 0x00FFFFFF, true);
        } else {
            canvas.SetPen(0x10FFFFFF);
            canvas.DrawHLine(bx, bx + c - 1, 2);
            canvas.GradientFill(bx, 1, c, d / 2, 0x40FFFFFF, 0x00FFFFFF, true);
            canvas.SetPen(0xFF000000);
            canvas.DrawHLine(bx, bx + c - 1, 1);
        }
        const CImage32& icon = *icons[button];
        if (!icon.empty()) {
            // The icon is centred on the button, and a pressed button shows it one pixel lower.
            canvas.Blit(icon, bx + (c - icon.width) / 2, (d - icon.height) / 2 + (state == 2 ? 1 : 0), false);
        }
        canvas.SetPen(0x10FFFFFF);
        canvas.DrawRect(bx, 1, c, d - 2);
    }
}
