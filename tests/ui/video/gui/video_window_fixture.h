#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings.h"
#include "io/memory_files.h"
#include "library/playlist.h"
#include "lyrics/lyric_model.h"
#include "platform/gui/test_hooks.h"
#include "player/cover_set.h"
#include "player/player_controller.h"
#include "support/offscreen_application.h"
#include "ui/video/video_window.h"

namespace video_test {

using ui::testhooks::MouseAction;

// "line 0" at 1 s ... "line 9" at 10 s, in a track of 12 s.
inline void loadTenLines(LyricModel& model) {
    std::string text;
    for (int i = 0; i < 10; ++i) {
        text += "[00:" + std::to_string(i + 1) + ".00]line " + std::to_string(i) + "\n";
    }
    ScopedMemoryFile file(text.data(), text.size(), "VIDEO.LRC");
    // A failed parse returns from this helper only: the track length stays unset and the calling
    // test runs on.
    ASSERT_TRUE(model.parse("VIDEO.LRC"));
    model.setTrackLength(12000);
}

// One picture of one colour as the whole cover set, as a gathering leaves it.
inline void oneCover(std::uint32_t colour) {
    CoverSet& set = coverSet();
    set.clear();
    CImage32& image = set.at(0);
    image.CreateImage(192, 192, false);
    image.Fill(colour);
    set.touch();
}

// The main window's place and what the video window asked of it.
struct MainWindowStandIn {
    ui::Rect rect{100, 400, 480, 68};
    bool visible = true;
    int closes = 0;
    int savedPositions = 0;
    int closings = 0;
    int repaints = 0;
    std::vector<ui::Rect> owner;
    std::vector<std::pair<int, int>> help;

    // The hooks capture this object's address, so it must stay in place and outlive their use; the
    // test classes declare it before the window.
    VideoWindowHooks hooks() {
        VideoWindowHooks h;
        h.mainRect = [this] { return rect; };
        h.mainVisible = [this] { return visible; };
        h.showMainWindow = [this](bool show) { visible = show; };
        h.placeOwner = [this](const ui::Rect& r) { owner.push_back(r); };
        // The new place is what mainRect reports from then on.
        h.placeMainWindow = [this](const ui::Rect& r) { rect = r; };
        h.closePlayer = [this] { ++closes; };
        h.savePositions = [this] { ++savedPositions; };
        h.closing = [this] { ++closings; };
        h.repaintMainWindow = [this] { ++repaints; };
        h.showHelp = [this](int area, int item) { help.emplace_back(area, item); };
        return h;
    }
};

inline bool sameRect(const ui::Rect& a, const ui::Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

inline ui::Rect rectOf(const CWindowBase& w) {
    return {w.x, w.y, w.width, w.height};
}

inline void mouse(CWindowBase& window, MouseAction action, int x, int y, bool held = false) {
    ui::testhooks::sendMouse(*window.surface, action, x, y, held);
}

inline void click(CWindowBase& window, int x, int y) {
    mouse(window, MouseAction::Move, x, y);
    mouse(window, MouseAction::Press, x, y, true);
    mouse(window, MouseAction::Release, x, y);
}

inline void clickCentre(CWindowBase& window, const ImageRect& r) {
    // Halves round down: left 10 and width 5 click at x 12.
    click(window, r.left + r.width / 2, r.top + r.height / 2);
}

// Alpha is forced to opaque so results compare with 0xFF colours; a failed read is recorded and
// returns black, 0xFF000000.
inline std::uint32_t shown(CWindowBase& window, int x, int y) {
    std::uint32_t argb = 0;
    EXPECT_TRUE(ui::testhooks::shownPixel(*window.surface, x, y, argb));
    return argb | 0xFF000000;
}

}  // namespace video_test
