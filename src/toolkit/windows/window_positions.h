#pragma once

#include <string>
#include <vector>

#include "platform/window_system.h"

class CWindowBase;

// Where each window stands from one run to the next: one small XML file per
// window in the data folder, named after the window's base text ("NAME.lwp",
// root "lumisto_window_position", attributes "show", "x", "y", "w", "h"),
// and for the windows with a compact and a normal size a second file
// ("NAME.wp2", "mini_x" ... "norm_h"). Rectangles are client rectangles in
// root coordinates. Reading is lenient: a missing or damaged file leaves the
// rectangle as it was; a value that is not a whole number in the signed
// 32-bit range ends the reading there. Saving goes through a temporary file
// and fails quietly (logged). User-interface thread.

// "NAME.lwp" in the data folder; empty for a nameless window.
std::string WindowPositionPath(const std::string& name);
std::string ModeRectsPath(const std::string& name);

// Reads the file of `window` (its base text) into its stored rectangle (no
// platform call; the window takes it at its next creation or SetRect).
// Returns the "show" flag: true when the file is missing, damaged or has no
// "show"; false for a nameless window.
bool LoadWindowPosition(CWindowBase& window);
// Writes the shown flag and the rectangle. False when it could not be written.
bool SaveWindowPosition(const CWindowBase& window);

// The two rectangles of a window that switches size: the attributes present
// are read into them. True when the window has a name.
bool LoadModeRects(const CWindowBase& window, ui::Rect& compact, ui::Rect& normal);
bool SaveModeRects(const CWindowBase& window, const ui::Rect& compact, const ui::Rect& normal);

// What a window needs to stand somewhere sensible after reading its file.
struct PlacementLimits {
    int minW = 1, minH = 1;
    int maxW = 0, maxH = 0;  // 0: no limit
};

// A saved rectangle made usable: its size kept within the limits (a width
// or height of 0 or less becomes the smallest allowed), and a rectangle that
// lies wholly off every screen (a monitor that is gone) moved to the default
// place. A rectangle at the default place is then moved, as little as it
// takes, into `workArea` (when that is not empty): defaults are worked out
// from the screen's size and on a small screen reach past its edges, while a
// place the user chose stays where it was. True when it was changed.
bool MendSavedRect(ui::Rect& rect, const ui::Rect& defaultRect, const PlacementLimits& limits,
                   const std::vector<ui::Rect>& screens, const ui::Rect& workArea = {});

// The usual start of a window: its default rectangle, then its file, then
// the mends; the result is stored in the window. Returns the "show" flag.
bool RestoreWindowPosition(CWindowBase& window, const ui::Rect& defaultRect, const PlacementLimits& limits);
