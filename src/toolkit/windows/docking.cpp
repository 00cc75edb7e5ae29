/*
 * Pulls a proposed rectangle onto nearby edges of a screen or of other windows, and finds which
 * windows hang together. CollectCorrections looks at one reference at a time and keeps the
 * smallest shift for each slot of a SnapCorrections; ApplyCorrections then changes the rectangle
 * once, after the last reference. SnapToScreen and SnapToRects wrap that pair, and SnapToWindows
 * feeds the latter from live windows. DockedTo repeats the touching test to gather a whole
 * cluster. No window is moved here: callers get rectangles and lists back.
 */
#include "toolkit/windows/docking.h"

#include <cstdlib>
#include <limits>

#include "toolkit/window_base.h"

namespace {

// The nearer candidate wins: a slot is replaced only by a value of smaller size.
void offer(int& slot, int candidate) {
    // On a tie the earlier candidate stays, so the order of the references decides between two
    // equal pulls.
    if (std::abs(candidate) < std::abs(slot)) {
        slot = candidate;
    }
}

bool isOneOf(int mode, int a, int b, int c) {
    return mode == a || mode == b || mode == c;
}

ui::Rect rectOf(const CWindowBase& w) {
    return {w.x, w.y, w.width, w.height};
}

}  // namespace

void CollectCorrections(const ui::Rect& r, const ui::Rect& c, int d, int dragMode, SnapCorrections& into) {
    const int rl = r.x;
    const int rr = r.x + r.w - 1;
    const int rt = r.y;
    const int rb = r.y + r.h - 1;
    const int cl = c.x;
    const int cr = c.x + c.w - 1;
    const int ct = c.y;
    const int cb = c.y + c.h - 1;
    // This test also bounds the checks of opposite edges below, which is why they have one side
    // only: rl >= cr - d needs no upper limit, because rl > cr + d has already returned.
    if (cr + d < rl || rr < cl - d || cb + d < rt || rb < ct - d) {
        return;  // out of reach
    }
    const SnapCorrections before = into;

    // Modes 1, 5 and 7 include the left side, 2, 6 and 8 the right, 3, 5 and 6 the top, 4, 7 and 8
    // the bottom; mode 5 is thus the top-left corner.
    int& leftSlot = isOneOf(dragMode, 1, 5, 7) ? into.left : into.moveX;
    // A side already on the line offers nothing: a zero would beat every other candidate and hold
    // the slot.
    if (rl != cl && cl - d <= rl && rl <= cl + d) {
        offer(leftSlot, cl - rl);
    }
    if (rl != cr && rl >= cr - d) {
        offer(leftSlot, cr - rl);
    }
    int& rightSlot = isOneOf(dragMode, 2, 6, 8) ? into.right : into.moveX;
    if (rr != cl && rr <= cl + d) {
        offer(rightSlot, cl - rr);
    }
    // With a screen 1920 wide (cr 1919) and a window at x 1500, 410 wide (rr 1909), a distance of
    // 16 accepts the gap and offers 10; a move then ends at x 1510.
    if (rr != cr && cr - d <= rr && rr <= cr + d) {
        offer(rightSlot, cr - rr);
    }
    int& topSlot = isOneOf(dragMode, 3, 5, 6) ? into.top : into.moveY;
    if (rt != ct && ct - d <= rt && rt <= ct + d) {
        offer(topSlot, ct - rt);
    }
    if (rt != cb && rt >= cb - d) {
        offer(topSlot, cb - rt);
    }
    int& bottomSlot = isOneOf(dragMode, 4, 7, 8) ? into.bottom : into.moveY;
    if (rb != ct && rb <= ct + d) {
        offer(bottomSlot, ct - rb);
    }
    if (rb != cb && cb - d <= rb && rb <= cb + d) {
        offer(bottomSlot, cb - rb);
    }

    if (dragMode == 9) {
        // A moving window keeps its size.
        into.left = before.left;
        into.top = before.top;
        into.right = before.right;
        into.bottom = before.bottom;
    }
}

bool ApplyCorrections(ui::Rect& r, const SnapCorrections& c) {
    const ui::Rect before = r;
    if (c.moveX != kNoCorrection) {
        r.x += c.moveX;
    }
    if (c.moveY != kNoCorrection) {
        r.y += c.moveY;
    }
    // The width takes the opposite change so that the right side stays put: x 10, w 100 with a
    // correction of -10 becomes x 0, w 110, and the right column is 109 both times.
    if (c.left != kNoCorrection) {
        r.x += c.left;
        r.w -= c.left;
    }
    if (c.top != kNoCorrection) {
        r.y += c.top;
        r.h -= c.top;
    }
    if (c.right != kNoCorrection) {
        r.w += c.right;
    }
    if (c.bottom != kNoCorrection) {
        r.h += c.bottom;
    }
    return r.x != before.x || r.y != before.y || r.w != before.w || r.h != before.h;
}

bool SnapToScreen(ui::Rect& r, const ui::Rect& screen, int distance, int dragMode) {
    // The empty rectangle ScreenUnder returns for no screens ends here, so nothing snaps to a
    // phantom edge at the origin.
    if (screen.w <= 0 || screen.h <= 0) {
        return false;
    }
    SnapCorrections corrections;
    CollectCorrections(r, screen, distance, dragMode, corrections);
    return ApplyCorrections(r, corrections);
}

ui::Rect ScreenUnder(const ui::Rect& r, const std::vector<ui::Rect>& screens) {
    if (screens.empty()) {
        return {};
    }
    const long long cx = r.x + r.w / 2;
    const long long cy = r.y + r.h / 2;
    const ui::Rect* nearest = &screens.front();
    long long best = std::numeric_limits<long long>::max();
    for (const ui::Rect& s : screens) {
        // Distance to the nearest column of the screen, 0 inside it: a centre at 2000 beside a
        // screen covering 0 to 1919 gives 81.
        const long long dx = cx < s.x ? s.x - cx : (cx >= s.x + s.w ? cx - (s.x + s.w - 1) : 0);
        const long long dy = cy < s.y ? s.y - cy : (cy >= s.y + s.h ? cy - (s.y + s.h - 1) : 0);
        const long long distance = dx * dx + dy * dy;
        // The strict comparison lets the first listed screen win when two are equally near.
        if (distance < best) {
            best = distance;
            nearest = &s;
        }
    }
    return *nearest;
}

bool SnapToRects(ui::Rect& r, std::span<const ui::Rect> others, const ui::Rect& current, int distance, int dragMode,
                 bool ignoreTouching) {
    // One set serves all references, so each is measured against the original proposal and not
    // against a partly snapped one.
    SnapCorrections corrections;
    for (const ui::Rect& other : others) {
        const SnapCorrections before = corrections;
        CollectCorrections(r, other, distance, dragMode, corrections);
        // Only the move slots are put back; what this reference gave to the dragged sides still
        // counts.
        if (ignoreTouching && RectsTouch(current, other)) {
            corrections.moveX = before.moveX;
            corrections.moveY = before.moveY;
        }
    }
    return ApplyCorrections(r, corrections);
}

bool RectsTouch(const ui::Rect& a, const ui::Rect& b) {
    const int al = a.x, ar = a.x + a.w - 1, at = a.y, ab = a.y + a.h - 1;
    const int bl = b.x, br = b.x + b.w - 1, bt = b.y, bb = b.y + b.h - 1;
    // Inclusive edges must share a column or row: a window at x 10, 100 wide, ends at 109, so a
    // neighbour at x 109 can touch it and one at 110 cannot.
    if (!(al <= br && bl <= ar && at <= bb && bt <= ab)) {
        return false;
    }
    return al == bl || al == br || ar == bl || ar == br || at == bt || at == bb || ab == bt || ab == bb;
}

bool IsTouching(const CWindowBase* a, const CWindowBase* b) {
    if (a == nullptr || b == nullptr || a == b || !a->Exists() || !b->Exists()) {
        return false;
    }
    return RectsTouch(rectOf(*a), rectOf(*b));
}

bool SnapToWindows(std::span<CWindowBase* const> windows, const CWindowBase& moving, ui::Rect& r, int distance,
                   bool ignoreDocked) {
    std::vector<ui::Rect> others;
    others.reserve(windows.size());
    for (const CWindowBase* w : windows) {
        if (w != &moving && w->Exists() && w->IsVisible()) {
            others.push_back(rectOf(*w));
        }
    }
    // The fields of `moving` still hold the place before the move, which is what the touching test
    // needs.
    return SnapToRects(r, others, rectOf(moving), distance, moving.dragMode, ignoreDocked);
}

// `mainRect` is separate from `main` so that a caller can ask about a place the window has already
// left. `main` itself is never in the result.
std::vector<CWindowBase*> DockedTo(const CWindowBase& main, const ui::Rect& mainRect,
                                   std::span<CWindowBase* const> windows) {
    std::vector<CWindowBase*> docked;
    auto isDocked = [&docked](const CWindowBase* w) {
        for (const CWindowBase* d : docked) {
            if (d == w) {
                return true;
            }
        }
        return false;
    };
    for (CWindowBase* w : windows) {
        if (w != &main && w->Exists() && w->IsVisible() && RectsTouch(rectOf(*w), mainRect)) {
            docked.push_back(w);
        }
    }
    // Docking is transitive: repeat until no window joins.
    for (bool grew = true; grew;) {
        grew = false;
        // A chain may be listed backwards: if C touches only B and comes before it, the first pass
        // adds B and the second adds C. Each window joins once, so the passes end.
        for (CWindowBase* w : windows) {
            if (w == &main || isDocked(w) || !w->IsVisible()) {
                continue;
            }
            for (std::size_t i = 0; i < docked.size(); ++i) {
                if (IsTouching(w, docked[i])) {
                    docked.push_back(w);
                    grew = true;
                    break;
                }
            }
        }
    }
    return docked;
}
