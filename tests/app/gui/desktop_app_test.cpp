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
    // never ends is closed after 30 s and fails), then the shutdown.
    void run(const std::vector<std::string>& files, const std::function<void(DesktopApp&)>& atStart,
             const std::function<void(DesktopApp&)>& step) {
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
            EXPECT_TRUE(app.player().IsVisible());
            EXPECT_FALSE(app.modes().miniMode());
        },
        closeAtOnce);
    for (const char* name :
         {"LUMISTO.CFG", "lumisto.leq", "PlayList/Manage.lst", "WIN_PLAYER.lwp", "WIN_PLAYLIST.lwp"}) {
        EXPECT_TRUE(exists(name)) << name;
    }
    EXPECT_EQ(dataFile("DIAG.LOG").find("error"), std::string::npos);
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
    run(files, {}, [&](DesktopApp& app) {
        if (stage == 0 && app.core().controller().isPlaying() && app.core().lyrics().offset() == 0) {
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
    });
    EXPECT_EQ(stage, 1);
    EXPECT_TRUE(exists("lumisto.leq"));
    EXPECT_TRUE(exists("PlayList/Manage.lst"));
    EXPECT_NE(dataFile("PlayList/Manage.lst").find("未命名播放列表"), std::string::npos);
    EXPECT_EQ(miniBarOnSaved(), "0");
    int rating = 0;
    EXPECT_TRUE(loadRating(files[0], -1, rating));
    EXPECT_EQ(rating, 4);
    int stored = 0;
    EXPECT_TRUE(loadLyricOffset(files[0], -1, stored));
    EXPECT_EQ(stored, offset);
    EXPECT_NE(offset, 0);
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
