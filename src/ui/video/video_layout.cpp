/*
 * Derives the rectangles of the window's parts from its size and maps a point to its help pair.
 * Nothing is stored, and the lyric area and the double-click test build on videoArea, so a margin
 * changed there moves them too.
 */
#include "ui/video/video_layout.h"

#include "toolkit/artwork_layout.h"

namespace video_layout {

namespace {

bool inside(const ImageRect& r, int px, int py) {
    // The right and bottom edges are exclusive, so rectangles that touch share no point.
    return px >= r.left && py >= r.top && px < r.left + r.width && py < r.top + r.height;
}

}  // namespace

ImageRect videoArea(int w, int h, bool fullScreen) {
    if (fullScreen) {
        return {0, 0, w, h};
    }
    // A 400 x 280 window gives (4, 20, 392, 230), and the lyric area (132, 20, 264, 230).
    return {4, 20, w - 8, h - 50};
}

ImageRect lyricArea(int w, int h) {
    const ImageRect v = videoArea(w, h);
    return {v.left + kCoverBand, v.top, v.width - kCoverBand, v.height};
}

bool inDoubleClickArea(int w, int h, int px, int py, bool fullScreen) {
    const ImageRect v = videoArea(w, h, fullScreen);
    return px > v.left && px < v.left + v.width - 1 && py > v.top && py < v.top + v.height - 1;
}

ImageRect controlButton(int, int h) {
    const ImageRect& piece = artwork_layout::kEject;
    return {10, h - 23, piece.width, piece.height};
}

ImageRect attachHandle(int w, int h) {
    const ImageRect& piece = artwork_layout::kJoinHandle;
    return {w - 24, h - 22, piece.width, piece.height};
}

ui::Rect attachedRect(const ui::Rect& mainWindow, int height) {
    // The extra pixel makes one row overlap: main window at y 500, height 280, gives y 221 and
    // bottom row 500.
    return {mainWindow.x, mainWindow.y - height + 1, mainWindow.w, height};
}

HelpPair helpPairAt(int w, int h, int px, int py, bool overOffsetReadout) {
    // Tested first, so the read-out wins over whatever part lies under the point.
    if (overOffsetReadout) {
        return {5, 1};
    }
    if (inside(controlButton(w, h), px, py)) {
        return {5, 3};
    }
    if (inside(attachHandle(w, h), px, py)) {
        return {1, 1};
    }
    if (inside(lyricArea(w, h), px, py)) {
        return {5, 2};
    }
    return {5, 0};
}

}  // namespace video_layout
