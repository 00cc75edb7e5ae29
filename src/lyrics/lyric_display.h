#pragma once

#include <cstdint>
#include <vector>

#include "lyrics/lyric_model.h"

// The two lyric views' state rules over the model's LyricDisplayState: the
// panel (a vertical list that scrolls the current line to its middle, and
// that the user drags to choose a play position) and the strip (one line
// moving right to left inside the mini bar). Hosts give each view a surface
// and a rectangle, call its update on every tick and repaint when it reports
// a change; drawing lives above the toolkit (ui/lyrics/). User-interface
// thread only.
//
// Units: the panel counts milliseconds from the start of the track (for a
// CUE track from its time_begin), the strip 0.2 ms; both share the last
// position field, so the panel catches up at once after the strip ran.

// Where the panel draws: the video window's canvas and its lyric area.
void setPanelSurface(LyricModel& model, CImage32* surface, const LyricRect& rect);
// Where the strip draws: the mini bar's strip image; the strip lays itself
// out from (0, 0) of the surface with the rectangle's width and height.
void setStripSurface(LyricModel& model, CImage32* surface, const LyricRect& rect);

// The panel at `position` ms: the current entry, the playhead, and the
// animation that brings a newly current line up by about an eighth of the
// remaining distance plus one pixel per tick. True when the panel must be
// drawn again. Nothing changes while the mini bar is shown or the position
// has not moved.
bool updatePanel(LyricModel& model, std::int32_t position);

// The panel dragged to playhead pixel `d` (the anchor minus the pointer's
// screen y): the line under it becomes current and the time under it, on
// the stored times without the offset and within 0 .. trackLength, is kept
// in the last position field (the drag time). True when it must be drawn.
bool dragPanel(LyricModel& model, std::int32_t d);

// The strip at `position` (0.2-ms units): the current entry and how many
// pixels of it have passed the reference point. True when either changed
// (or, on a line with word times, the words sung).
bool updateStrip(LyricModel& model, std::int32_t position);

// The word times of entry `index` when they fit its interval, else null
// (the entry is then timed as a whole).
const std::vector<LyricWord>* entryWords(const LyricModel& model, int index);

// The pixel width of the current line's sung part for the word colouring,
// or -1 when the whole line is shown as current.
int sungWidth(const LyricModel& model);
