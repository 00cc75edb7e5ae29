/*
 * Maps a point in a window to a resize edge or a caption button, by arithmetic alone. HitTestEdge
 * gives an edge number that CursorForEdge turns into a cursor shape; LayoutButtons fills the slots
 * that ButtonAt and the panel functions then work from.
 */
#include "toolkit/frame_geometry.h"

namespace {

bool inBand(int v, int size) {
    return v >= 0 && v < kResizeBorder && size > 0;
}
bool inFarBand(int v, int size) {
    return v >= size - kResizeBorder && v < size;
}
// Strictly inside the corners: (3, size - 4).
bool alongEdge(int v, int size) {
    return v > kResizeBorder - 1 && v < size - kResizeBorder;
}

}  // namespace

int HitTestEdge(int px, int py, int w, int h, std::uint8_t mask) {
    const bool left = inBand(px, w);
    const bool right = inFarBand(px, w);
    const bool top = inBand(py, h);
    const bool bottom = inFarBand(py, h);
    const bool tests[8] = {
        left && alongEdge(py, h),
        right && alongEdge(py, h),
        top && alongEdge(px, w),
        bottom && alongEdge(px, w),
        left && top,
        right && top,
        left && bottom,
        right && bottom,
    };
    // Bit i of the mask permits result i + 1. The edge tests leave out the corners, so at 2, 2 a
    // mask of 0x10 gives 5 while 0x0F gives 0, not the left or top edge.
    for (int i = 0; i < 8; ++i) {
        if (tests[i] && (mask & (1u << i)) != 0) {
            return i + 1;
        }
    }
    return 0;
}

ui::CursorShape CursorForEdge(int edge) {
    switch (edge) {
    case 1:
    case 2:
        return ui::CursorShape::SizeWestEast;
    case 3:
    case 4:
        return ui::CursorShape::SizeNorthSouth;
    case 5:
    case 8:
        return ui::CursorShape::SizeNorthWestSouthEast;
    case 6:
    case 7:
        return ui::CursorShape::SizeNorthEastSouthWest;
    default:
        return ui::CursorShape::Arrow;
    }
}

int PanelLeft(const FrameButtons& frame) {
    // With a width of 300 and three buttons 20 wide this is 228, one pixel left of the first
    // button at 229.
    return frame.windowWidth - (frame.buttonWidth + 1) * frame.count - 9;
}

bool PanelContains(const FrameButtons& frame, int px, int py) {
    if (frame.count <= 0) {
        return false;
    }
    return px >= PanelLeft(frame) && px < frame.windowWidth - 8 && py >= 0 && py < frame.buttonHeight;
}

int ButtonLeft(const FrameButtons& frame, int slot) {
    return (slot - frame.count) * (frame.buttonWidth + 1) + frame.windowWidth - 8;
}

int ButtonAt(const FrameButtons& frame, int px, int py) {
    if (py < 0 || py >= frame.buttonHeight) {
        return -1;
    }
    for (int b = 0; b < 3; ++b) {
        if (frame.slot[b] < 0) {
            continue;
        }
        const int left = ButtonLeft(frame, frame.slot[b]);
        // The one-pixel gap between buttons belongs to none of them, though PanelContains accepts
        // it.
        if (px >= left && px < left + frame.buttonWidth) {
            return b;
        }
    }
    return -1;
}

FrameButtons LayoutButtons(int flags, int windowWidth, int buttonWidth, int buttonHeight) {
    FrameButtons frame;
    frame.windowWidth = windowWidth;
    frame.buttonWidth = buttonWidth;
    frame.buttonHeight = buttonHeight;
    for (int b = 0; b < 3; ++b) {
        if ((flags & (1 << b)) != 0) {
            // Slots are dealt from left to right without holes: flags of 5 put button 0 in slot 0
            // and button 2 in slot 1, with a count of 2.
            frame.slot[b] = frame.count++;
        }
    }
    return frame;
}
