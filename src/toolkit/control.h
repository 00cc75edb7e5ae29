#pragma once

#include "toolkit/window_base.h"

// What every control shares: the four looks, 0 normal, 1 hover, 2 pressed
// or dragging, 3 disabled. A control in state 3 ignores the mouse.
class CControl : public CWindowBase {
public:
    int state = 0;

    // Sets state 3.
    void Disable();
    // Returns a disabled control to 0 and leaves the other states alone.
    void EnableControl();

    // Draws the control into its top-level window's canvas and presents it.
    virtual void Paint() = 0;

protected:
    // Paints the control now when it is shown.
    void redraw();
};
