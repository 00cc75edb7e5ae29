#pragma once

#include "platform/window_system.h"
#include "toolkit/image.h"

// Where the video window's parts lie for a window of w x h, as plain
// functions of its size (client coordinates).
namespace video_layout {

inline constexpr int kDefaultHeight = 280;
inline constexpr int kMinWidth = 282;
inline constexpr int kMinHeight = 202;
// Every edge and corner resizes except the plain bottom edge, which an
// attached window shares with the main window.
inline constexpr std::uint8_t kResizeEdges = 0xF7;
// The lyric area starts this far right of the video area's left edge; the
// strip left of it belongs to the cover.
inline constexpr int kCoverBand = 128;

// The video area: (4, 20, w - 8, h - 50); in full screen the whole window.
ImageRect videoArea(int w, int h, bool fullScreen = false);
// The video area moved right by 128 and narrowed by 128.
ImageRect lyricArea(int w, int h);
// The strict interior of the video area, where a double click switches to
// full screen and back.
bool inDoubleClickArea(int w, int h, int px, int py, bool fullScreen = false);

// The lower band's buttons: the control-window button (video-only mode) at
// the left and the attach handle at the bottom right.
ImageRect controlButton(int w, int h);
ImageRect attachHandle(int w, int h);

// An attached window stands on top of the main window: its x and width, its
// bottom row on the main window's top row.
ui::Rect attachedRect(const ui::Rect& mainWindow, int height);

// The floating-help pair of a point: (5, 1) over the offset read-out, (5, 2)
// over the lyric area, (5, 3) over the control-window button, the main
// window's (1, 1) over the attach handle, else (5, 0).
struct HelpPair {
    int area = 5;
    int item = 0;
    bool operator==(const HelpPair&) const = default;
};
HelpPair helpPairAt(int w, int h, int px, int py, bool overOffsetReadout);

}  // namespace video_layout
