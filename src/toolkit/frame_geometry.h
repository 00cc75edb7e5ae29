#pragma once

#include <cstdint>

#include "platform/window_system.h"

// The frame's geometry as plain functions of its numbers, so the hit tests
// and the button layout are checked without a screen.

// Edge-mask bits, in the order of the edge codes 1-8.
inline constexpr std::uint8_t kEdgeBitLeft = 0x01;
inline constexpr std::uint8_t kEdgeBitRight = 0x02;
inline constexpr std::uint8_t kEdgeBitTop = 0x04;
inline constexpr std::uint8_t kEdgeBitBottom = 0x08;
inline constexpr std::uint8_t kEdgeBitTopLeft = 0x10;
inline constexpr std::uint8_t kEdgeBitTopRight = 0x20;
inline constexpr std::uint8_t kEdgeBitBottomLeft = 0x40;
inline constexpr std::uint8_t kEdgeBitBottomRight = 0x80;

inline constexpr int kResizeBorder = 4;
inline constexpr int kDragMove = 9;

enum SystemButton { kButtonMinimize = 0, kButtonMaximize = 1, kButtonClose = 2 };

// The numbers the panel layout depends on.
struct FrameButtons {
    int windowWidth = 0;
    int buttonWidth = 18;
    int buttonHeight = 14;
    int count = 0;
    int slot[3] = {-1, -1, -1};
};

// The first edge (in the order left, right, top, bottom, top-left,
// top-right, bottom-left, bottom-right) whose band holds the point and whose
// bit is in the mask; 0 for none.
int HitTestEdge(int px, int py, int w, int h, std::uint8_t mask);
ui::CursorShape CursorForEdge(int edge);
// The panel: x in [left, right), y in [0, buttonHeight); empty without buttons.
bool PanelContains(const FrameButtons& frame, int px, int py);
int PanelLeft(const FrameButtons& frame);
// Left edge of the button in slot `slot`.
int ButtonLeft(const FrameButtons& frame, int slot);
// The button (kButton…) under the point, or -1.
int ButtonAt(const FrameButtons& frame, int px, int py);
// Slots for SetSystemButtons flags: count and the three slots.
FrameButtons LayoutButtons(int flags, int windowWidth, int buttonWidth, int buttonHeight);
