// The assembled windowed program, offscreen: start-up, ticks on a real main
// loop, the ways out, and what a run leaves for the next one. Every case has
// a data folder of its own.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "app/desktop_app_private.h"
#include "app/window_modes.h"
#include "library/list_manager.h"
#include "musicinfo/music_candidate.h"
#include "musicinfo/user_database.h"
#include "support/offscreen_application.h"
#include "platform/main_loop.h"
#include "support/test_support.h"
#include "toolkit/modal.h"
#include "toolkit/theme.h"
#include "toolkit/window_messages.h"
#include "toolkit/windows/owner_window.h"
#include "ui/equaliser/equalizer_window.h"
#include "ui/lists/list_manager_window.h"
#include "ui/minibar/mini_bar.h"
#include "ui/options/settings_window.h"
#include "ui/player/player_window.h"
#include "ui/playlist/playlist_window.h"
#include "ui/selection/selection_dialog.h"
#include "ui/video/video_window.h"
#include "support/unset_hooks.h"

namespace fs = std::filesystem;

namespace {

// The loop must run for a close to end it.
void closeAtOnce(DesktopApp& app) {
    app.requestClose();
}

class DesktopAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        offscreenWindows();
        setenv("LUMISTO_DATA_DIR", m_data.path().c_str(), 1);
    }

    // One run of the program: start-up with `files`, `atStart`, then the
    // loop with `step` after every tick until the program quits (a run that
    // never ends is closed after 30 s and fails), then the shutdown and
    // `afterShutdown`, while the program's objects still live.
    void run(const std::vector<std::string>& files, const std::function<void(DesktopApp&)>& atStart,
             const std::function<void(DesktopApp&)>& step, const std::function<void()>& afterShutdown = {}) {
        settings() = Settings();
        int argc = 1;
        char name[] = "lumisto";
        char* argv[] = {name, nullptr};
        MainLoop loop(argc, argv);
        DesktopApp app(loop, true);
        DesktopOptions options;
        options.files = files;
        options.overrides = {"audio_sink=fake"};
        ASSERT_EQ(app.runStartUp(options), "");
        if (atStart) {
            atStart(app);
        }
        int ticks = 0;
        app.connectLoop([&] {
            if (++ticks == 750) {
                ADD_FAILURE() << "the run did not end";
                app.requestClose();
            } else if (step) {
                step(app);
            }
        });
        loop.startWithTick();
        loop.run();
        app.runShutdown();
        if (afterShutdown) {
            afterShutdown();
        }
    }

    // A one-second tone and a copy, with lyrics beside the first.
    std::vector<std::string> twoTracks() {
        const fs::path music = m_data.path() / "music";
        fs::create_directories(music);
        fs::copy_file(sourcePath("tests/fixtures/media/tone.wav"), music / "a.wav");
        fs::copy_file(sourcePath("tests/fixtures/media/tone.wav"), music / "b.wav");
        writeBytes((music / "a.lrc").string(), "[00:00.00]one\n[00:00.50]two\n");
        return {(music / "a.wav").string(), (music / "b.wav").string()};
    }

    // The "on" of the saved configuration's mini bar, as written.
    std::string miniBarOnSaved() const {
        std::smatch match;
        const std::string cfg = dataFile("LUMISTO.CFG");
        return std::regex_search(cfg, match, std::regex(R"re(<minibar[^>]* on="([^"]*)")re")) ? match[1].str() : "";
    }

    bool exists(const std::string& name) const { return fs::exists(m_data.path() / name); }
    std::string dataFile(const std::string& name) const { return readBytes((m_data.path() / name).string()); }

    TempFolder m_data;
};

TEST_F(DesktopAppTest, FirstRunStartsWithTheDefaultsAndLeavesEveryFile) {
    run(
        {},
        [](DesktopApp& app) {
            EXPECT_EQ(app.core().controller().volume, 75);
            EXPECT_TRUE(settings().toolTips);
            EXPECT_TRUE(settings().topmostWindow);
            EXPECT_TRUE(app.video().attached());
            EXPECT_EQ(theme().backLightColor & 0xFFFFFFu, 0x60C0FFu);
            const int playing = app.lists().playingEntry();
            ASSERT_GE(playing, 0);
            EXPECT_EQ(app.lists().tree()[static_cast<std::size_t>(playing)].text, "未命名播放列表");
            EXPECT_TRUE(app.owner().IsVisible());
            EXPECT_FALSE(app.owner().IsMinimized());
            EXPECT_TRUE(app.player().IsVisible());
            EXPECT_FALSE(app.modes().miniMode());
            const ui::Rect work = GetWorkArea();
            for (CWindowBase* window :
                 {static_cast<CWindowBase*>(&app.player()), static_cast<CWindowBase*>(&app.video()),
                  static_cast<CWindowBase*>(&app.playlistWindow())}) {
                ASSERT_TRUE(window->IsVisible()) << window->text;
                EXPECT_TRUE(window->x >= work.x && window->y >= work.y &&
                            window->x + window->width <= work.x + work.w &&
                            window->y + window->height <= work.y + work.h)
                    << window->text << " at " << window->x << "," << window->y;
            }
        },
        closeAtOnce);
    for (const char* name :
         {"LUMISTO.CFG", "lumisto.leq", "PlayList/Manage.lst", "WIN_PLAYER.lwp", "WIN_PLAYLIST.lwp", "WIN_VIDEO.lwp"}) {
        EXPECT_TRUE(exists(name)) << name;
    }
    bool listFile = false;
    for (const fs::directory_entry& entry : fs::directory_iterator(m_data.path() / "PlayList")) {
        listFile = listFile || entry.path().extension() == ".lpl";
    }
    EXPECT_TRUE(listFile);
    EXPECT_EQ(dataFile("DIAG.LOG").find("error"), std::string::npos);
}

// The stored colours are the ones shown, not the toolkit's own.
TEST_F(DesktopAppTest, StoredColoursAreAppliedAtStart) {
    writeBytes((m_data.path() / "LUMISTO.CFG").string(),
               "<?xml version=\"1.0\"?><lumisto><theme back_light_color=\"2\" window_color=\"1\"/></lumisto>");
    run(
        {},
        [](DesktopApp&) {
            EXPECT_EQ(theme().backLightColor & 0xFFFFFFu, 0xFFC080u);
            EXPECT_EQ(theme().windowColor, 0xFF401000u);
        },
        closeAtOnce);
}

// Every way out runs the same shutdown: the volume set in the run is saved
// with the rest, and only the mini bar's exit records mini mode.
TEST_F(DesktopAppTest, EveryWayOutSavesTheSameWay) {
    struct WayOut {
        const char* name;
        std::function<void(DesktopApp&)> leave;
        const char* miniBarOn;
    };
    const WayOut ways[] = {
        {"close button", [](DesktopApp& app) { SendWindowMessage(app.player().handle, kMsgClose, 0, 0); }, "0"},
        {"tray 403",
         [](DesktopApp& app) {
             const auto selection =
                 (static_cast<std::uint32_t>(OwnerWindow::kTrayMenuId) << 16) | OwnerWindow::kCmdExit;
             SendWindowMessage(app.owner().handle, kMsgMenuSelection, kMenuSelectionWord, selection);
         },
         "0"},
        {"mini bar 7",
         [](DesktopApp& app) {
             app.player().hooks().miniMode();
             app.miniBar().hooks().exit();
         },
         "-1"},
        {"SIGINT", [](DesktopApp&) { std::raise(SIGINT); }, "0"},
        {"SIGTERM", [](DesktopApp&) { std::raise(SIGTERM); }, "0"},
    };
    for (const WayOut& way : ways) {
        SCOPED_TRACE(way.name);
        fs::remove(m_data.path() / "LUMISTO.CFG");
        bool left = false;
        run({}, {}, [&](DesktopApp& app) {
            if (!left) {
                left = true;
                app.core().controller().setVolume(40);
                way.leave(app);
            }
        });
        const std::string cfg = dataFile("LUMISTO.CFG");
        EXPECT_NE(cfg.find("volume=\"40\""), std::string::npos) << cfg;
        EXPECT_EQ(miniBarOnSaved(), way.miniBarOn);
        EXPECT_TRUE(exists("lumisto.leq"));
        EXPECT_TRUE(exists("PlayList/Manage.lst"));
    }
}

// Mini mode left by the bar's exit is mini mode at the next start, and a
// second instance or a remote control's Raise then brings the bar, never
// the hidden main window.
TEST_F(DesktopAppTest, MiniModeOutlivesTheRunAndRaisingShowsTheBar) {
    run(
        {}, [](DesktopApp& app) { app.player().hooks().miniMode(); },
        [](DesktopApp& app) { app.miniBar().hooks().exit(); });
    EXPECT_EQ(miniBarOnSaved(), "-1");

    run(
        {},
        [](DesktopApp& app) {
            EXPECT_TRUE(app.modes().miniMode());
            EXPECT_TRUE(app.miniBar().IsVisible());
            EXPECT_FALSE(app.player().IsVisible());
            app.takeHandedOverFiles({});
            EXPECT_TRUE(app.miniBar().IsVisible());
            EXPECT_FALSE(app.player().IsVisible());
            app.bringToFront();
            EXPECT_TRUE(app.miniBar().IsVisible());
            EXPECT_FALSE(app.player().IsVisible());
        },
        closeAtOnce);
}

// SIGTERM with the settings window open: the same shutdown as the close
// button, and the rating and lyric offset of the playing track are kept.
TEST_F(DesktopAppTest, SigtermWithTheSettingsWindowOpenKeepsEverything) {
    const std::vector<std::string> files = twoTracks();
    int stage = 0;
    int offset = 0;
    int rating = 0;
    int stored = 0;
    bool ratingStored = false;
    bool offsetStored = false;
    run(
        files, {},
        [&](DesktopApp& app) {
            if (stage == 0 && app.core().controller().isPlaying()) {
                stage = 1;
                app.core().nowPlaying().setRating(4);
                app.core().lyrics().adjustOffset(2);
                offset = app.core().lyrics().offset();
                app.player().hooks().openSettings();
                ASSERT_NE(app.settingsWindow(), nullptr);
                EXPECT_TRUE(app.settingsWindow()->IsVisible());
                EXPECT_TRUE(unsetHooks(app.settingsWindow()->hooks()).empty());
                std::raise(SIGTERM);
            }
        },
        // By the shutdown itself, not by the objects' destructors after it.
        [&] {
            ratingStored = loadRating(files[0], -1, rating);
            offsetStored = loadLyricOffset(files[0], -1, stored);
        });
    EXPECT_EQ(stage, 1);
    EXPECT_TRUE(exists("lumisto.leq"));
    EXPECT_NE(dataFile("PlayList/Manage.lst").find("未命名播放列表"), std::string::npos);
    EXPECT_EQ(miniBarOnSaved(), "0");
    EXPECT_TRUE(ratingStored);
    EXPECT_EQ(rating, 4);
    EXPECT_TRUE(offsetStored);
    EXPECT_NE(offset, 0);
    EXPECT_EQ(stored, offset);
}

// The selection dialog's loop runs the ticks: the first track ends and the
// second plays while it is open.
TEST_F(DesktopAppTest, TrackEndsWhileTheSelectionDialogIsOpen) {
    const std::vector<std::string> files = twoTracks();
    int stage = 0;
    int chosen = 0;
    run(files, {}, [&](DesktopApp& app) {
        const int playing = app.core().playlist().playingPosition();
        if (stage == 0 && playing == 0 && app.core().controller().isPlaying()) {
            stage = 1;
            MusicCandidate candidate;
            candidate.title = "tone";
            chosen = selectMusicInfo({candidate}, files[0], -1);
            stage = 3;
            app.requestClose();
        } else if (stage == 1 && playing == 1 && app.core().controller().isPlaying()) {
            stage = 2;
            CancelOpenModals();
        }
    });
    EXPECT_EQ(stage, 3);
    EXPECT_EQ(chosen, -1);
}

// An idle player lets the loop sleep once the windows have come to rest; a
// window that moves (the volume pop-up fading in) wakes it.
TEST_F(DesktopAppTest, IdleIsQuietUntilAWindowMoves) {
    int ticks = 0;
    bool quietWithPopUp = true;
    run({}, {}, [&](DesktopApp& app) {
        ++ticks;
        if (app.quiet() || ticks == 250) {
            app.player().hooks().openVolumePopUp();
            quietWithPopUp = app.quiet();
            app.requestClose();
        }
    });
    EXPECT_LT(ticks, 250) << "never quiet";
    EXPECT_FALSE(quietWithPopUp);
}

TEST_F(DesktopAppTest, EveryHookIsSet) {
    run(
        {},
        [](DesktopApp& app) {
            EXPECT_TRUE(unsetHooks(app.player().hooks()).empty());
            EXPECT_TRUE(unsetHooks(app.player().extension().hooks()).empty());
            EXPECT_TRUE(unsetHooks(app.video().hooks()).empty());
            EXPECT_TRUE(unsetHooks(app.playlistWindow().hooks()).empty());
            EXPECT_TRUE(unsetHooks(app.core().playlist().hooks()).empty());
            EXPECT_TRUE(unsetHooks(app.lists().hooks()).empty());
            EXPECT_TRUE(unsetHooks(app.equaliser().hooks()).empty());
            EXPECT_TRUE(unsetHooks(app.miniBar().hooks()).empty());
            EXPECT_TRUE(unsetHooks(app.modes().hooks()).empty());
            // Left empty on purpose, for tests to stand in: the list manager's
            // create and rename dialogs and drag loop (empty: the window's own),
            // and the selection dialog's "shown".
            EXPECT_EQ(unsetHooks(app.listWindow().hooks()), (std::vector<std::size_t>{5, 6, 7}));
            EXPECT_EQ(unsetHooks(selectionDialogHooks()), std::vector<std::size_t>{3});
        },
        closeAtOnce);
}

}  // namespace
