/*
 * Computes the mini bar's rectangles from its width and the stored text width, then answers hit
 * tests and command lookups on them. miniBarLayout puts the left group at fixed positions, settles
 * the text width first and gives the position bar the rest; display, text and list button follow
 * from that, while the two small buttons hang on the right end. miniTargetAt only reads a finished
 * layout, so a new width needs a new layout.
 */
#include "ui/minibar/mini_bar_layout.h"

#include <algorithm>

namespace {

bool inside(const ImageRect& r, int px, int py, int tolerance) {
    // A rectangle without width matches nothing, even with a tolerance.
    return r.width > 0 && px >= r.left - tolerance && py >= r.top - tolerance && px < r.left + r.width + tolerance &&
           py < r.top + r.height + tolerance;
}

}  // namespace

int miniTextWidth(int w, int tagWidth) {
    const int wanted = tagWidth > 0 ? tagWidth : kMiniDefaultText;
    const int room = w - kMiniFixedWidth - kMiniMinPosition;
    // The minimum is applied last, so it wins over the room on a bar that is too narrow.
    return std::max(kMiniMinText, std::min(wanted, room));
}

MiniBarLayout miniBarLayout(int w, int tagWidth) {
    MiniBarLayout l;
    const int buttonTop = (kMiniBarHeight - kMiniButton) / 2;
    l.target[kMiniStop] = {6, buttonTop, kMiniButton, kMiniButton};
    l.target[kMiniPrevious] = {22, buttonTop, kMiniButton, kMiniButton};
    l.target[kMiniPlay] = {38, buttonTop, kMiniButton, kMiniButton};
    l.target[kMiniPause] = l.target[kMiniPlay];
    l.target[kMiniNext] = {54, buttonTop, kMiniButton, kMiniButton};
    l.target[kMiniTime] = {72, 2, kMiniTimeWidth, kMiniTimeHeight};
    l.timeRight = 72 + kMiniTimeWidth - 2;
    l.timeTop = 2 + (kMiniTimeHeight - 7) / 2;
    const int textWidth = miniTextWidth(w, tagWidth);
    // For w = 600 and no stored width the text gets 240 and the position bar 600 - 214 - 240 =
    // 146.
    const int positionWidth = std::max(1, w - kMiniFixedWidth - textWidth);
    l.target[kMiniPosition] = {124, kMiniPositionTop, positionWidth, kMiniPositionHeight};
    const int displayLeft = 124 + positionWidth + 4;
    l.target[kMiniDisplay] = {displayLeft, 3, kMiniDisplayWidth, kMiniDisplayHeight};
    l.text = {displayLeft + kMiniDisplayWidth + 4, 1, textWidth, kMiniBarHeight - 2};
    l.target[kMiniList] = {l.text.left + textWidth + 4, buttonTop, kMiniButton, kMiniButton};
    const int smallLeft = w - kMiniEdge - kMiniSmallButton - 1;
    l.target[kMiniLeave] = {smallLeft, 3, kMiniSmallButton, kMiniSmallButton};
    l.target[kMiniExit] = {smallLeft, 13, kMiniSmallButton, kMiniSmallButton};
    return l;
}

int miniTargetAt(const MiniBarLayout& l, bool playShown, int px, int py) {
    const int buttons[] = {kMiniStop, kMiniPrevious, playShown ? kMiniPlay : kMiniPause, kMiniNext, kMiniList};
    for (const int id : buttons) {
        if (inside(l.target[id], px, py, 0)) {
            return id;
        }
    }
    for (const int id : {kMiniLeave, kMiniExit}) {
        // With the extra pixel leave covers rows 2-11 and exit rows 12-21, so the two meet without
        // overlapping.
        if (inside(l.target[id], px, py, 1)) {
            return id;
        }
    }
    for (const int id : {kMiniTime, kMiniPosition, kMiniDisplay}) {
        if (inside(l.target[id], px, py, 0)) {
            return id;
        }
    }
    return kMiniNone;
}

bool miniOnEdge(int w, int px) {
    return px < kMiniEdge || px >= w - kMiniEdge;
}

int miniPlayerControl(int command) {
    // The main window's ids: stop 2, previous 3, play 4, pause 5, next 6, list 10.
    switch (command) {
    case kMiniStop:
        return 2;
    case kMiniPrevious:
        return 3;
    case kMiniPlay:
        return 4;
    case kMiniPause:
        return 5;
    case kMiniNext:
        return 6;
    case kMiniList:
        return 10;
    default:
        return 0;
    }
}
