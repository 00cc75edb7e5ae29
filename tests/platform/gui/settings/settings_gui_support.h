#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/player_controller.h"
#include "app/settings.h"
#include "platform/gui/test_hooks.h"
#include "platform/gui/window_application.h"
#include "playback/playback_graph.h"
#include "toolkit/builtin_images.h"
#include "toolkit/frame_window.h"
#include "toolkit/text.h"

// The window application of the whole test program on the offscreen
// platform, with the theme's font and the built-in artwork loaded.
inline void ensureSettingsGui() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "test_platform_gui_settings";
    static char* argv[] = {name, nullptr};
    // Kept to the end of the process: Qt cannot be torn down after the test
    // runner's own static objects.
    static WindowApplication* application = new WindowApplication(argc, argv);
    (void)application;
    ToolkitStartup();
    TextStartup();
    if (gearImage.empty()) {
        loadBuiltInImages();
    }
}

// A graph with nothing to play: the windows here only need the
// controller's volume, mute and play-order state.
class SilentGraph final : public PlaybackGraph {
public:
    int lastVolume = 0;
    bool open(const std::string&) override { return false; }
    void close() override {}
    bool hasGraph() const override { return false; }
    void run() override {}
    void hold() override {}
    void stopAndRewind() override {}
    bool seek(std::int64_t) override { return false; }
    std::int64_t currentPosition() override { return 0; }
    std::int64_t duration() const override { return 0; }
    bool isRunning() override { return false; }
    void setVolume(int hundredths) override { lastVolume = hundredths; }
    bool audioOnly() const override { return true; }
    int videoWidth() const override { return 0; }
    int videoHeight() const override { return 0; }
    void placeVideo(int, int, int, int) override {}
    void showVideo(bool) override {}
    bool isFullScreen() const override { return false; }
    void toggleFullScreen() override {}
    void scopeSnapshot(ScopeSnapshot&) override {}
    void setEqualizerEnabled(bool) override {}
    void setPreamp(float) override {}
    void setBandGain(int, float) override {}
};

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
