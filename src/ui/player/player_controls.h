#pragma once

#include <string>

#include "toolkit/artwork_layout.h"
#include "toolkit/image.h"
#include "ui/time_text.h"

// The main window's control table as plain data and functions: where each
// control lies for a window width, which control a point hits, the tooltip
// texts and the time text. The window and its tests share them.

// Control ids of the main window (0 = none).
enum PlayerControl {
    kCtlNone = 0,
    kCtlJoin = 1,
    kCtlStop = 2,
    kCtlPrevious = 3,
    kCtlPlay = 4,
    kCtlPause = 5,
    kCtlNext = 6,
    kCtlOpen = 7,
    kCtlExtension = 8,
    kCtlInformation = 9,
    kCtlList = 10,
    kCtlVolume = 11,
    kCtlEqualiser = 12,
    kCtlRandom = 13,
    kCtlRepeat = 14,
    kCtlTime = 15,
    kCtlMiniMode = 16,
    kCtlCount = 17
};

// Help area of the main window.
inline constexpr int kPlayerHelpArea = 1;

// The rectangles of every control for a window of width w (height 68).
struct PlayerLayout {
    ImageRect control[kCtlCount];
    ImageRect display;  // the framed display area
    int sliderX = 84;
    int sliderY = 52;
    int sliderWidth = 0;
    int timeRight = 79;  // the time text ends here (exclusive)
    int timeTop = 51;
};

// Control 15 spans from the leftmost drawn character of the time text
// (`timeTextWidth` pixels, 0 while none is drawn) to x 79.
PlayerLayout playerLayout(int w, int timeTextWidth);

// What decides which controls are hit.
struct HitState {
    bool playShown = true;   // play (4) is hit, else pause (5)
    bool joinShown = false;  // control 1: only while the video window is attached
    int timeTextWidth = 0;   // control 15 spans from the leftmost drawn character
};

// Strictly inside the circle inscribed in the square of side rect.width at
// the rectangle's top-left.
bool circleHit(const ImageRect& rect, int px, int py);
bool rectHit(const ImageRect& rect, int px, int py);
// The control under (px, py): 2-6 by circle, 7-16 by rectangle, then 1.
int controlAt(const PlayerLayout& layout, const HitState& state, int px, int py);

// The tooltip of control `id` in the state given.
std::string playerTooltip(int id, bool random, int repeat);
// The repeat button's step: 0 -> 1 -> 2 -> 0; anything else becomes 0.
int nextRepeat(int repeat);

// The volume piece is shown this many pixels wide, so it fills with the volume.
inline int volumeClipWidth(int volume) {
    return volume / 12 + 7;
}

// One fade step towards 0 or 255 by value / 8 + 1 (the distance left).
int fadeToward(int value, bool up);

// Every piece the main window cuts from the control sheet.
struct PlayerPieces {
    CImage32 stop, previous, play, pause, next, open;
    CImage32 arrowDown, arrowUp;
    CImage32 information, list, listManager, volume, volumeMuted, equaliser;
    CImage32 sequential, random, repeatOff, repeatList, repeatTrack;
    CImage32 digits, miniBar, joinHandle, seekTrack, volumeTrack, divider;
};

// Cuts the pieces from `sheet` (missing sheets give empty pieces).
void cutPlayerPieces(const CImage32& sheet, PlayerPieces& pieces);
