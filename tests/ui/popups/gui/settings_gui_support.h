#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include "player/player_controller.h"
#include "core/settings.h"
#include "platform/gui/test_hooks.h"
#include "platform/gui/window_application.h"
#include "playback/playback_graph.h"
#include "support/fake_playback_graph.h"
#include "toolkit/builtin_images.h"
#include "toolkit/frame_window.h"
#include "toolkit/text.h"
#include "support/offscreen_application.h"

// The window application of the whole test program on the offscreen
// platform, with the theme's font and the built-in artwork loaded.
inline void ensureSettingsGui() {
    offscreenApplication();
    ToolkitStartup();
    TextStartup();
    if (gearImage.empty()) {
        loadBuiltInImages();
    }
}

// A graph with nothing to play: the windows here only need the
// controller's volume, mute and play-order state.
using SilentGraph = FakeGraph;

class FixedClock final : public MillisecondClock {
public:
    std::uint32_t nowMs() const override { return 1000; }
};

// Pixels of what a window shows, 0xAARRGGBB.
inline std::uint32_t shownAt(CWindowBase& window, int x, int y) {
    std::uint32_t argb = 0;
    if (window.surface == nullptr || !ui::testhooks::shownPixel(*window.surface, x, y, argb)) {
        return 0xDEADBEEFu;
    }
    return argb;
}

// Saves what a window shows when LUMISTO_SHOT_DIR names a folder, for
// looking at the windows by eye.
inline void saveShot(CWindowBase& window, const std::string& name) {
    const char* folder = std::getenv("LUMISTO_SHOT_DIR");
    if (folder != nullptr && window.surface != nullptr) {
        ui::testhooks::saveShown(*window.surface, std::string(folder) + "/" + name + ".png");
    }
}
