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
