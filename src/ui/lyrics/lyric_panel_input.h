#pragma once

#include <cstdint>

#include "lyrics/lyric_display.h"

// The lyric panel's mouse handling that needs no window: the drag that
// chooses a play position and the wheel over the offset read-out. The video
// window captures the mouse, sets the cursors, repaints and seeks; it
// calls these with client x and screen y. User-interface thread only.

// Presses left of this many pixels from the content's left edge belong to
// the cover, not to the lyrics.
inline constexpr int kLyricAreaIndent = 128;

class LyricPanelDrag {
public:
    // A left press at client x: starts a drag when it lies at least 128
    // pixels right of `contentLeft` and lyrics exist. The anchor is the
    // playhead plus the pointer's screen y, so moving the pointer up moves
    // the lyrics up towards later lines.
    bool press(const LyricModel& model, int x, int contentLeft, int screenY);
    bool active() const { return m_active; }
    // The tick's panel step: while dragging, dragPanel(anchor - y) (the
    // playing position must not pull the lines back); otherwise
    // updatePanel(position). True when the panel must be drawn again.
    bool tick(LyricModel& model, std::int32_t positionMs, int screenY);
    // Ends the drag with the pointer at `screenY`: the seek target in 100-ns
    // units, the drag time x 10000 plus `itemStart` (100-ns units). -1 when
    // no drag was active or the lyrics went away.
    std::int64_t release(LyricModel& model, int screenY, std::int64_t itemStart);

private:
    bool m_active = false;
    std::int32_t m_anchor = 0;
};

// Wheel notches over the offset read-out: the offset moves 250 ms a notch
// and the panel is recomputed at once (its last position plus the notches,
// so the unmoved-position test does not stop it). True when the window must
// repaint.
bool wheelOffset(LyricModel& model, int notches);
