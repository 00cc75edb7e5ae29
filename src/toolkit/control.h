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
    // What every control answers alike: a paint, and enabling or disabling.
    // True when `message` was one of them.
    bool handlePaintAndEnable(std::uint32_t message, std::uintptr_t wparam);
    // The hover look of a push control: a move over it in state 0 gives
    // state 1 (and asks for the leave), the leave in state 1 gives 0. True
    // when `message` was a move or a leave.
    bool handleHover(std::uint32_t message);
    // The mouse of a control that is clicked: state 1 while the pointer is
    // over it, 2 from a press on it to the release, and a click when the
    // release after such a press lies inside it (a drag that started
    // elsewhere and ends over it is no click). A disabled control only
    // lets go of the mouse. True when the message is one of these; `clicked`
    // tells a click.
    bool TrackClick(std::uint32_t message, std::intptr_t lparam, bool& clicked);
};
