/*
 * Works out the main window's control rectangles from its width, finds the control under a point,
 * and supplies the tooltip texts, the repeat and fade steps and the cut artwork. The functions
 * keep no state of their own: a caller builds a PlayerLayout and passes it with a HitState to
 * controlAt, whose id playerTooltip can turn into text. A layout must be rebuilt when the width or
 * the time text changes, since both feed into the rectangles.
 */
#include "ui/player/player_controls.h"

#include "core/i18n.h"
#include "library/media_item.h"

namespace al = artwork_layout;

namespace {

// The random and repeat buttons end at x 37, so the handle starts 7 pixels to their right.
constexpr int kJoinLeft = 44;

}  // namespace

PlayerLayout playerLayout(int w, int timeWidth) {
    constexpr int h = 68;
    PlayerLayout l;
    // Keeps the transport row centred: w = 400 gives 101, so Stop starts at 101, Previous at 141,
    // Play at 181 and Next at 225.
    const int transport = (w - 198) / 2;
    l.control[kCtlStop] = {transport, 11, al::kStop.width, al::kStop.height};
    l.control[kCtlPrevious] = {transport + 40, 11, al::kPrevious.width, al::kPrevious.height};
    // Play and pause share one corner; controlAt skips whichever is not shown.
    l.control[kCtlPlay] = {transport + 80, 9, al::kPlay.width, al::kPlay.height};
    l.control[kCtlPause] = {transport + 80, 9, al::kPause.width, al::kPause.height};
    l.control[kCtlNext] = {transport + 124, 11, al::kNext.width, al::kNext.height};
    l.control[kCtlOpen] = {w - 39, (h - 20) / 2 - 2, al::kOpen.width, al::kOpen.height};
    l.control[kCtlExtension] = {w - 19, h - 17, al::kExtensionArrow.width, al::kExtensionArrow.height};
    l.control[kCtlInformation] = {w - 75, 8, 15, 15};
    l.control[kCtlList] = {w - 75, 26, 15, 15};
    l.control[kCtlVolume] = {w - 47, 49, 15, 15};
    l.control[kCtlEqualiser] = {w - 75, 44, 15, 15};
    l.control[kCtlRandom] = {22, 8, 15, 15};
    l.control[kCtlRepeat] = {22, 23, 15, 15};
    // Right-aligned: a text 30 pixels wide starts at 79 - 30 = 49. Without a text the width is 0
    // and controlAt passes over the entry.
    l.control[kCtlTime] = {l.timeRight - timeWidth, l.timeTop, timeWidth, 7};
    l.control[kCtlMiniMode] = {5, (h - 61) / 2, al::kMiniBar.width, al::kMiniBar.height};
    // The join handle sits on the top edge, where an attached video window
    // stands on the strip, clear of the order buttons and the transport.
    l.control[kCtlJoin] = {kJoinLeft, 0, al::kJoinHandle.width, al::kJoinHandle.height};
    l.display = {18, 5, w - 73, h - 10};
    // Zero or negative for w up to 207, so users of this value must clamp or test it.
    l.sliderWidth = w - 207;
    return l;
}

bool circleHit(const ImageRect& rect, int px, int py) {
    // The height plays no part. For side 15 the centre is 7 pixels in and r is 8: the edge point
    // (0, 7) gives 49 < 64 and hits, while the corner (0, 0) gives 98 and misses.
    const int side = rect.width;
    const int dx = px - (rect.left + side / 2);
    const int dy = py - (rect.top + side / 2);
    const int r = (side + 1) / 2;
    return dx * dx + dy * dy < r * r;
}

bool rectHit(const ImageRect& rect, int px, int py) {
    return px >= rect.left && py >= rect.top && px < rect.left + rect.width && py < rect.top + rect.height;
}

int controlAt(const PlayerLayout& layout, const HitState& state, int px, int py) {
    for (int id = kCtlStop; id <= kCtlNext; ++id) {
        if ((id == kCtlPlay && !state.playShown) || (id == kCtlPause && state.playShown)) {
            continue;
        }
        if (circleHit(layout.control[id], px, py)) {
            return id;
        }
    }
    for (int id = kCtlOpen; id <= kCtlMiniMode; ++id) {
        if (layout.control[id].width <= 0) {
            continue;
        }
        if (rectHit(layout.control[id], px, py)) {
            return id;
        }
    }
    if (state.joinShown && rectHit(layout.control[kCtlJoin], px, py)) {
        return kCtlJoin;
    }
    return kCtlNone;
}

std::string playerTooltip(int id, bool random, int repeat) {
    switch (id) {
    case kCtlJoin:
        return tr("Attach / detach the video window");
    case kCtlStop:
        return tr("Stop");
    case kCtlPrevious:
        return tr("Previous");
    case kCtlPlay:
        return tr("Play");
    case kCtlPause:
        return tr("Pause");
    case kCtlNext:
        return tr("Next");
    case kCtlOpen:
        return tr("Open media files");
    case kCtlExtension:
        return tr("More controls");
    case kCtlInformation:
        return tr("Information window");
    case kCtlList:
        return tr("List window");
    case kCtlVolume:
        return tr("Volume");
    case kCtlEqualiser:
        return tr("Equaliser window");
    case kCtlRandom:
        // Both order buttons name the state in force, not what a click would change it to.
        return random ? tr("Random order") : tr("List order");
    case kCtlRepeat:
        return repeat == 1 ? tr("Repeat the list") : (repeat == 2 ? tr("Repeat the track") : tr("Repeat off"));
    case kCtlTime:
        return tr("Elapsed / remaining time");
    case kCtlMiniMode:
        return tr("Switch to the mini bar");
    default:
        return {};
    }
}

int nextRepeat(int repeat) {
    const int next = repeat + 1;
    return next == 1 || next == 2 ? next : 0;
}

int fadeToward(int value, bool up) {
    if (up) {
        // The extra 1 makes the fade arrive although the division rounds to 0 near the end: 0 goes
        // to 32, then 60, and 254 goes to 255. At 255 the clamp holds it, so a finished fade stays
        // put.
        const int next = value + (255 - value) / 8 + 1;
        return next > 255 ? 255 : next;
    }
    const int next = value - (value / 8 + 1);
    return next < 0 ? 0 : next;
}

void cutPlayerPieces(const CImage32& sheet, PlayerPieces& p) {
    p.stop = cutPiece(sheet, al::kStop);
    p.previous = cutPiece(sheet, al::kPrevious);
    p.play = cutPiece(sheet, al::kPlay);
    p.pause = cutPiece(sheet, al::kPause);
    p.next = cutPiece(sheet, al::kNext);
    p.open = cutPiece(sheet, al::kOpen);
    p.arrowDown = cutPiece(sheet, al::kExtensionArrow);
    p.arrowUp = cutPiece(sheet, al::kExtensionArrow);
    // The sheet has one arrow, so the upward one is a second cut turned over; an empty cut is left
    // alone.
    if (!p.arrowUp.empty()) {
        p.arrowUp.FlipVertical();
    }
    p.information = cutPiece(sheet, al::kInfoWindow);
    p.list = cutPiece(sheet, al::kListWindow);
    p.listManager = cutPiece(sheet, al::kListManager);
    p.volume = cutPiece(sheet, al::kVolume);
    p.volumeMuted = cutPiece(sheet, al::kVolumeMuted);
    p.equaliser = cutPiece(sheet, al::kEqualiser);
    p.sequential = cutPiece(sheet, al::kSequentialOrder);
    p.random = cutPiece(sheet, al::kRandomOrder);
    p.repeatOff = cutPiece(sheet, al::kRepeatOff);
    p.repeatList = cutPiece(sheet, al::kRepeatList);
    p.repeatTrack = cutPiece(sheet, al::kRepeatTrack);
    p.digits = cutPiece(sheet, al::kTimeDigits);
    p.miniBar = cutPiece(sheet, al::kMiniBar);
    p.joinHandle = cutPiece(sheet, al::kJoinHandle);
    p.seekTrack = cutPiece(sheet, al::kSeekTrack);
    p.volumeTrack = cutPiece(sheet, al::kVolumeTrack);
    p.divider = cutPiece(sheet, al::kDivider);
}
