#pragma once

// Which Qt platform the windowed program asks for. Docking needs global
// window positions, which only X11 gives: on a Wayland desktop Lumisto runs
// under XWayland when it can. Without an X server it runs on Qt's own
// choice, and its windows then neither snap nor dock.
struct DisplayChoice {
    bool forceXcb = false;  // set QT_QPA_PLATFORM=xcb before the application starts
    bool snapping = true;   // windows have global positions to dock by
};

// From the values of WAYLAND_DISPLAY, DISPLAY and QT_QPA_PLATFORM (null or
// empty when unset). A platform the user chose is kept; "wayland" chosen or
// taken for want of an X server turns docking off.
DisplayChoice chooseDisplay(const char* waylandDisplay, const char* display, const char* qpaPlatform);
