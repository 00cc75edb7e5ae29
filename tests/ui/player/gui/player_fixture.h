#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "player/player_controller.h"
#include "ui/player/player_window.h"
#include "core/settings.h"
#include "library/playlist.h"
#include "platform/gui/test_hooks.h"
#include "platform/gui/text_rasterizer.h"
#include "platform/gui/window_application.h"
#include "support/fake_playback_graph.h"
#include "toolkit/builtin_images.h"
#include "toolkit/text.h"
#include "support/offscreen_application.h"

namespace player_test {

using ::FakeClock;
using ::FakeGraph;

inline void ensureApplication() {
    offscreenWindows();
}

// The main window, counting the faces it composes.
class CountingPlayerWindow : public PlayerWindow {
public:
    using PlayerWindow::PlayerWindow;
    int paints = 0;
    void PaintBackground() override {
        ++paints;
        PlayerWindow::PaintBackground();
    }
};

// A shown main window with a controller on a fake graph, its hooks
// recording what the window asked for.
class PlayerFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 480;

    PlayerFixture() : controller(graph, clock), window(controller, list) {}

    void SetUp() override {
        ensureApplication();
        settings() = Settings{};
        settings().shadow = false;
        controller.setPlaylist(&list);
        controller.setViews(window.views());
        PlayerWindowHooks hooks;
        hooks.showHelp = [this](int area, int item) { help.push_back({area, item}); };
        hooks.refreshHelp = [this] { ++helpRefreshes; };
        hooks.openVolumePopUp = [this] { ++volumePopUps; };
        hooks.chooseMediaFiles = [this](const std::string& title) {
            dialogTitles.push_back(title);
            return chosenFiles;
        };
        hooks.minimizeOwner = [this] { ++ownerMinimized; };
        hooks.openUrl = [this](const std::string& url) { openedUrls.push_back(url); };
        hooks.listWindowVisible = [this] { return listVisible; };
        window.setHooks(std::move(hooks));
        const ui::Rect rect{100, 100, kWidth, PlayerWindow::kHeight};
        ASSERT_TRUE(window.create(nullptr, &rect));
        CWindowBase::PumpMessages();
    }

    // A file the fake graph plays, of `seconds` length.
    std::string addFile(const std::string& name, int seconds) {
        const std::string path = "/music/" + name;
        MediaItem item;
        item.path = path;
        list.append(item);
        graph.durations[path] = static_cast<std::int64_t>(seconds) * 10000000;
        return path;
    }

    // One 40-ms tick of the controller (the graph moves on with it) and the window.
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            clock.now += 40;
            if (graph.running) {
                graph.position = std::min(graph.position + 400000, graph.duration());
            }
            controller.tick();
            window.tick();
        }
    }

    ui::NativeWindow& native() { return *window.surface; }
    void mouse(ui::testhooks::MouseAction action, int x, int y, bool held = false) {
        ui::testhooks::sendMouse(native(), action, x, y, held);
    }
    // Presses and releases on a control's centre.
    void click(int id) {
        const ImageRect r = window.layout().control[id];
        const int cx = r.left + r.width / 2;
        const int cy = r.top + r.height / 2;
        mouse(ui::testhooks::MouseAction::Move, cx, cy);
        mouse(ui::testhooks::MouseAction::Press, cx, cy, true);
        mouse(ui::testhooks::MouseAction::Release, cx, cy);
    }
    std::uint32_t shown(int x, int y) {
        std::uint32_t argb = 0;
        EXPECT_TRUE(ui::testhooks::shownPixel(native(), x, y, argb));
        return argb;
    }
    // True when the shown rectangle at (x, y) equals `piece` drawn in its
    // normal look over what lies there without it.
    bool showsPiece(const CImage32& piece, int x, int y);

    FakeClock clock;
    FakeGraph graph;
    Playlist list;
    PlayerController controller;
    CountingPlayerWindow window;
    std::vector<std::pair<int, int>> help;
    int helpRefreshes = 0;
    int volumePopUps = 0;
    int ownerMinimized = 0;
    bool listVisible = false;
    std::vector<std::string> dialogTitles;
    std::vector<std::string> chosenFiles;
    std::vector<std::string> openedUrls;
};

}  // namespace player_test
