// The selection dialog on the fake window system: what each way of closing
// it chooses and stores, when it is never shown, its columns and its rows.
#include "ui/selection/selection_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/i18n.h"
#include "core/settings.h"
#include "musicinfo/candidate_choice.h"
#include "musicinfo/track_signals.h"
#include "ui/selection/selection_fixture.h"
#include "toolkit/modal.h"
#include "toolkit/windows/fake_window_system.h"

namespace {

// Feeds mouse, key and close events straight into the dialog's fake native window and checks the
// index that comes back, the saved check box setting and the lyric resets. The fixture's select
// installs an action that runs once the dialog is shown, before its loop; that action must close
// the dialog or cause it to close, or select would not return. The candidates made here have
// rising titles and falling lyric sizes (1000, 999, 998), so sorting by size visibly reverses
// them.
std::vector<MusicCandidate> candidates(int n) {
    std::vector<MusicCandidate> made(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        MusicCandidate& c = made[static_cast<std::size_t>(i)];
        c.title = "Title " + std::to_string(i);
        c.artist = "Artist";
        c.lrc.length = std::to_string(1000 - i);
    }
    return made;
}

// Well inside the first column, which is 144 pixels wide; rowY supplies the matching y.
constexpr int kCellX = SelectionDialog::kListRect.left + 40;

struct SelectionDialogTest : SelectionDialogFixture {
    ScopedFakeWindowSystem fake;

    void SetUp() override {
        // Comes before the base SetUp, which already creates a window.
        ToolkitStartup();
        SelectionDialogFixture::SetUp();
    }
};

// The cast holds only while the fake window system is in place and the dialog has its native
// window.
FakeNativeWindow& nativeOf(SelectionDialog& dialog) {
    return *static_cast<FakeNativeWindow*>(dialog.surface);
}

void click(SelectionDialog& dialog, int px, int py, bool doubleClick = false) {
    nativeOf(dialog).events.nativeMouseButton(ui::MouseButton::Left, true, doubleClick, px, py, kMkLButton);
    // The press alone can close the dialog, as a double-click on a row does, and then there is no
    // native window left to take the release.
    if (dialog.Exists()) {
        nativeOf(dialog).events.nativeMouseButton(ui::MouseButton::Left, false, false, px, py, 0);
    }
}

void key(SelectionDialog& dialog, int virtualKey) {
    nativeOf(dialog).events.nativeKey(virtualKey, true, 0);
}

int centreX(const ImageRect& r) {
    return r.left + r.width / 2;
}
int centreY(const ImageRect& r) {
    return r.top + r.height / 2;
}

TEST_F(SelectionDialogTest, EveryWayOfClosingChoosesAndStoresAsItShould) {
    const auto download = [](SelectionDialog& d) {
        click(d, centreX(SelectionDialog::kDownloadRect), centreY(SelectionDialog::kDownloadRect));
    };
    const auto cancel = [](SelectionDialog& d) {
        click(d, centreX(SelectionDialog::kCancelRect), centreY(SelectionDialog::kCancelRect));
    };
    const auto toggleBox = [](SelectionDialog& d) {
        click(d, SelectionDialog::kCheckBoxRect.left + 5, centreY(SelectionDialog::kCheckBoxRect));
    };
    struct Case {
        const char* name;
        int rows;
        bool autoSelectBefore;
        std::function<void(SelectionDialog&)> act;
        int expected;
        bool autoSelectAfter;
    };
    // Case names count rows from 1 while expected counts from 0, so "row 3" answers 2. The check
    // box cases show that its state is saved on cancelling as well as on confirming.
    const Case cases[] = {
        {"one candidate, Download", 1, false, download, 0, false},
        {"the first row is selected: Enter", 3, false, [](SelectionDialog& d) { key(d, kVkReturn); }, 0, false},
        {"row 2 double-clicked", 3, false, [](SelectionDialog& d) { click(d, kCellX, rowY(1), true); }, 1, false},
        {"row 3 clicked, Download", 3, false,
         [&](SelectionDialog& d) {
             click(d, kCellX, rowY(2));
             download(d);
         },
         2, false},
        {"no row selected (a click below the rows), Download", 3, false,
         [&](SelectionDialog& d) {
             // Three rows end 19 + 3 * 19 = 76 pixels below the list's top, while rowY(5) is 19 +
             // 95 + 9 = 123 below it, so the click hits no row and clears the selection.
             click(d, kCellX, rowY(5));
             EXPECT_EQ(d.list().SelectedCount(), 0);
             download(d);
         },
         -1, false},
        {"Cancel", 3, false, cancel, -1, false},
        {"Escape", 3, false, [](SelectionDialog& d) { key(d, kVkEscape); }, -1, false},
        {"closed by the window manager", 3, false, [](SelectionDialog& d) { nativeOf(d).events.nativeCloseRequest(); },
         -1, false},
        {"the close button", 3, false,
         [](SelectionDialog& d) {
             // Aims at the middle of the button in slot 2; the frame buttons start at the window's
             // top edge, so half their height is the y.
             const FrameButtons frame = d.Buttons();
             click(d, ButtonLeft(frame, frame.slot[2]) + frame.buttonWidth / 2, frame.buttonHeight / 2);
         },
         -1, false},
        {"a shutdown while it is open", 3, false,
         [](SelectionDialog&) {
             // Exactly one open modal, so the cancellation below can only be reaching this dialog.
             EXPECT_EQ(OpenModalCount(), 1);
             CancelOpenModals();
         },
         -1, false},
        {"box unchecked, cancelled", 3, true,
         [&](SelectionDialog& d) {
             EXPECT_TRUE(d.checkBox().checked);
             toggleBox(d);
             cancel(d);
         },
         -1, false},
        {"box checked, confirmed", 3, false,
         [&](SelectionDialog& d) {
             toggleBox(d);
             download(d);
         },
         0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings().autoSelectDownloadMusicInfo = c.autoSelectBefore;
        // The counters belong to the fixture and add up over calls, so each case starts them
        // afresh. shownRows at -1 exposes a dialog that was never shown.
        lyricResets = 0;
        raises = 0;
        shownRows = -1;
        EXPECT_EQ(select(candidates(c.rows), c.act), c.expected);
        EXPECT_EQ(shownRows, c.rows);
        EXPECT_EQ(settings().autoSelectDownloadMusicInfo, c.autoSelectAfter);
        // The lyrics go only for a choice whose own lyrics are on their way.
        EXPECT_EQ(lyricResets, c.expected >= 0 ? 1 : 0);
        EXPECT_EQ(raises, 1);  // topmost_window is on by default
        EXPECT_EQ(openSelectionDialog(), nullptr);
        // A modal phase left behind would make selectMusicInfo refuse to open the dialog for the
        // next case.
        EXPECT_FALSE(modalPhaseActive());
    }
}

TEST_F(SelectionDialogTest, NothingIsShownWhenThereIsNothingToAskOrNobodyToAsk) {
    bool shown = false;
    // Cancels even though it should not run, so that a failure is reported instead of leaving the
    // dialog open.
    const auto never = [&](SelectionDialog& d) {
        shown = true;
        d.cancel();
    };
    EXPECT_EQ(select({}, never), -1);
    // The result came in after its track stopped being the current one.
    EXPECT_EQ(select(candidates(2), never, "/b.mp3", 500), -1);
    // A track is known by path and begin time together: the call before differs from the current
    // "/a.mp3" at 500 in its path, this one only in its time.
    EXPECT_EQ(select(candidates(2), never, "/a.mp3", 0), -1);
    {
        // Another dialog of the program is open.
        const ScopedModalPhase other;
        // Refused although list and track are both valid; the phase ends with this block, so the
        // check after it expects none active.
        EXPECT_EQ(select(candidates(2), never), -1);
    }
    EXPECT_FALSE(shown);
    EXPECT_EQ(lyricResets, 0);
    EXPECT_FALSE(modalPhaseActive());
}

TEST_F(SelectionDialogTest, ATrackChangeWhileOpenClosesItAsCancelled) {
    settings().autoSelectDownloadMusicInfo = true;
    const int result = select(candidates(3), [](SelectionDialog& d) {
        // Selects the third row, so a track change wrongly taken as a confirmation would answer 2,
        // and one that ignored the click would answer 0.
        click(d, kCellX, rowY(2));
        click(d, SelectionDialog::kCheckBoxRect.left + 5, centreY(SelectionDialog::kCheckBoxRect));
        // The next track starts; the dialog's next tick sees it.
        trackSignals().set(TrackSignals::current, "/next.mp3", -1);
    });
    // The action itself closes nothing. The dialog's loop starts after it, notices the new current
    // track and ends with no choice.
    EXPECT_EQ(result, -1);
    EXPECT_EQ(lyricResets, 0);
    EXPECT_FALSE(settings().autoSelectDownloadMusicInfo);  // the box is still kept
}

TEST_F(SelectionDialogTest, TheChooserOfTheLookupIsTheDialog) {
    // As the assembly installs it: chooseCandidate asks the dialog unless
    // the choice is automatic (even for one candidate), and the lookup queue
    // knows that it is open meanwhile.
    setCandidateChooser([](const std::vector<MusicCandidate>& list, const LookupQuery&, const std::string& path,
                           int timeBegin) { return selectMusicInfo(list, path, timeBegin); });
    bool openDuring = false;
    // Only the hooks are installed here, since the dialog is to be reached through chooseCandidate
    // and not through select.
    onShown([&](SelectionDialog& d) {
        openDuring = selectionDialogOpen();
        key(d, kVkReturn);
    });
    EXPECT_EQ(chooseCandidate(candidates(1), {}, false, "/a.mp3", 500), 0);
    EXPECT_EQ(shownRows, 1);
    EXPECT_TRUE(openDuring);
    EXPECT_FALSE(selectionDialogOpen());
    // The chooser is global and the fixture's TearDown does not reset it, so it would carry over
    // into later tests.
    setCandidateChooser({});
}

TEST_F(SelectionDialogTest, ColumnsAndCellsAreTheCandidatesFieldsAsReceived) {
    MusicCandidate c;
    c.title = "Hello & <World>";
    c.artist = "";
    c.album = std::string(10000, 'x');
    c.lang = "line\nfeed";
    c.genre = std::string("ctl\x01\x1b[31m\x7f", 10);
    c.lrc.length = "1234";
    c.lrc.lang = "英文";
    c.lrc.editor = "&&";
    c.lrc.update = "2026-12-01";
    const std::vector<std::string> expected = {c.title,      c.artist,   c.album,      c.lang,      c.genre,
                                               c.lrc.length, c.lrc.lang, c.lrc.editor, c.lrc.update};
    std::vector<MusicCandidate> many = candidates(5000);
    many[0] = c;
    many[4999].title = "last";
    const std::vector<std::string> headers = {"名称",     "表演者",   "专辑",       "语种",        "类型",
                                              "歌词大小", "歌词语种", "歌词提交者", "歌词更新日期"};
    // These add up to 826 pixels, more than the dialog's width of 560, so the last columns start
    // out of view.
    const int widths[] = {144, 80, 100, 68, 68, 80, 80, 96, 110};
    const CellAlign aligns[] = {CellAlign::Left,  CellAlign::Left, CellAlign::Left, CellAlign::Left,  CellAlign::Left,
                                CellAlign::Right, CellAlign::Left, CellAlign::Left, CellAlign::Centre};
    select(many, [&](SelectionDialog& d) {
        CListView& list = d.list();
        ASSERT_EQ(list.columns.size(), 9u);
        for (std::size_t i = 0; i < 9; ++i) {
            EXPECT_EQ(list.columns[i].title, headers[i]) << i;
            EXPECT_EQ(list.columns[i].width, widths[i]) << i;
            EXPECT_FALSE(list.columns[i].Resizable()) << i;
            EXPECT_EQ(list.columns[i].align, aligns[i]) << i;
            EXPECT_EQ(list.CellText(0, static_cast<int>(i)), expected[i]) << i;
        }
        EXPECT_EQ(d.text, "选择歌曲信息");
        EXPECT_EQ(d.downloadButton().text, "下载");
        EXPECT_EQ(d.cancelButton().text, "取消");
        EXPECT_EQ(d.checkBox().text, "别再问我, 直接自动选择就好");
        EXPECT_EQ(d.width, 560);
        EXPECT_EQ(d.height, 280);
        EXPECT_EQ(list.RowCount(), 5000);
        EXPECT_EQ(list.SelectedRows(), std::vector<int>{0});
        // The wheel over the dialog scrolls the list; End reaches the last row.
        nativeOf(d).events.nativeMouseWheel(-120, 300, 250, 0);
        // A wheel delta of -120 is one notch towards the user, which moves the list down three
        // rows: 3 * 19 = 57 pixels.
        EXPECT_EQ(list.VerticalOffset(), 3 * kRow);
        key(d, kVkEnd);
        EXPECT_EQ(list.VerticalOffset(), list.MaxVerticalOffset());
        EXPECT_EQ(list.CellText(4999, 0), "last");
        d.cancel();
    });
}

TEST_F(SelectionDialogTest, ASortedListStillAnswersWithTheCandidatesOwnIndex) {
    std::vector<MusicCandidate> list = candidates(3);  // lyric sizes 1000, 999, 998
    const int result = select(list, [](SelectionDialog& d) {
        // The lyric-size header: ascending, so the last candidate comes first.
        int left = SelectionDialog::kListRect.left;
        // Adds the five columns before the lyric size: 144 + 80 + 100 + 68 + 68 = 460. The click
        // then lands 20 pixels inside that column's header.
        for (int i = 0; i < 5; ++i) {
            left += kSelectionColumns[static_cast<std::size_t>(i)].width;
        }
        click(d, left + 20, SelectionDialog::kListRect.top + kHeader / 2);
        // Shows that sizes compare as numbers: 998 < 999 < 1000 puts the third candidate on top.
        // Compared as text, "1000" would come first and "Title 0" would be here.
        EXPECT_EQ(d.list().CellText(0, 0), "Title 2");
        EXPECT_EQ(d.candidateAt(0), 2);
        // The top row on screen is candidate 2, so an answer of 0 would mean the screen row was
        // returned unmapped.
        click(d, kCellX, rowY(0), true);
    });
    EXPECT_EQ(result, 2);
}

TEST_F(SelectionDialogTest, TheBoxIsDisabledWhileNothingIsLookedUpByItself) {
    settings().autoDownloadMusicInfo = false;
    settings().autoSelectDownloadMusicInfo = true;
    select(candidates(2), [](SelectionDialog& d) {
        EXPECT_EQ(d.checkBox().state, 3);
        EXPECT_TRUE(d.checkBox().checked);
        // The same click toggles the box in the tests above; here it must have no effect, so the
        // box stays checked.
        click(d, SelectionDialog::kCheckBoxRect.left + 5, centreY(SelectionDialog::kCheckBoxRect));
        EXPECT_TRUE(d.checkBox().checked);
        d.cancel();
    });
    // Closing saves the box's state, so a click that got through would show up here as false.
    EXPECT_TRUE(settings().autoSelectDownloadMusicInfo);
}

}  // namespace
