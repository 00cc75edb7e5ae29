/*
 * Animates a striped bar in a target window's canvas while a long operation occupies the
 * user-interface thread. BeginBusy builds the tile and starts the bar; BusyProgress and BusyTick
 * both lead to step, which draws and advances the stripes; the last EndBusy takes the bar down.
 * All of them share one BusyState, whose count needs an EndBusy for each BeginBusy. Pumping
 * messages can re-enter these functions, so the state is made consistent before each pump.
 */
#include "toolkit/busy_indicator.h"

#include "core/clock.h"
#include "toolkit/window_base.h"

namespace {

constexpr std::uint32_t kStepMs = 60;
constexpr int kFilesPerPump = 4;

// The indicator's own child window over the rectangle: its paint puts the
// stripes into the target's canvas, so a repaint of the target keeps them.
class BusyWindow final : public CWindowBase {
public:
    MessageResult WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override;
};

struct BusyState {
    int count = 0;
    bool running = false;
    // Kept as a handle and looked up at each use, since the window may be gone by then.
    WindowHandle target = 0;
    int x = 0, y = 0, w = 0, h = 0;
    int offset = 0;
    int filesSincePump = 0;
    std::uint32_t lastStep = 0;
    CImage32 tile;
    BusyWindow window;
    const MillisecondClock* clock = nullptr;
};

BusyState& busy() {
    static BusyState* state = new BusyState();  // lives until the process ends
    return *state;
}

const MillisecondClock& busyClock() {
    return busy().clock != nullptr ? *busy().clock : systemClock();
}

void buildTile(CImage32& tile, int n) {
    const Theme& t = theme();
    if (n <= 0 || !tile.CreateImage(n, n, false)) {
        tile.Destroy();
        return;
    }
    tile.Fill(t.windowColor);
    tile.SetPen(t.backLightColor + 0x40000000);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < 3; ++j) {
            // The run moves right by one pixel per row, which slants the stripe, and the three
            // translucent passes, one pixel apart, soften its edges.
            tile.DrawHLine(i - j + 2, n / 2 + i - j + 2, i);
            // The same run one tile further left supplies the part that left the right edge, so
            // tiles join without a seam: with n = 20 and i = 15, j = 2, the runs are 15..25 and
            // -5..5.
            tile.DrawHLine(i - n - j + 2, n / 2 + i - n - j + 2, i);
        }
    }
    tile.GradientFill(0, 0, n, n, 0x40000000, 0x00000000, true);
    tile.GradientFill(0, 0, n, n / 2, 0x50FFFFFF, 0x10FFFFFF, true);
    tile.GradientFill(0, n / 2, n, n - n / 2, 0x30000000, 0x00000000, true);
}

// Copies the tile row across the rectangle of the target's canvas.
void drawStripes(BusyState& s, CWindowBase& target) {
    CImage32& canvas = target.canvas;
    if (canvas.empty() || s.tile.empty()) {
        return;
    }
    const int n = s.tile.width;
    canvas.SetClip(s.x, s.y, s.w, s.h);
    // Starting left of the rectangle leaves no gap: with offset 5, a 20-pixel tile and width 50,
    // tiles go to -5, 15 and 35, and the clip cuts the overhang.
    for (int c = -s.offset; c < s.w; c += n) {
        canvas.Blit(s.tile, s.x + c, s.y, true);
    }
    canvas.resetClip();
}

void step(bool force) {
    BusyState& s = busy();
    if (!s.running || !s.window.Exists()) {
        return;
    }
    const std::uint32_t now = busyClock().nowMs();
    // Unsigned subtraction stays right when the millisecond counter wraps: from 0xFFFFFFF0 to 0x14
    // is 36 ms, still too early.
    if (!force && now - s.lastStep < kStepMs) {
        return;
    }
    // Taking the present time, not the last step plus 60, means a long delay costs one step and is
    // not caught up in a burst.
    s.lastStep = now;
    CWindowBase* target = FindWindowObject(s.target);
    if (target != nullptr && target->IsVisible()) {
        drawStripes(s, *target);
        target->PresentRect(s.x, s.y, s.w, s.h);
    }
    if (!s.tile.empty()) {
        s.offset = (s.offset + 1) % s.tile.width;
    }
}

MessageResult BusyWindow::WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
    if (message == kMsgPaint) {
        BusyState& s = busy();
        // A repaint draws at the present offset without advancing it, so its frequency does not
        // change the speed.
        if (CWindowBase* target = FindWindowObject(s.target)) {
            drawStripes(s, *target);
            target->PresentRect(s.x, s.y, s.w, s.h);
        }
        return 0;
    }
    return CWindowBase::WindowProc(message, wparam, lparam);
}

}  // namespace

void BeginBusy(CWindowBase* target, int x, int y, int w, int h) {
    BusyState& s = busy();
    // An unmatched EndBusy leaves the count negative; restarting from 0 keeps the next pair
    // balanced.
    if (s.count < 0) {
        s.count = 0;
    }
    ++s.count;
    // A nested call only counts, and the first rectangle stays in use. A null target counts too,
    // so its EndBusy still matches.
    if (s.running || target == nullptr) {
        return;
    }
    s.target = target->handle;
    s.x = x;
    s.y = y;
    s.w = w;
    s.h = h;
    if (!s.window.Exists()) {
        s.window.SetRect(x, y, w, h);
        if (s.window.CreateChild(target)) {
            s.window.Show();
        }
    }
    buildTile(s.tile, h);
    s.offset = 0;
    s.filesSincePump = 0;
    s.lastStep = busyClock().nowMs();
    s.running = true;
    // Pumped last, because a paint or tick handled here already uses the tile, offset and clock
    // set above.
    CWindowBase::PumpMessages();
}

void EndBusy() {
    BusyState& s = busy();
    --s.count;
    if (s.count > 0) {
        return;
    }
    s.running = false;
    s.window.DestroyPlatformWindow();
    CWindowBase* target = FindWindowObject(s.target);
    if (target != nullptr && target->IsVisible()) {
        // The stripes were drawn into the target's own canvas, so removing the child window does
        // not erase them; the target has to redraw itself.
        target->RepaintAll();
    }
    s.target = 0;
    s.tile.Destroy();
}

void BusyProgress() {
    BusyState& s = busy();
    if (!s.running) {
        return;
    }
    if (++s.filesSincePump < kFilesPerPump) {
        return;
    }
    // Reset before pumping, so that a nested call from a handled message starts a new group of
    // four.
    s.filesSincePump = 0;
    CWindowBase::PumpMessages();
    // Does nothing if a tick handled by the pump has just moved the stripes.
    step(false);
}

void BusyTick() {
    step(false);
}

bool IsBusy() {
    return busy().running;
}

void SetBusyClock(const MillisecondClock* clock) {
    // Only the pointer is stored, so the clock must outlive its use; null returns to the system
    // clock.
    busy().clock = clock;
}

int BusyOffset() {
    return busy().offset;
}
