/*
 * Draws a push button into its parent's canvas and turns mouse messages into clicks. WindowProc
 * offers each message first to the shared paint and enable handling, then to click tracking, and
 * passes the rest to the base window. Paint calls DrawButton, which layers background, caption,
 * glyph and shading in the look of the current state, and then presents the button's rectangle.
 */
#include "toolkit/button.h"

#include "toolkit/text.h"

namespace {

constexpr int kCaptionMargin = 4;  // pixels kept free at each end of a cut caption

struct ButtonLook {
    std::uint32_t background;
    std::uint32_t caption;
    int glyphOpacity;
};

// The offsets are added to the packed colour, not per channel, so the window colour must be dark:
// a channel of 0x30 gives a caption of 0xE0 in state 1, and 0x4F is the highest that does not
// carry into its neighbour.
ButtonLook lookFor(int state, std::uint32_t w) {
    switch (state) {
    case 1:
        return {w + 0x505050, w + 0xB0B0B0, 128};
    case 2:
        return {w + 0x202020, w + 0x909090, 64};
    case 3:
        return {w, w + 0x101010, 32};
    default:
        return {w + 0x303030, w + 0x909090, 64};
    }
}

// A filled rectangle whose corners are cut by one pixel and softened.
void fillRoundedRect(CImage32& image, int x, int y, int w, int h, std::uint32_t colour) {
    // Below 4 pixels the inset rows and the middle block would have no or negative extent, so the
    // corners stay square.
    if (w < 4 || h < 4) {
        image.SetPen(colour);
        image.FillRect(x, y, w, h);
        return;
    }
    image.SetPen(colour);
    // With h = 20 this fills rows 2 to 17; rows 1 and 18 are inset by one pixel, rows 0 and 19 by
    // two.
    image.FillRect(x, y + 2, w, h - 4);
    image.DrawHLine(x + 1, x + w - 2, y + 1);
    image.DrawHLine(x + 1, x + w - 2, y + h - 2);
    image.DrawHLine(x + 2, x + w - 3, y);
    image.DrawHLine(x + 2, x + w - 3, y + h - 1);
    // The outermost corner neighbours blend half-way into the background.
    image.SetPen((colour & 0x00FFFFFF) | 0x80000000);
    image.SetPixel(x + 1, y);
    image.SetPixel(x + w - 2, y);
    image.SetPixel(x, y + 1);
    image.SetPixel(x + w - 1, y + 1);
    image.SetPixel(x + 1, y + h - 1);
    image.SetPixel(x + w - 2, y + h - 1);
    image.SetPixel(x, y + h - 2);
    image.SetPixel(x + w - 1, y + h - 2);
}

}  // namespace

void BuildButtonGlyph(CImage32& image, int buttonHeight) {
    // Eight times (height - 7): a 20-pixel button gives 104, thus a 53 x 104 drawing that three
    // halvings bring to about 6 x 13. Heights up to 7 yield no image.
    const int a = 8 * buttonHeight - 56;
    if (a <= 0 || !image.CreateImage(a / 2 + 1, a, true)) {
        image.Destroy();
        return;
    }
    image.Fill(0);
    image.hasAlpha = true;
    image.SetPen(0xFFFFFFFF);
    // One triangle widens downwards from the top and its mirror image upwards from the bottom.
    // Stopping 13 rows short of the middle leaves a gap of about three pixels after halving.
    for (int i = 0; i <= a / 2 - 13; ++i) {
        image.DrawHLine(a / 4 - i / 2, a / 4 + i / 2, i);
        image.DrawHLine(a / 4 - i / 2, a / 4 + i / 2, a - i);
    }
    for (int i = 0; i < 3; ++i) {
        image.Halve();
    }
}

bool CButton::CreateButton(CWindowBase* parentWindow) {
    if (!CreateChild(parentWindow)) {
        return false;
    }
    Show();
    return true;
}

void CButton::AddGlyph() {
    glyph = std::make_unique<CImage32>();
    // The size comes from the present height, so the height must be set first and the glyph built
    // again if it changes.
    BuildButtonGlyph(*glyph, height);
    if (glyph->empty()) {
        // DrawButton tests only for null, so an empty image is not kept.
        glyph.reset();
    }
}

MessageResult CButton::WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
    if (handlePaintAndEnable(message, wparam)) {
        return 0;
    }
    bool clicked = false;
    // Click tracking can use up a message without completing a click, so the two results are
    // tested separately.
    if (TrackClick(message, lparam, clicked)) {
        if (clicked) {
            OnClick();
            if (clickCallback) {
                clickCallback(PointX(lparam), PointY(lparam));
            }
        }
        return 0;
    }
    switch (message) {
    default:
        return CWindowBase::WindowProc(message, wparam, lparam);
    }
}

void CButton::Paint() {
    if (parent == nullptr || parent->canvas.empty()) {
        return;
    }
    DrawButton(parent->canvas, x, y);
    parent->PresentRect(x, y, width, height);
}

void CButton::DrawButton(CImage32& target, int bx, int by) const {
    const int w = width;
    const int h = height;
    if (w <= 0 || h <= 0) {
        return;
    }
    // The target is usually the parent's shared canvas, so its clip and pen are saved here and
    // restored at the end.
    const ImageRect savedClip{target.clipLeft, target.clipTop, target.clipWidth(), target.clipHeight()};
    const std::uint32_t savedPen = target.penColor;
    target.SetClip(bx, by, w, h);
    const std::uint32_t wc = theme->windowColor;
    const std::uint32_t g = theme->glossColor;
    const ButtonLook look = lookFor(state, wc);
    fillRoundedRect(target, bx, by, w, h, look.background);
    // State 2 is the pressed look: caption and glyph move down one pixel while the frame stays.
    const int down = state == 2 ? 1 : 0;
    if (theme->mainFont != nullptr && !text.empty()) {
        target.SetPen(look.caption);
        // A caption wider than the button (a longer translation) ends in an
        // ellipsis inside a small margin.
        DrawText(target, *theme->mainFont, ElideText(*theme->mainFont, text, w - 2 * kCaptionMargin), bx, by + down, w,
                 h, kDtCaption);
    }
    if (state == 2) {
        // Translucent black along the top and, fainter, down both sides makes the pressed face
        // look sunken.
        target.SetPen(0x40000000);
        target.DrawHLine(bx + 1, bx + w - 2, by + 1);
        target.SetPen(0x20000000);
        target.DrawVLine(bx + 1, by + 1, by + h - 2);
        target.DrawVLine(bx + w - 2, by + 1, by + h - 2);
    }
    if (glyph != nullptr) {
        // Placed from the right end: with w = 100 and h = 20 the glyph starts at x = 87 and, about
        // 6 wide, leaves some 7 pixels free.
        target.BlitFade(*glyph, bx + w - h + 7, by + 3 + down, look.glyphOpacity);
    }
    // The added top byte is the opacity, halved for each line further in (0x20, 0x10, 0x08), so
    // the gloss fades inwards. This relies on glossColor having a zero top byte.
    target.SetPen(g + 0x20000000);
    target.DrawRect(bx + 1, by + 1, w - 2, h - 2);
    target.SetPen(g + 0x10000000);
    target.DrawVLine(bx + 2, by + 2, by + h - 3);
    target.DrawVLine(bx + w - 3, by + 2, by + h - 3);
    target.SetPen(g + 0x08000000);
    target.DrawVLine(bx + 3, by + 2, by + h - 3);
    target.DrawVLine(bx + w - 4, by + 2, by + h - 3);
    const int third = w / 3;
    // Darkens both ends towards the outer edges: with w = 100 the shades cover 33 pixels each,
    // from 0 and from 67, and the middle stays even.
    target.GradientFill(bx, by, third, h, 0x10000000, 0x00000000, false);
    target.GradientFill(bx + w - third, by, third, h, 0x00000000, 0x10000000, false);
    target.SetClip(savedClip);
    target.SetPen(savedPen);
}
