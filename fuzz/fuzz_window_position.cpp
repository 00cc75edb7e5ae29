// Window-position files from disk (".lwp" and ".wp2"): read into a window's
// rectangle and mended for use; the mended size always keeps the limits.
#include "fuzz_target.h"

#include <cstdint>
#include <vector>

#include "io/memory_files.h"
#include "toolkit/window_base.h"
#include "toolkit/windows/window_positions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CWindowBase window;
    window.text = "WIN_FUZZ";
    {
        const ScopedMemoryFile file(data, size, WindowPositionPath(window.text));
        (void)LoadWindowPosition(window);
    }
    ui::Rect compact{};
    ui::Rect normal{};
    {
        const ScopedMemoryFile file(data, size, ModeRectsPath(window.text));
        (void)LoadModeRects(window, compact, normal);
    }
    const std::vector<ui::Rect> screens{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    const PlacementLimits limits{320, 68, 0, 68};
    for (ui::Rect r : {ui::Rect{window.x, window.y, window.width, window.height}, compact, normal}) {
        MendSavedRect(r, {651, 556, 410, 68}, limits, screens);
        if (r.w < 320 || r.h != 68) {
            __builtin_trap();
        }
    }
    return 0;
}
