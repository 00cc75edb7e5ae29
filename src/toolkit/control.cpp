/*
 * Keeps the state number behind a control's look and repaints at once when it changes. There are
 * two routes for the mouse: handleHover for controls that treat presses themselves, and TrackClick
 * for those that only need to hear of a click. No mouse message handled here leaves state 3.
 */
#include "toolkit/control.h"

void CControl::Disable() {
    if (state != 3) {
        state = 3;
        redraw();
    }
}

void CControl::EnableControl() {
    if (state == 3) {
        state = 0;
        redraw();
    }
}

bool CControl::TrackClick(std::uint32_t message, std::intptr_t lparam, bool& clicked) {
    clicked = false;
    switch (message) {
    case kMsgMouseMove:
        // In state 2 neither a move nor a leave changes anything, so a press keeps its look while
        // the pointer is dragged outside.
        if (state == 0) {
            state = 1;
            redraw();
            TrackMouseLeave();
        }
        return true;
    case kMsgLButtonDown:
    case kMsgLButtonDblClk:
        if (state != 3) {
            SetCapture();
            state = 2;
            redraw();
        }
        return true;
    case kMsgLButtonUp: {
        ReleaseCapture();
        // Remembered before the state is cleared, because the click test below needs it; a control
        // disabled during the press has state 3 here and yields no click.
        const bool wasPressed = state == 2;
        if (wasPressed) {
            state = 0;
            redraw();
        }
        const int px = PointX(lparam);
        const int py = PointY(lparam);
        clicked = wasPressed && px >= 0 && px < width && py >= 0 && py < height;
        return true;
    }
    case kMsgMouseLeave:
        if (state == 1) {
            state = 0;
            redraw();
        }
        return true;
    default:
        return false;
    }
}

void CControl::redraw() {
    if (Exists() && IsVisible()) {
        Paint();
    }
}

bool CControl::handlePaintAndEnable(std::uint32_t message, std::uintptr_t wparam) {
    if (message == kMsgPaint) {
        Paint();
        return true;
    }
    if (message == kMsgEnable) {
        if (wparam != 0) {
            EnableControl();
        } else {
            Disable();
        }
        return true;
    }
    return false;
}

bool CControl::handleHover(std::uint32_t message) {
    if (message == kMsgMouseMove) {
        if (state == 0) {
            state = 1;
            redraw();
            TrackMouseLeave();
        }
        return true;
    }
    if (message == kMsgMouseLeave) {
        if (state == 1) {
            state = 0;
            redraw();
        }
        return true;
    }
    return false;
}
