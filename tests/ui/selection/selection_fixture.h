#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/settings.h"
#include "musicinfo/track_signals.h"
#include "ui/modal_phase.h"
#include "ui/selection/selection_dialog.h"

// What the selection dialog's tests share: "/a.mp3" at 500 is the current
// track, an owner window, and the dialog asked through selectMusicInfo with
// an action run on it once it is shown. A derived fixture starts its window
// system first.
struct SelectionDialogFixture : ::testing::Test {
    static constexpr int kHeader = 19;  // the list's header and row heights
    static constexpr int kRow = 19;

    CWindowBase owner;
    int lyricResets = 0;
    int raises = 0;
    int shownRows = -1;

    void SetUp() override {
        settings() = Settings{};
        trackSignals().set(TrackSignals::current, "/a.mp3", 500);
        owner.SetRect(0, 0, 100, 100);
        ASSERT_TRUE(owner.CreatePopup(nullptr, nullptr));
    }
    void TearDown() override {
        setSelectionDialogHooks({});
        trackSignals().clear(TrackSignals::current);
        owner.DestroyPlatformWindow();
        CWindowBase::PumpMessages();
    }

    // `act` runs on each dialog once it is shown, before its loop.
    void onShown(std::function<void(SelectionDialog&)> act) {
        SelectionDialogHooks hooks;
        hooks.owner = &owner;
        hooks.resetLyrics = [this] { ++lyricResets; };
        hooks.raiseMainWindow = [this] { ++raises; };
        hooks.shown = [this, act = std::move(act)](SelectionDialog& dialog) {
            shownRows = dialog.list().RowCount();
            EXPECT_EQ(openSelectionDialog(), &dialog);
            EXPECT_TRUE(modalPhaseActive());
            act(dialog);
        };
        setSelectionDialogHooks(std::move(hooks));
    }
    int select(const std::vector<MusicCandidate>& list, std::function<void(SelectionDialog&)> act,
               const std::string& path = "/a.mp3", int timeBegin = 500) {
        onShown(std::move(act));
        return selectMusicInfo(list, path, timeBegin);
    }

    // Window coordinates of the middle of a row's first cell.
    static int rowY(int row) { return SelectionDialog::kListRect.top + kHeader + row * kRow + kRow / 2; }
};
