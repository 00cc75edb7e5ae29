#pragma once

#include "toolkit/image.h"

// The mini bar's geometry as plain data and functions: a strip 24 pixels
// high, from left to right the transport buttons (stop, previous, play or
// pause in one place, next; 15 x 15), the 48 x 18 time, the position bar
// (rows 13-20, as wide as is left), the 48 x 17 display, the text area
// ("tag_width" wide, the lyric strip), the list button and, stacked at the
// right end, the 8 x 8 leave and exit buttons. 4-pixel edges at both ends
// resize it.

// The mini bar's commands; the targets of its pointer feedback use the same
// numbers (kMiniPosition for the position bar).
enum MiniBarCommand {
    kMiniNone = 0,
    kMiniStop = 1,
    kMiniPrevious = 2,
    kMiniPlay = 3,
    kMiniPause = 4,
    kMiniNext = 5,
    kMiniLeave = 6,
    kMiniExit = 7,
    kMiniDisplay = 8,
    kMiniTime = 9,
    kMiniList = 10,
    kMiniPosition = 11,
    kMiniTargetCount = 12
};

inline constexpr int kMiniBarHeight = 24;
inline constexpr int kMiniEdge = 4;
inline constexpr int kMiniButton = 15;
inline constexpr int kMiniSmallButton = 8;
inline constexpr int kMiniTimeWidth = 48;
inline constexpr int kMiniTimeHeight = 18;
inline constexpr int kMiniDisplayWidth = 48;
inline constexpr int kMiniDisplayHeight = 17;
inline constexpr int kMiniPositionTop = 13;
inline constexpr int kMiniPositionHeight = 8;  // rows 13-20
inline constexpr int kMiniMinPosition = 40;
inline constexpr int kMiniMinText = 16;
inline constexpr int kMiniDefaultText = 240;
// Everything but the position bar and the text area.
inline constexpr int kMiniFixedWidth = 214;
inline constexpr int kMiniMinWidth = kMiniFixedWidth + kMiniMinPosition + kMiniMinText;

struct MiniBarLayout {
    ImageRect target[kMiniTargetCount];  // kMiniPause shares kMiniPlay's place
    ImageRect text;                      // the text area (lyric strip)
    int timeRight = 0;                   // the time text ends here (exclusive)
    int timeTop = 0;
};

// The text area's width for a bar of width `w` and the stored "tag_width":
// within kMiniMinText .. what leaves the position bar kMiniMinPosition;
// a stored width of 0 or less takes the default.
int miniTextWidth(int w, int tagWidth);
MiniBarLayout miniBarLayout(int w, int tagWidth);

// The target under (px, py): the five 15 x 15 buttons (play or pause as
// `playShown` says), the two 8 x 8 buttons with a pixel of tolerance, the
// time area, the position bar, the display; 0 for none.
int miniTargetAt(const MiniBarLayout& layout, bool playShown, int px, int py);

// Inside the left or right 4-pixel edge (the horizontal sizing cursor).
bool miniOnEdge(int w, int px);

// The main window's control a transport or list command runs (0 for the
// mini bar's own commands).
int miniPlayerControl(int command);
