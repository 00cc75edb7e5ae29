/*
 * Draws a two-state box with a caption and turns mouse messages into toggles. A message first
 * passes the shared paint, enable and hover handlers; presses and releases are then handled here,
 * and a release inside a pressed box flips the tick through SetChecked. Redraws go into the
 * parent's canvas, in colours picked from the current state.
 */
#include "toolkit/check_box.h"

#include "toolkit/text.h"

namespace {

struct CheckLook {
    std::uint32_t frame;
    std::uint32_t field;
    std::uint32_t tick;
    std::uint32_t caption;
};

// The offsets are added to the whole colour with no clamp per channel: a window colour of 0x202020
// gets a normal frame of 0x808080. The tick's highlight is forced opaque, but state 3 uses an
// offset window colour instead.
CheckLook lookFor(int state, std::uint32_t w, std::uint32_t highLight) {
    switch (state) {
    case 1:
        return {w + 0x808080, w + 0x404040, highLight | 0xFF000000, w + 0xB0B0B0};
    case 2:
        return {w + 0x707070, w + 0x101010, highLight | 0xFF000000, w + 0x909090};
    case 3:
        return {w + 0x303030, w + 0x101010, w + 0x505050, w + 0x404040};
    default:
        return {w + 0x606060, w + 0x202020, highLight | 0xFF000000, w + 0x909090};
    }
}

}  // namespace

bool CCheckBox::CreateCheckBox(CWindowBase* parentWindow) {
    if (!CreateChild(parentWindow)) {
        return false;
    }
    Show();
    return true;
}

void CCheckBox::SetChecked(bool value, bool notify) {
    if (value == checked) {
        return;
    }
    checked = value;
    redraw();
    if (notify && changeCallback) {
        changeCallback(checked);
    }
}

MessageResult CCheckBox::WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
    if (handlePaintAndEnable(message, wparam) || handleHover(message)) {
        return 0;
    }
    switch (message) {
    case kMsgLButtonDown:
    case kMsgLButtonDblClk:
        if (state != 3) {
            SetCapture();
            state = 2;
            redraw();
        }
        return 0;
    case kMsgLButtonUp: {
        ReleaseCapture();
        // Capture is given back before this test, so a box disabled during a press still lets go
        // of the mouse but does not toggle.
        if (state != 2) {
            return 0;
        }
        const int px = PointX(lparam);
        const int py = PointY(lparam);
        const bool over = px >= 0 && px < width && py >= 0 && py < height;
        state = over ? 1 : 0;
        if (over) {
            // State 1 is set here without the 0 to 1 step of handleHover, which also asks for the
            // leave; without this call the hover look could stay.
            TrackMouseLeave();
            SetChecked(!checked, true);
        }
        redraw();
        return 0;
    }
    default:
        return CWindowBase::WindowProc(message, wparam, lparam);
    }
}

std::string CCheckBox::ShownCaption() const {
    if (theme == nullptr || theme->mainFont == nullptr) {
        return text;
    }
    return ElideText(*theme->mainFont, text, width - kBoxSize - kCaptionGap);
}

void CCheckBox::DrawCheckBox(CImage32& target, int bx, int by) const {
    if (width <= 0 || height <= 0 || theme == nullptr) {
        return;
    }
    const ImageRect savedClip{target.clipLeft, target.clipTop, target.clipWidth(), target.clipHeight()};
    const std::uint32_t savedPen = target.penColor;
    target.SetClip(bx, by, width, height);
    const CheckLook look = lookFor(state, theme->windowColor, theme->highLightColor);
    target.SetPen(theme->windowColor);
    target.FillRect(bx, by, width, height);
    // A height of 21 puts the box 4 rows down; a height of 9 gives -2, and the clip cuts off what
    // sticks out.
    const int top = by + (height - kBoxSize) / 2;
    target.SetPen(look.field);
    target.FillRect(bx + 1, top + 1, kBoxSize - 2, kBoxSize - 2);
    target.GradientFill(bx + 1, top + 1, kBoxSize - 2, kBoxSize / 2, theme->glossColor + 0x20000000, theme->glossColor,
                        true);
    target.SetPen(look.frame);
    target.DrawRect(bx, top, kBoxSize, kBoxSize);
    if (checked) {
        // A tick two pixels thick: down to the left, then up to the right.
        target.SetPen(look.tick);
        // Columns 3 to 5 step down from row 5 to row 7, then columns 6 to 10 climb from row 7 to
        // row 3, so the strokes join at the bottom.
        for (int i = 0; i < 3; ++i) {
            target.DrawVLine(bx + 3 + i, top + 5 + i, top + 6 + i);
        }
        for (int i = 0; i < 5; ++i) {
            target.DrawVLine(bx + 6 + i, top + 7 - i, top + 8 - i);
        }
    }
    if (theme->mainFont != nullptr && !text.empty()) {
        const int captionX = bx + kBoxSize + kCaptionGap;
        target.SetPen(look.caption);
        DrawText(target, *theme->mainFont, ShownCaption(), captionX, by, width - kBoxSize - kCaptionGap, height,
                 kDtSingleLine | kDtVCenter | kDtNoPrefix);
    }
    target.SetClip(savedClip);
    target.SetPen(savedPen);
}

void CCheckBox::Paint() {
    if (parent == nullptr || parent->canvas.empty()) {
        return;
    }
    DrawCheckBox(parent->canvas, x, y);
    parent->PresentRect(x, y, width, height);
}
