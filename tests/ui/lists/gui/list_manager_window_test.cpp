// The list manager window on the offscreen platform, over a real ListManager
// in a data folder of its own: its place, splitter and buttons, the tree's
// clicks and looks, the menus and keys, the commands behind the buttons,
// the four kinds of drop through Qt's drag events, and the one
// synchronisation a tick brings.
#include "ui/lists/list_manager_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/data_folders.h"
#include "core/settings.h"
#include "library/own_playlist_file.h"
#include "platform/gui/test_hooks.h"
#include "support/offscreen_application.h"
#include "support/test_support.h"
#include "toolkit/drag_source.h"
#include "ui/lists/list_rows_pane.h"
#include "ui/lists/list_tree_pane.h"

namespace {

using ui::kDropEffectCopy;
using ui::kDropEffectMove;
using ui::kDropEffectNone;
using ui::testhooks::DragPhase;
using ui::testhooks::MouseAction;

// Time moves only when a test changes the field, so nothing in these tests depends on how long
// they run.
struct StillClock : MillisecondClock {
    std::uint32_t ms = 0x00ABCDEF;
    std::uint32_t nowMs() const override { return ms; }
};

// The names are derived from the path, as the tests compare stems: song("a") is /music/a.flac with
// the stem "a". No such file needs to exist.
MediaItem song(const std::string& stem) {
    MediaItem item;
    item.path = "/music/" + stem + ".flac";
    deriveNames(item);
    return item;
}

// Items with an empty path are passed over, because a removed row stays in a list as a blank item
// until the list is saved.
std::string stems(const Playlist& list) {
    std::string text;
    for (int p = 0; p < list.count(); ++p) {
        if (!list.itemAt(p).path.empty()) {
            text += (text.empty() ? "" : " ") + list.itemAt(p).file_stem;
        }
    }
    return text;
}

// The stored library: 分类 holding 乙 (d, e); 甲 (a, b, c), edited and
// playing; 丙, empty.
constexpr int kRoot = 0;
constexpr int kCategory = 1;
constexpr int kSecond = 2;
constexpr int kFirst = 3;
constexpr int kThird = 4;

// Every test gets a manager and window over a small library written to a temporary folder. Hooks
// replace the player and the dialogs and note their calls, so a test checks the tree, the rows,
// the saved files and the calls together.
struct ListWindowTest : ::testing::Test {
    TempFolder folder;
    StillClock clock;
    Playlist current;
    // The manager is built from the playlist and the clock, and the window from the manager, so
    // the declaration order matters: members are destroyed in reverse, the window first.
    ListManager manager{current, clock};
    ListManagerWindow window{manager};
    CWindowBase playlistWindow;  // where the playlist window stands
    std::vector<std::pair<int, int>> help;
    std::vector<std::string> calls;
    bool answer = true;

    void SetUp() override {
        offscreenWindows();
        // The settings are shared by the whole process, so what another test left there, such as
        // listman turned off, is cleared first.
        settings() = Settings{};
        settings().toolTips = true;
        settings().listman = true;
        const std::string base = folder.path().string() + "/";
        // The folders must point into the temporary folder before any list is written, because
        // playlistFolder() is used for every path below.
        initDataFolders(DataFolders{base, base + "Temp/", base + "PlayList/", base + "Pictures/MusicAlbum/",
                                    base + "Pictures/MusicArtist/"});
        ListManagerHooks hooks;
        hooks.stop = [this] { calls.push_back("stop"); };
        // Nothing is played: the call is noted and the position marked as playing in the current
        // list.
        hooks.playFrom = [this](int p) {
            calls.push_back("play " + std::to_string(p));
            current.setPlaying(p);
        };
        // Title and question are joined into one entry of calls, and the reply is whatever the
        // test has put in answer at that moment.
        hooks.confirm = [this](const std::string& title, const std::string& question) {
            calls.push_back(title + ": " + question);
            return answer;
        };
        // Read at each call, so a test can change the setting after the start and the manager sees
        // it.
        hooks.listManagerInUse = [] { return settings().listman; };
        // These two hooks bring the manager's changes to the panes. Without them the model could
        // change while the window went on showing the old tree and rows.
        hooks.treeChanged = [this] { window.treeChanged(); };
        hooks.rowsChanged = [this] { window.rowsChanged(); };
        manager.setHooks(std::move(hooks));
        ListManagerWindowHooks windowHooks;
        windowHooks.showHelp = [this](int area, int item) { help.emplace_back(area, item); };
        windowHooks.switchToPlaylist = [this] { calls.push_back("switch"); };
        window.setHooks(std::move(windowHooks));
        // Only the position of this window is set and no platform window is made for it; the list
        // manager takes its own place from it.
        playlistWindow.x = 100;
        playlistWindow.y = 80;

        // The lists and the index naming them must be on disk before startUp reads them.
        writeList("22222222.lpl", {song("d"), song("e")});
        writeList("11111111.lpl", {song("a"), song("b"), song("c")});
        writeList("33333333.lpl", {});
        writeBytes(playlistFolder() + "Manage.lst",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<lumisto_list_manage editing=\"11111111.lpl\" playing=\"11111111.lpl\">\n"
                   "\t<list text=\"分类\" level=\"1\"/>\n"
                   "\t<list text=\"乙\" path=\"22222222.lpl\" level=\"2\"/>\n"
                   "\t<list text=\"甲\" path=\"11111111.lpl\" level=\"1\"/>\n"
                   "\t<list text=\"丙\" path=\"33333333.lpl\" level=\"1\"/>\n"
                   "</lumisto_list_manage>\n");
        // Started with its hooks set and its files in place, and before the window is made, so the
        // panes have a loaded library to show from the beginning.
        manager.startUp({});
        ASSERT_TRUE(window.create(nullptr, &playlistWindow, true));
        CWindowBase::PumpMessages();
    }
    void TearDown() override {
        // The window goes while the temporary folders are still set. Only then are the folders put
        // back to their defaults, so later tests do not use a deleted place.
        window.DestroyPlatformWindow();
        CWindowBase::PumpMessages();
        initDataFolders();
    }

    void writeList(const std::string& file, const std::vector<MediaItem>& items) {
        Playlist list;
        for (const MediaItem& item : items) {
            list.append(item);
        }
        // A failed ASSERT leaves only this helper, not the test that called it; the test is still
        // marked as failed.
        ASSERT_TRUE(savePlaylistFile(list, playlistFolder() + file));
    }
    // Loads into a list of its own, so the result is what was really saved and not what the
    // manager holds in memory.
    std::string readList(const std::string& file) {
        Playlist list;
        loadPlaylistFile(list, playlistFolder() + file);
        return stems(list);
    }
    // Unlike stems(), this goes by the manager's rows, so a blank item that still counted as a row
    // would show up as an extra space.
    std::string rowStems() {
        std::string text;
        for (int row = 0; row < manager.rowCount(); ++row) {
            text += (text.empty() ? "" : " ") + manager.rowItem(row).file_stem;
        }
        return text;
    }
    // The root is left out and each entry is its level followed by its text, so "1分类 2乙" means
    // that 乙 lies inside 分类.
    std::string treeShape() {
        std::string shape;
        for (std::size_t i = 1; i < manager.tree().size(); ++i) {
            shape += (shape.empty() ? "" : " ") + std::to_string(manager.tree()[i].level) + manager.tree()[i].text;
        }
        return shape;
    }
    ui::NativeWindow& native() { return *window.surface; }
    // The middle of a tree entry's row and of a row of the list, in window
    // coordinates.
    ui::Point onEntry(int entry) {
        // The entry is not checked against the tree. One past the end gives a point below the last
        // row, which the drag tests use. With rows 20 high, entry 2 is hit 50 pixels below the
        // pane's top.
        const ImageRect tree = window.layout().tree;
        const int r = window.treePane().rowHeight();
        return {tree.left + 40, tree.top + entry * r + r / 2};
    }
    // RowTop counts from the pane, so the pane's own place in the window is added to reach window
    // coordinates.
    ui::Point onRow(int row) {
        const ImageRect rows = window.layout().rows;
        ListRowsPane& pane = window.rowsPane();
        return {rows.left + 60, rows.top + pane.RowTop(row) + pane.RowHeight() / 2};
    }
    // A double click is sent as the platform does it: a full single click first, then the double
    // click and its release. The single click's effect, such as opening an entry, has therefore
    // happened before the double click arrives.
    void click(ui::Point p, bool twice = false) {
        ui::testhooks::sendMouse(native(), MouseAction::Move, p.x, p.y, false);
        ui::testhooks::sendMouse(native(), MouseAction::Press, p.x, p.y, true);
        ui::testhooks::sendMouse(native(), MouseAction::Release, p.x, p.y, false);
        if (twice) {
            ui::testhooks::sendMouse(native(), MouseAction::DoubleClick, p.x, p.y, true);
            ui::testhooks::sendMouse(native(), MouseAction::Release, p.x, p.y, false);
        }
    }
    void clickButton(int button) {
        const ImageRect r = window.layout().buttons[button];
        click({r.left + r.width / 2, r.top + r.height / 2});
    }
    // Reads what is on screen, not the canvas behind it. A point that cannot be read fails the
    // test and yields 0.
    std::uint32_t shown(int x, int y) {
        std::uint32_t argb = 0;
        EXPECT_TRUE(ui::testhooks::shownPixel(native(), x, y, argb));
        return argb;
    }
};

// The pixel is packed as alpha, red, green, blue from the top byte down. It is widened to int so
// that the differences in the tests can be negative.
int red(std::uint32_t c) {
    return static_cast<int>((c >> 16) & 0xFF);
}
int green(std::uint32_t c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
int blue(std::uint32_t c) {
    return static_cast<int>(c & 0xFF);
}

}  // namespace

TEST_F(ListWindowTest, StandsAtThePlaylistWindowsPlaceWithItsSplitterAndClosingHidesIt) {
    EXPECT_EQ(window.text, "WIN_LISTMAN");
    EXPECT_EQ(window.x, 100);
    EXPECT_EQ(window.y, 80);
    EXPECT_EQ(window.width, 410);
    EXPECT_EQ(window.height, 347);
    MinMaxInfo limits;
    // The message carries the address of the limits in its integer parameter, and the window
    // writes its minimum sizes there.
    window.WindowProc(kMsgGetMinMaxInfo, 0, reinterpret_cast<std::intptr_t>(&limits));
    EXPECT_EQ(limits.minTrackW, 238);
    EXPECT_EQ(limits.minTrackH, 280);

    // Dragging the splitter: 80 .. 320, and at most the width less 95.
    struct Case {
        int to;
        int windowWidth;
        int expected;
    };
    // The upper limit is the smaller of 320 and the width less 95. At 410 it is 315, so 400 ends
    // there; at 600 it would be 505, so 320 holds; at 238 it is 143, which cuts 200. The lower
    // limit turns 30 into 80.
    const Case cases[] = {{150, 410, 150}, {30, 410, 80}, {400, 410, 315}, {400, 600, 320}, {200, 238, 143}};
    for (const Case& c : cases) {
        window.SetSize(c.windowWidth, 347);
        CWindowBase::PumpMessages();
        const ImageRect bar = window.layout().splitter;
        // The bar is taken one pixel inside its edge, and that offset is kept through the move, so
        // the point of grabbing does not change the result.
        const int grabX = bar.left + 1;
        const int y = bar.top + 50;
        ui::testhooks::sendMouse(native(), MouseAction::Move, grabX, y, false);
        EXPECT_EQ(ui::testhooks::cursorShape(native()), ui::CursorShape::SizeWestEast);
        ui::testhooks::sendMouse(native(), MouseAction::Press, grabX, y, true);
        // The tree begins 4 pixels in, so bar.left - 4 is its present width and the pointer moves
        // by the difference. With the tree at 150 and 30 wanted, it goes 120 to the left. The
        // width carries over from case to case, so it is read anew each time.
        ui::testhooks::sendMouse(native(), MouseAction::Move, grabX + c.to - (bar.left - 4), y, true);
        ui::testhooks::sendMouse(native(), MouseAction::Release, grabX + c.to - (bar.left - 4), y, false);
        EXPECT_EQ(window.layout().tree.width, c.expected) << c.to << " in " << c.windowWidth;
        // The panes follow.
        EXPECT_EQ(window.treePane().width, c.expected);
        EXPECT_EQ(window.rowsPane().x, window.layout().rows.left);
        // The rows take all that is left, up to a 4 pixel margin on the right.
        EXPECT_EQ(window.rowsPane().x + window.rowsPane().width, c.windowWidth - 4);
    }
    SendWindowMessage(window.handle, kMsgClose, 0, 0);
    EXPECT_TRUE(window.Exists());
    EXPECT_FALSE(window.IsVisible());
}

TEST_F(ListWindowTest, TheTreeIndentsByLevelWithTheIconsOfCategoriesPlaylistsAndThePlayingList) {
    ListTreePane& tree = window.treePane();
    const ImageRect area = window.layout().tree;
    const int r = tree.rowHeight();
    for (int entry = 0; entry < 5; ++entry) {
        // entryAt takes a height within the pane, not within the window. Five entries fill rows 0
        // to 4, so one pixel into the sixth row is no entry.
        EXPECT_EQ(tree.entryAt(entry * r + r / 2), entry);
    }
    EXPECT_EQ(tree.entryAt(5 * r + 1), -1);
    // (x, y) of an entry's icon in window coordinates.
    const auto icon = [&](int entry, int x, int y) {
        // The icon is 15 high and centred in its row: with a row of 21 it starts 3 pixels down.
        // Its left edge depends on the entry's level alone.
        return shown(area.left + ListTreePane::iconLeft(manager.tree()[static_cast<std::size_t>(entry)].level) + x,
                     area.top + entry * r + (r - 15) / 2 + y);
    };
    // The colours are compared by the relation of their channels and not by exact values, so small
    // differences in drawing do not matter. The category's icon must be clearly more red than
    // blue.
    const std::uint32_t amber = icon(kCategory, 7, 9);
    EXPECT_GT(red(amber), blue(amber) + 60) << std::hex << amber;
    const std::uint32_t paper = icon(kSecond, 3, 8);  // one level deeper
    EXPECT_GT(blue(paper), 150) << std::hex << paper;
    EXPECT_LT(std::abs(red(paper) - blue(paper)), 30) << std::hex << paper;
    // The same spot is read on two playlists of the same level, of which only this one is playing,
    // so the green can come only from the play mark.
    const std::uint32_t playing = icon(kFirst, 10, 11);
    EXPECT_GT(green(playing), red(playing) + 60) << std::hex << playing;  // the play mark
    const std::uint32_t plain = icon(kThird, 10, 11);
    EXPECT_LT(std::abs(green(plain) - red(plain)), 30) << std::hex << plain;
    // The indent: nothing of 乙's icon where 甲's begins.
    const std::uint32_t before = icon(kSecond, -ListTreePane::kIndent + 3, 8);
    // This is one indent to the left of the spot that was bright above, where the icon would be if
    // the deeper entry were not indented. A dark pixel shows that it is.
    EXPECT_LT(blue(before), 100) << std::hex << before;
}

TEST_F(ListWindowTest, AClickOpensAnEntryAndADoubleClickPlaysIt) {
    // The index named 11111111.lpl as edited and as playing, so that entry is selected and the
    // marker's column shows from the start.
    EXPECT_EQ(manager.selected(), kFirst);
    EXPECT_EQ(rowStems(), "a b c");
    EXPECT_TRUE(window.rowsPane().columns[kColumnPlaying].visible);

    click(onEntry(kSecond));
    EXPECT_EQ(manager.editing(), "22222222.lpl");
    EXPECT_EQ(rowStems(), "d e");
    EXPECT_EQ(window.rowsPane().RowCount(), 2);
    // The marker's column shows only while the edited list plays.
    EXPECT_FALSE(window.rowsPane().columns[kColumnPlaying].visible);

    click(onEntry(kCategory), true);
    // The single click within the double click has selected the category, which leaves no list
    // being edited. The double click then plays nothing.
    EXPECT_EQ(manager.editing(), "");
    EXPECT_TRUE(calls.empty());

    click(onEntry(kSecond), true);
    // The old playback is stopped before the new list starts at its first row. The order matters,
    // since the current playlist takes over the contents of 乙.
    EXPECT_EQ(calls, (std::vector<std::string>{"stop", "play 0"}));
    EXPECT_EQ(manager.playing(), "22222222.lpl");
    EXPECT_EQ(stems(current), "d e");
    EXPECT_TRUE(window.rowsPane().columns[kColumnPlaying].visible);

    // A double click on a row plays the edited list from there.
    calls.clear();
    // Opening the list only changes what is edited; 乙 goes on playing until the double click on
    // the row. The calls hold one stop and one play, so the single click added none.
    click(onEntry(kFirst));
    click(onRow(2), true);
    EXPECT_EQ(calls, (std::vector<std::string>{"stop", "play 2"}));
    EXPECT_EQ(manager.playing(), "11111111.lpl");
}

TEST_F(ListWindowTest, ButtonsInHitOrderWithTheirHelpAndEnabling) {
    const ListManagerLayout l = window.layout();
    for (int b = 0; b < ListManagerWindow::kButtonCount; ++b) {
        const ImageRect& r = l.buttons[b];
        EXPECT_EQ(window.buttonAt(r.left + r.width / 2, r.top + r.height / 2), b);
        // Cleared for each button, so the last entry must come from this move and not from the
        // button before.
        help.clear();
        ui::testhooks::sendMouse(native(), MouseAction::Move, r.left + 3, r.top + 3, false);
        ASSERT_FALSE(help.empty()) << b;
        EXPECT_EQ(help.back(), std::make_pair(4, ListManagerWindow::kHelpItems[b]));
    }
    // This point is on no button, and help is told so with item 0 in the same area.
    ui::testhooks::sendMouse(native(), MouseAction::Move, 200, 5, false);
    EXPECT_EQ(help.back(), std::make_pair(4, 0));

    struct Case {
        int entry;
        bool deleteAndRename;
    };
    // The root can be neither deleted nor renamed. Add and remove stay enabled even on a category,
    // because what is possible there is settled by the items of their menus.
    for (const Case c : {Case{kRoot, false}, Case{kCategory, true}, Case{kFirst, true}}) {
        click(onEntry(c.entry));
        EXPECT_TRUE(window.buttonEnabled(ListManagerWindow::kButtonCreate));
        EXPECT_EQ(window.buttonEnabled(ListManagerWindow::kButtonDelete), c.deleteAndRename) << c.entry;
        EXPECT_EQ(window.buttonEnabled(ListManagerWindow::kButtonRename), c.deleteAndRename) << c.entry;
        EXPECT_TRUE(window.buttonEnabled(ListManagerWindow::kButtonAdd));
        EXPECT_TRUE(window.buttonEnabled(ListManagerWindow::kButtonRemove));
    }
    clickButton(ListManagerWindow::kButtonSwitch);
    // The whole list is compared, so selecting entries above must not have stopped, played or
    // asked anything.
    EXPECT_EQ(calls, std::vector<std::string>{"switch"});
}

TEST_F(ListWindowTest, MenusTheirEnablingAndCommands) {
    CPopupMenu& adding = window.addMenu();
    ASSERT_EQ(adding.ItemCount(), 3);
    EXPECT_EQ(adding.texts[0], "添加文件");
    EXPECT_EQ(adding.texts[1], "添加文件夹");
    EXPECT_EQ(adding.texts[2], "添加列表");
    EXPECT_TRUE(adding.IsEnabled(0));
    CPopupMenu& removing = window.deleteMenu();
    EXPECT_EQ(removing.texts[0], "删除已选择内容");
    EXPECT_EQ(removing.texts[1], "删除全部");
    EXPECT_FALSE(removing.IsEnabled(0));  // no row selected
    EXPECT_TRUE(removing.IsEnabled(1));
    click(onRow(1));
    // Fetched anew after the click, so that the enabling read belongs to the new selection.
    EXPECT_TRUE(window.deleteMenu().IsEnabled(0));
    click(onEntry(kThird));
    EXPECT_FALSE(window.deleteMenu().IsEnabled(1));  // no rows
    click(onEntry(kCategory));
    EXPECT_FALSE(window.addMenu().IsEnabled(0));  // a category takes nothing

    // The commands on 丙, each with the dialog's answer and the row it selects.
    const std::string music = folder.file("music");
    std::filesystem::create_directories(music);
    writeBytes(music + "/f.flac", "");
    const std::string playlistFile = folder.file("list.m3u");
    writeBytes(playlistFile, "/m/g.mp3\n/m/h.mp3\n");
    std::vector<std::string> titles;
    // The window's hooks are changed in place, so those set by the fixture for help and for
    // switching stay in force.
    ListManagerWindowHooks& hooks = window.hooks();
    hooks.chooseMediaFiles = [&](const std::string& title) {
        titles.push_back(title);
        return std::vector<std::string>{"/m/x.mp3", "/m/y.mp3"};
    };
    hooks.chooseFolder = [&](const std::string& title) {
        titles.push_back(title);
        return music;
    };
    hooks.choosePlaylistFile = [&](const std::string& title) {
        titles.push_back(title);
        return playlistFile;
    };
    // The category was selected last and takes nothing, so an empty playlist is opened before the
    // commands run.
    click(onEntry(kThird));
    struct Case {
        int command;
        std::string rows;
        int selected;
    };
    // Each case starts from the rows the one before it left, so their order is fixed. Adding
    // selects the first new row: g is row 3 of "x y f g h". Removing the selection takes g out,
    // and h moves up to row 3 and is selected. Removing all leaves no selection.
    const Case cases[] = {
        {ListManagerWindow::kCmdAddFiles, "x y", 0},          {ListManagerWindow::kCmdAddFolder, "x y f", 2},
        {ListManagerWindow::kCmdAddPlaylist, "x y f g h", 3}, {ListManagerWindow::kCmdRemoveSelected, "x y f h", 3},
        {ListManagerWindow::kCmdRemoveAll, "", -1},
    };
    for (const Case& c : cases) {
        // The menu's id is in the high word and the command in the low one. The removing commands
        // are sent with the add menu's id as well, so the command alone decides what is done.
        SendWindowMessage(window.handle, kMsgMenuSelection, kMenuSelectionWord,
                          (ListManagerWindow::kAddMenu << 16) | c.command);
        EXPECT_EQ(rowStems(), c.rows) << c.command;
        const std::vector<int> selected = window.rowsPane().SelectedRows();
        EXPECT_EQ(selected, c.selected >= 0 ? std::vector<int>{c.selected} : std::vector<int>{}) << c.command;
    }
    // Three titles for five commands: the two that remove rows open none of these dialogs.
    EXPECT_EQ(titles, (std::vector<std::string>{"添加媒体文件", "添加文件夹 (含其全部子文件夹) 下的所有播放节目",
                                                "添加播放列表"}));
    // Removed rows are blank items until the list is saved: its file
    // holds what the pane shows.
    click(onEntry(kFirst));
    EXPECT_EQ(readList("33333333.lpl"), "");
}

TEST_F(ListWindowTest, DeleteAndCtrlAFromTheKeyboard) {
    click(onRow(1));
    ui::testhooks::pressKey(native(), kVkDelete, 0);
    EXPECT_EQ(rowStems(), "a c");
    // Row 1 was deleted and the selection stays at that position, now on c, so pressing Delete
    // again would go on from there.
    EXPECT_EQ(window.rowsPane().SelectedRows(), std::vector<int>{1});
    ui::testhooks::pressKey(native(), 'A', kMkControl);
    EXPECT_EQ(window.rowsPane().SelectedCount(), 2);
    ui::testhooks::pressKey(native(), kVkDelete, 0);
    EXPECT_EQ(rowStems(), "");
    // In list-manager mode the playing list follows the pane.
    EXPECT_EQ(stems(current), "");
}

TEST_F(ListWindowTest, TheButtonsCreateRenameAndDeleteEntries) {
    const std::string other = folder.file("other.m3u");
    writeBytes(other, "/m/p.mp3\n/m/q.mp3\n");
    // Handed out one per click, in this order. Each new entry is selected, and the place of the
    // next one depends on that selection, so the trees expected below hold only for this sequence.
    std::vector<NewEntryChoice> choices = {
        {NewEntryChoice::kEmptyPlaylist, "我的歌单", ""},
        {NewEntryChoice::kEmptyCategory, "新分类", ""},
        {NewEntryChoice::kFromFile, "从文件", other},
    };
    std::size_t next = 0;
    window.hooks().askNewEntry = [&]() -> std::optional<NewEntryChoice> {
        // With the choices used up, the hook answers as a cancelled dialog does.
        if (next >= choices.size()) {
            return std::nullopt;
        }
        // The clock is moved on by hand so that each entry is created at a time of its own.
        clock.ms += 1;
        return choices[next++];
    };
    std::string newName;
    // The text offered for renaming is noted with each call, and the answer is read from newName
    // when the button is clicked.
    window.hooks().askNewName = [&](const std::string& currentText) -> std::optional<std::string> {
        calls.push_back("rename " + currentText);
        return newName;
    };
    clickButton(ListManagerWindow::kButtonCreate);
    EXPECT_EQ(treeShape(), "1分类 2乙 1甲 1丙 1我的歌单");
    EXPECT_EQ(manager.tree()[static_cast<std::size_t>(manager.selected())].text, "我的歌单");
    EXPECT_EQ(window.rowsPane().RowCount(), 0);
    clickButton(ListManagerWindow::kButtonCreate);  // beside the selected playlist: categories first
    EXPECT_EQ(treeShape(), "1分类 2乙 1新分类 1甲 1丙 1我的歌单");
    clickButton(ListManagerWindow::kButtonCreate);  // into the selected category
    EXPECT_EQ(treeShape(), "1分类 2乙 1新分类 2从文件 1甲 1丙 1我的歌单");
    EXPECT_EQ(rowStems(), "p q");
    clickButton(ListManagerWindow::kButtonCreate);  // cancelled
    // Seven entries and the root: the cancelled dialog added nothing.
    EXPECT_EQ(manager.tree().size(), 8u);

    newName = "";  // an empty name renames nothing
    clickButton(ListManagerWindow::kButtonRename);
    newName = "改名";
    clickButton(ListManagerWindow::kButtonRename);
    // The dialog was asked twice, both times with the old text, which shows that the empty answer
    // had changed nothing.
    EXPECT_EQ(calls, (std::vector<std::string>{"rename 从文件", "rename 从文件"}));
    EXPECT_EQ(treeShape(), "1分类 2乙 1新分类 2改名 1甲 1丙 1我的歌单");

    // A list with tracks goes only after the question.
    calls.clear();
    answer = false;
    clickButton(ListManagerWindow::kButtonDelete);
    ASSERT_EQ(calls.size(), 1u);
    // The part before the first colon is the title and the rest is the question, joined by the
    // confirm hook. A refusal leaves all eight entries.
    EXPECT_EQ(calls[0], "注意: 您确定要删除播放列表 \"改名\" 吗 ?");
    EXPECT_EQ(manager.tree().size(), 8u);
    answer = true;
    clickButton(ListManagerWindow::kButtonDelete);
    EXPECT_EQ(treeShape(), "1分类 2乙 1新分类 1甲 1丙 1我的歌单");
    EXPECT_EQ(window.rowsPane().RowCount(), 0);
}

TEST_F(ListWindowTest, ARefreshIsSyncedAndShownAtTheNextTick) {
    // The playlist window in use changes the current list.
    settings().listman = false;
    // The list being edited is also the one playing, so a song added to the current playlist
    // belongs in the rows shown, once the two are synchronised.
    current.append(song("z"));
    // A refresh only notes that work is due. The second one before a tick adds nothing, and the
    // rows stay as they were until then.
    window.refresh();
    window.refresh();
    EXPECT_EQ(rowStems(), "a b c");
    // The window reports itself as animating while the work is pending, and stops doing so once
    // the tick has done it.
    EXPECT_TRUE(window.animating());
    window.tick();
    EXPECT_EQ(rowStems(), "a b c z");
    EXPECT_EQ(window.rowsPane().RowCount(), 4);
    // Saved by the same tick's work.
    EXPECT_EQ(readList("11111111.lpl"), "a b c z");
    EXPECT_FALSE(window.animating());
}

// ---------------------------------------------------------------- drags

namespace {

// One drag event and the effect the window answered.
struct Step {
    DragPhase phase;
    ui::Point at;
    std::uint32_t keys = 0;
};

}  // namespace

// What Qt was answered for each event of a drag (an internal drag that a
// target accepts is answered with copy, all Qt offers other programs) and
// the effect the Lumisto target took.
struct DragResult {
    std::vector<std::uint32_t> answers;
    std::uint32_t taken = kDropEffectNone;
};

// Adds drags to the fixture. A real drag would wait for the mouse, so the window's runDrag hook
// plays a fixed list of events instead, and the whole drag is over when the starting call returns.
class ListWindowDrags : public ListWindowTest {
protected:
    // Starts a drag of this window with `start`; while it runs, Qt delivers
    // `steps` with the drag's own data.
    DragResult dragThrough(const std::function<bool()>& start, const std::vector<Step>& steps) {
        DragResult result;
        // The hook refers to this call's locals, so it is usable only until dragThrough returns.
        // Every drag started by the window must go through here, which installs a new one.
        window.hooks().runDrag = [&](CDragSource& drag, CWindowBase&) {
            ui::DragOffer offer;
            offer.formats = {{kRowsFormat, "rows of this drag"}};
            offer.internalFormat = kRowsFormat;
            offer.internalEffects = drag.allowed;
            // While this runs, the offer counts as a drag of this process, which is how the window
            // can tell its own rows from another program's. It returns the effect the target took.
            result.taken = ui::testhooks::duringInternalDrag(offer, [&] {
                // The file list is the one the drag source itself offers, so the window receives
                // its own data. It is dereferenced unchecked: the source must provide that format.
                const std::vector<std::pair<std::string, std::string>> data = {
                    {kRowsFormat, "rows of this drag"}, {"text/uri-list", *drag.Data("text/uri-list")}};
                for (const Step& step : steps) {
                    result.answers.push_back(ui::testhooks::sendDrag(native(), step.phase, step.at.x, step.at.y,
                                                                     step.keys, data, drag.allowed));
                }
            });
            // The window gets the effect back as it would from a real drag.
            return result.taken;
        };
        EXPECT_TRUE(start());
        return result;
    }
    // The window drags whatever is selected, so the selection is replaced by exactly these rows
    // first. All three events come at the same point with the same keys.
    DragResult dragRowsTo(const std::vector<int>& rows, ui::Point to, std::uint32_t keys = 0) {
        window.rowsPane().ClearSelection();
        for (const int row : rows) {
            window.rowsPane().SetSelected(row, true);
        }
        return dragThrough([this] { return window.dragRows(); },
                           {{DragPhase::Enter, to, keys}, {DragPhase::Move, to, keys}, {DragPhase::Drop, to, keys}});
    }
    DragResult dragEntryTo(int entry, ui::Point to) {
        return dragThrough([&] { return window.dragEntry(entry); },
                           {{DragPhase::Enter, to}, {DragPhase::Move, to}, {DragPhase::Drop, to}});
    }
    // Another program's drag over the window.
    std::uint32_t dropFromOutside(const std::vector<std::pair<std::string, std::string>>& data, ui::Point to) {
        // No internal drag is announced, so these events look like another program's. Only the
        // answer to the drop is returned.
        ui::testhooks::sendDrag(native(), DragPhase::Enter, to.x, to.y, 0, data, kDropEffectCopy | kDropEffectMove);
        return ui::testhooks::sendDrag(native(), DragPhase::Drop, to.x, to.y, 0, data,
                                       kDropEffectCopy | kDropEffectMove);
    }
};

TEST_F(ListWindowDrags, RowsMoveWithinThePaneAndACopyThereAddsNothing) {
    // 40 pixels under the middle of the last row there is no row to insert before, so the rows go
    // to the end.
    const ui::Point belowTheLast = {onRow(0).x, onRow(2).y + 40};
    const DragResult moved = dragRowsTo({0}, belowTheLast);
    EXPECT_EQ(moved.answers, (std::vector<std::uint32_t>{kDropEffectCopy, kDropEffectCopy, kDropEffectCopy}));
    EXPECT_EQ(moved.taken, kDropEffectMove);
    EXPECT_EQ(rowStems(), "b c a");
    // The selection follows the moved row to its new place, row 2.
    EXPECT_EQ(window.rowsPane().SelectedRows(), std::vector<int>{2});
    EXPECT_EQ(stems(current), "b c a");  // the playing list follows in list-manager mode
    // Rows go before the row under the pointer.
    dragRowsTo({1, 2}, onRow(0));
    // From "b c a", rows 1 and 2 are c and a. They go before b and keep their order.
    EXPECT_EQ(rowStems(), "c a b");
    // With Ctrl a drop would copy the rows into their own list: nothing.
    const DragResult copied = dragRowsTo({0}, onRow(2), kMkControl);
    // The window still accepts while the pointer enters with Ctrl held. It refuses only when the
    // rows are dropped.
    EXPECT_EQ(copied.answers.front(), kDropEffectCopy);
    EXPECT_EQ(copied.answers.back(), kDropEffectNone);
    EXPECT_EQ(copied.taken, kDropEffectNone);
    EXPECT_EQ(rowStems(), "c a b");
    // The moves are written to the list's file by the tick, so the file is read only after it.
    window.tick();
    EXPECT_EQ(readList("11111111.lpl"), "c a b");
}

TEST_F(ListWindowDrags, RowsDroppedOnAnotherPlaylistAreCopiedThere) {
    struct Case {
        const char* name;
        int entry;
        std::uint32_t effect;
        std::string third;
    };
    // Only the first drop changes the file, and the other cases must leave its "a c" alone. Entry
    // 7 lies below the five rows of the tree.
    const Case cases[] = {
        {"another playlist", kThird, kDropEffectCopy, "a c"},
        {"the list they come from", kFirst, kDropEffectNone, "a c"},
        {"a category", kCategory, kDropEffectNone, "a c"},
        {"below the tree", 7, kDropEffectNone, "a c"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dragRowsTo({0, 2}, onEntry(c.entry)).taken, c.effect) << c.name;
        EXPECT_EQ(readList("33333333.lpl"), c.third) << c.name;
        EXPECT_EQ(rowStems(), "a b c") << c.name;  // the rows stay
    }
}

TEST_F(ListWindowDrags, EntriesMoveOnlyOutsideTheirSubtree) {
    // Dropped on a category, the entry goes inside it as the last child, one level deeper. The
    // effect is copy even though the entry moves.
    EXPECT_EQ(dragEntryTo(kThird, onEntry(kCategory)).taken, kDropEffectCopy);
    EXPECT_EQ(treeShape(), "1分类 2乙 2丙 1甲");
    // 分类 onto its own child: nothing moves.
    EXPECT_EQ(dragEntryTo(kCategory, onEntry(kSecond)).taken, kDropEffectNone);
    EXPECT_EQ(treeShape(), "1分类 2乙 2丙 1甲");
    // Onto a playlist: after it, at its level.
    EXPECT_EQ(dragEntryTo(2, onEntry(4)).taken, kDropEffectCopy);
    // The tree was 分类, 乙, 丙, 甲 at 1 to 4, so this moved 乙 behind 甲 and from level 2 to level 1.
    // Plain numbers are used because the named positions no longer fit.
    EXPECT_EQ(treeShape(), "1分类 2丙 1甲 1乙");
    // The selection stays on its entry.
    EXPECT_EQ(manager.tree()[static_cast<std::size_t>(manager.selected())].text, "甲");
    // A new index is loaded from the disk, so the changed order must have been saved by the drop
    // itself, without a tick.
    ListIndex saved;
    saved.load();
    EXPECT_EQ(saved.entries()[4].text, "乙");
}

TEST_F(ListWindowDrags, FilesFromOtherProgramsJoinAnOpenPlaylistOnly) {
    // Lines end in CR LF and the paths are percent-encoded: %20 is a space, and %E6%AD%8C are the
    // three UTF-8 bytes of 歌. The http line names no local file and is left out.
    const std::string uris = "file:///m/with%20space.flac\r\nfile:///m/%E6%AD%8C.flac\r\nhttp://x/y.mp3\r\n";
    EXPECT_EQ(dropFromOutside({{"text/uri-list", uris}}, onRow(1)), kDropEffectCopy);
    // The drop was on row 1, but files from outside go to the end of the list, and the first of
    // them is selected.
    EXPECT_EQ(rowStems(), "a b c with space 歌");
    EXPECT_EQ(window.rowsPane().SelectedRows(), std::vector<int>{3});
    // Another Lumisto's rows carry no files of theirs here.
    EXPECT_EQ(dropFromOutside({{kRowsFormat, "rows of another drag"}}, onRow(1)), kDropEffectNone);
    // This process's drag that this window did not start is no rows of it.
    ui::DragOffer offer;
    offer.formats = {{kRowsFormat, "someone else's"}};
    offer.internalFormat = kRowsFormat;
    // The same file list was taken a moment ago from outside. Here it is refused, because the
    // process has a drag running that this window did not start.
    ui::testhooks::duringInternalDrag(offer, [&] {
        EXPECT_EQ(dropFromOutside({{kRowsFormat, "someone else's"}, {"text/uri-list", uris}}, onRow(1)),
                  kDropEffectNone);
    });
    // A category takes no files.
    click(onEntry(kCategory));
    EXPECT_EQ(dropFromOutside({{"text/uri-list", uris}}, onRow(0)), kDropEffectNone);
    // With a category open, the tree takes no files either, not even on the row of a playlist, and
    // that list's file stays empty.
    EXPECT_EQ(dropFromOutside({{"text/uri-list", uris}}, onEntry(kThird)), kDropEffectNone);
    EXPECT_EQ(readList("33333333.lpl"), "");
}
