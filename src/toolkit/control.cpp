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
