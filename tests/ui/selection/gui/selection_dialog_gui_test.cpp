// The selection dialog on the offscreen platform: real input, what its
// cells draw for hostile values, and the dialog opened by a lookup inside
// the application's tick while a track plays to its end.
#include "ui/selection/selection_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/settings.h"
#include "library/playlist.h"
#include "musicinfo/candidate_choice.h"
#include "musicinfo/lookup_queue.h"
#include "musicinfo/lookup_service.h"
#include "musicinfo/music_info_store.h"
#include "musicinfo/musicinfo_fixture.h"
#include "musicinfo/track_signals.h"
#include "platform/gui/test_hooks.h"
#include "ui/selection/selection_fixture.h"
#include "platform/main_loop.h"
#include "player/player_controller.h"
#include "support/fake_playback_graph.h"
#include "support/offscreen_application.h"

namespace {

using ui::testhooks::MouseAction;

// Drives the dialog on an offscreen window system and judges it by the index returned, the pixels
// drawn and its behaviour inside a running main loop. The picture test copies the canvas as soon
// as the dialog is shown and compares it with one whose first row is blank, so differences must
// fall inside a single cell's bounds. The last test nests the dialog in the application's tick and
// lets a simulated track run out under it, with a second thread as time limit.
struct Box {
    int left, top, right, bottom;  // exclusive right and bottom
};

// The cell of row 0 in a column, in dialog coordinates.
Box firstRowCell(int column) {
    // Columns lie side by side from the list's left edge, so the widths before this one add up:
    // column 2 starts 144 + 80 = 224 pixels in.
    int left = SelectionDialog::kListRect.left;
    for (int i = 0; i < column; ++i) {
        left += kSelectionColumns[static_cast<std::size_t>(i)].width;
    }
    const int top = SelectionDialog::kListRect.top + SelectionDialogFixture::kHeader;
    return {left, top, left + kSelectionColumns[static_cast<std::size_t>(column)].width,
            top + SelectionDialogFixture::kRow};
}

struct SelectionDialogGui : SelectionDialogFixture {
    void SetUp() override {
        // Must come first: the base SetUp creates the owner window, which needs a window system.
        offscreenWindows();
        SelectionDialogFixture::SetUp();
    }

    // What the dialog shows with `row0` as its first candidate, pixel by pixel.
    std::vector<std::uint32_t> shownWith(const MusicCandidate& row0) {
        std::vector<MusicCandidate> list(3);
        list[0] = row0;
        list[1].title = "second";
        list[2].title = "third";
        std::vector<std::uint32_t> pixels;
        select(list, [&](SelectionDialog& d) {
            // Stored row by row, so pixel (x, y) lands at index y * width + x; inkRight relies on
            // this order to get back to coordinates.
            for (int y = 0; y < d.canvas.height; ++y) {
                for (int x = 0; x < d.canvas.width; ++x) {
                    pixels.push_back(d.canvas.GetPixel(x, y));
                }
            }
            d.cancel();
        });
        return pixels;
    }
};

TEST_F(SelectionDialogGui, MouseAndKeysFromTheWindowSystem) {
    std::vector<MusicCandidate> list(3);
    // The double-click event takes the place of a second press. rowY counts from 0, so the second
    // row is rowY(1) and the expected answer is 1.
    const auto doubleClickRow2 = [](SelectionDialog& d) {
        ui::testhooks::sendMouse(*d.surface, MouseAction::Press, 60, rowY(1), true);
        ui::testhooks::sendMouse(*d.surface, MouseAction::Release, 60, rowY(1), false);
        ui::testhooks::sendMouse(*d.surface, MouseAction::DoubleClick, 60, rowY(1), true);
    };
    EXPECT_EQ(select(list, doubleClickRow2), 1);
    EXPECT_EQ(select(list, [](SelectionDialog& d) { ui::testhooks::pressKey(*d.surface, kVkEscape, 0); }), -1);
    EXPECT_EQ(select(list, [](SelectionDialog& d) { ui::testhooks::pressKey(*d.surface, kVkReturn, 0); }), 0);
}

TEST_F(SelectionDialogGui, EveryCellIsOneLineOfTheTextAsReceived) {
    struct Case {
        const char* name;
        int column;
        std::string value;
        std::string sameAs;  // drawn exactly as this value is; empty: no such value
    };
    // Each case takes another of the first four columns. In the line feed case \r\n counts as one
    // break: it must look like a single space, not two.
    const Case cases[] = {
        {"line feeds", 3, "one\ntwo\r\nthree", "one two three"},
        {"10,000 characters", 2, std::string(10000, 'W'), ""},
        {"control characters", 1, std::string("a\x01\x02\x1b[31mb\x7f\t", 11), ""},
        {"an ampersand", 0, "&Hello", ""},
    };
    // The baseline shows the same rows with no text in the first, so header, selection colour and
    // buttons cancel out and only the tested value's ink differs.
    const std::vector<std::uint32_t> empty = shownWith({});
    const auto with = [this](int column, const std::string& value) {
        MusicCandidate candidate;
        // Same order as the dialog's first four columns, so a column number picks its field; valid
        // for 0 to 3 only.
        std::string* fields[] = {&candidate.title, &candidate.artist, &candidate.album, &candidate.lang};
        *fields[column] = value;
        return shownWith(candidate);
    };
    // The rightmost column where `shown` differs from the empty dialog,
    // every difference inside the cell of row 0.
    const auto inkRight = [&](const std::vector<std::uint32_t>& shown, int column) {
        const Box cell = firstRowCell(column);
        int right = -1;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            if (shown[i] != empty[i]) {
                // With a width of 560, index 1130 gives x = 1130 % 560 = 10 and y = 1130 / 560 =
                // 2.
                const int x = static_cast<int>(i) % SelectionDialog::kWidth;
                const int y = static_cast<int>(i) / SelectionDialog::kWidth;
                right = std::max(right, x);
                EXPECT_TRUE(x >= cell.left && x < cell.right && y >= cell.top && y < cell.bottom)
                    << "drawn at " << x << "," << y;
            }
        }
        return right;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint32_t> shown = with(c.column, c.value);
        ASSERT_EQ(shown.size(), empty.size());
        // A cell left blank would pass the bounds check, so some ink is required too; inkRight
        // gives -1 when nothing differs.
        EXPECT_GE(inkRight(shown, c.column), 0);
        if (!c.sameAs.empty()) {
            EXPECT_EQ(shown, with(c.column, c.sameAs));
        }
    }
    // Without prefix processing the ampersand is a character of its own
    // (as a prefix it would only underline the H).
    EXPECT_GT(inkRight(with(0, "&Hello"), 0), inkRight(with(0, "Hello"), 0));
}

// Ends the test's loop from another thread after a long wait, should the
// dialog never close (a failing test must not hang).
struct Watchdog {
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    std::thread thread;
    explicit Watchdog(std::function<void()> giveUp) {
        thread = std::thread([this, giveUp = std::move(giveUp)] {
            std::unique_lock<std::mutex> guard(lock);
            // The predicate is also checked before waiting, so a test that has already ended
            // returns at once, and spurious wakeups do not count. False means 30 seconds passed
            // with done still unset.
            if (!ended.wait_for(guard, std::chrono::seconds(30), [this] { return done; })) {
                ui::windowSystem()->wake(giveUp);
            }
        });
    }
    ~Watchdog() {
        {
            // Without the lock the flag could be set between the waiter's check and its sleep, and
            // the notification would be lost.
            std::lock_guard<std::mutex> guard(lock);
            done = true;
        }
        ended.notify_all();
        // The thread uses the members through this, so it has to end before they are destroyed.
        thread.join();
    }
};

class LookupWhilePlaying : public MusicInfoTest {
protected:
    void SetUp() override {
        MusicInfoTest::SetUp();
        offscreenWindows();
        settings() = Settings{};
        settings().musicInfoHost = m_service.host();
        // With automatic selection on, the lookup would choose by itself and no dialog would open.
        settings().autoSelectDownloadMusicInfo = false;
        resetLookupQueue();
        setLookupActive(true);
        setLookupDownloads({1000});
        setCandidateChooser([](const std::vector<MusicCandidate>& candidates, const LookupQuery&,
                               const std::string& path,
                               int timeBegin) { return selectMusicInfo(candidates, path, timeBegin); });
    }
    void TearDown() override {
        waitForMusicInfoStores();
        resetLookupQueue();
        setLookupActive(false);
        setCandidateChooser({});
        // The test's hooks refer to its local variables, which are gone by now, so they are
        // dropped before messages are pumped.
        setSelectionDialogHooks({});
        trackSignals().clear(TrackSignals::current);
        CWindowBase::PumpMessages();
    }

    LookupService m_service;
};

TEST_F(LookupWhilePlaying, TheTrackEndsByItselfWhileTheDialogIsOpen) {
    FakeClock clock;
    FakeGraph graph;
    Playlist list;
    PlayerController controller(graph, clock);
    for (int i = 0; i < 2; ++i) {
        MediaItem item;
        item.path = "/m/" + std::to_string(i) + ".mp3";
        deriveNames(item);
        list.append(item);
        graph.durations[item.path] = 600000000;  // a minute
    }
    controller.setPlaylist(&list);
    PlayerViews views;
    // This is what closes the dialog here: moving to the second track changes the current track,
    // and the dialog, bound to the first, cancels itself on its next tick.
    views.playingMoved = [&](int position) {
        const MediaItem& item = list.itemAt(position);
        trackSignals().set(TrackSignals::current, item.path, item.time_begin);
    };
    controller.setViews(views);
    ASSERT_TRUE(controller.playItem(0));
    requestLookup("/m/0.mp3", -1, "First Light", "O'Brien", "Hello World");

    int shown = 0;
    std::int64_t positionAtOpen = -1;
    std::int64_t positionWhileOpen = -1;
    int ticksWhileOpen = 0;
    bool queueWaited = true;
    SelectionDialogHooks hooks;
    hooks.shown = [&](SelectionDialog& dialog) {
        ++shown;
        EXPECT_EQ(dialog.list().RowCount(), 3);
        // Three ticks before the end of the track.
        graph.position = 600000000 - 3 * 400000;
        positionAtOpen = graph.position;
    };
    setSelectionDialogHooks(hooks);

    static int argc = 1;
    static char name[] = "test_ui_selection_gui";
    static char* argv[] = {name, nullptr};
    MainLoop loop(argc, argv);
    // Entered again while it is still running: lookupTick opens the dialog and returns only after
    // it closes, and meanwhile the tick goes on. Those inner calls are the ones that find a dialog
    // open.
    loop.setTick([&] {
        // Both clocks advance by 40 ms: at 600000000 units a minute, 400000 units are 0.04 s.
        clock.now += 40;
        graph.advanceTime(400000);
        controller.tick();
        if (openSelectionDialog() != nullptr) {
            ++ticksWhileOpen;
            // Sampled only during the first track, as the second has a position of its own that
            // would spoil the comparison.
            if (graph.opened.size() == 1) {
                positionWhileOpen = graph.position;
            }
            // The queue keeps its result while the dialog is open.
            queueWaited = queueWaited && !lookupQueue()[0].resultFile.empty();
        }
        lookupTick();
        if (openSelectionDialog() == nullptr && shown > 0) {
            loop.quit(0);
        }
    });
    // Declared after the loop, so its thread is joined while the loop that the callback refers to
    // still exists. Exit code 1 tells a timeout from the regular 0.
    const Watchdog watchdog([&] {
        if (SelectionDialog* open = openSelectionDialog()) {
            open->cancel();
        }
        loop.quit(1);
    });
    EXPECT_EQ(loop.run(), 0);

    EXPECT_EQ(shown, 1);
    EXPECT_GT(ticksWhileOpen, 0);
    EXPECT_GT(positionWhileOpen, positionAtOpen);  // playback went on
    EXPECT_TRUE(queueWaited);
    EXPECT_EQ(graph.opened, (std::vector<std::string>{"/m/0.mp3", "/m/1.mp3"}));  // the next track plays
    EXPECT_TRUE(graph.running);
    EXPECT_TRUE(trackSignals().isCurrent("/m/1.mp3", -1));
    EXPECT_EQ(openSelectionDialog(), nullptr);
    waitForMusicInfoStores();
    EXPECT_EQ(count(musicInfoDatabasePath(), "musicTrack"), 0);  // nothing stored
    EXPECT_TRUE(lookupQueue()[0].path.empty());
}

}  // namespace
