#pragma once

#include <span>
#include <vector>

#include "platform/window_system.h"

class CWindowBase;

// Snapping of a proposed window rectangle to the screen's edges and to other
// windows, and the test of two windows touching. Plain functions over
// rectangles: a rectangle's right and bottom are inclusive (x + w - 1), so a
// left side snapped to another window's right side shares that column.
//
// Six corrections are collected against each reference, each kept only when
// a candidate of smaller size turns up: move-x, move-y and the four edges.
// The drag mode (1-8 an edge or corner, 9 moving) decides which corrections
// a candidate feeds: the sides being dragged resize, the others move.

inline constexpr int kSnapDistance = 16;
inline constexpr int kNoCorrection = 30000;

struct SnapCorrections {
    int moveX = kNoCorrection;
    int moveY = kNoCorrection;
    int left = kNoCorrection;
    int top = kNoCorrection;
    int right = kNoCorrection;
    int bottom = kNoCorrection;
};

// Adds the candidates of reference `c` for the proposal `r`.
void CollectCorrections(const ui::Rect& r, const ui::Rect& c, int distance, int dragMode, SnapCorrections& into);
// Applies what was found; true when the rectangle changed.
bool ApplyCorrections(ui::Rect& r, const SnapCorrections& corrections);

// Snaps `r` to the edges of `screen`. True when it changed.
bool SnapToScreen(ui::Rect& r, const ui::Rect& screen, int distance, int dragMode);
// The screen under the rectangle's centre (the nearest one when the centre
// is on none); an empty rectangle for no screens.
ui::Rect ScreenUnder(const ui::Rect& r, const std::vector<ui::Rect>& screens);

// Snaps `r` to every rectangle of `others`; with `ignoreTouching`, a
// reference that touches `current` (the moving window's rectangle before the
// move) gives no move corrections.
bool SnapToRects(ui::Rect& r, std::span<const ui::Rect> others, const ui::Rect& current, int distance, int dragMode,
                 bool ignoreTouching);

// Whether two rectangles overlap or meet, with at least one edge of `a` on
// an edge line of `b`.
bool RectsTouch(const ui::Rect& a, const ui::Rect& b);
// The same for windows: false when either is missing or they are the same.
bool IsTouching(const CWindowBase* a, const CWindowBase* b);

// Snaps the proposal of `moving` to the other existing, visible windows of
// `windows` (none of them null).
bool SnapToWindows(std::span<CWindowBase* const> windows, const CWindowBase& moving, ui::Rect& r, int distance,
                   bool ignoreDocked);

// The windows of `windows` docked to `main` standing at `mainRect`: those
// touching it, and those touching a docked one (visible windows only).
std::vector<CWindowBase*> DockedTo(const CWindowBase& main, const ui::Rect& mainRect,
                                   std::span<CWindowBase* const> windows);
