// The playlist window on the offscreen platform: its place and limits, the
// menus and buttons, drops of raw uri-list bytes, keys from the keyboard,
// long additions under the busy indicator, and what it paints.
#include "ui/playlist/playlist_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/settings.h"
#include "platform/gui/test_hooks.h"
#include "platform/gui/text_rasterizer.h"
#include "player/cover_set.h"
#include "player/player_controller.h"
#include "support/fake_playback_graph.h"
#include "support/offscreen_application.h"
#include "support/test_support.h"
#include "toolkit/builtin_images.h"
#include "toolkit/busy_indicator.h"
#include "toolkit/text.h"

namespace {

using ui::testhooks::MouseAction;

// The bytes of a path as a file URI: everything but unreserved ASCII escaped.
std::string fileUri(const std::string& path, const std::string& host = "") {
    // Uppercase hex digits, indexed by one half of a byte at a time.
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file://" + host;
    // Reading the bytes as unsigned char keeps those from 0x80 up positive, so the shift below
    // gives a table index from 0 to 15. With a signed char they would index before the table.
    for (const unsigned char c : path) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '.' ||
            c == '-' || c == '_') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            // High half first: a space, 0x20, becomes %20, and the byte 0xC4 gives 12 and 4, so
            // %C4.
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

// Joins a real view, controller and window to a fake clock and graph. The controller's calls move
// the view, while help requests and lookups are only recorded in the vectors below, so a test acts
// through window input and then compares what was recorded.
class PlaylistWindowTest : public ::testing::Test {
protected:
    PlaylistWindowTest() : controller(graph, clock), window(view) {}

    void SetUp() override {
        offscreenWindows();
        // The settings are shared by the whole process, so they go back to their defaults before
        // each test; otherwise one test's changes would reach the next.
        settings() = Settings{};
        settings().toolTips = true;
        controller.setPlaylist(&view);
        PlayerViews views;
        views.playingMoved = [this](int position) { view.makeCurrent(position); };
        views.selectRow = [this](int position) { view.selectRow(position); };
        controller.setViews(views);
        connectToController(view, controller);
        PlaylistWindowHooks hooks;
        hooks.showHelp = [this](int area, int item) { help.emplace_back(area, item); };
        hooks.lookUp = [this](const MediaItem& item) { lookedUp.push_back(item.path); };
        hooks.lookupBusy = [this] { return busyLookup; };
        window.setHooks(std::move(hooks));
        // The main window's place must be set before create, because the playlist window takes its
        // own starting position from it.
        main.x = 100;
        main.y = 400;
        ASSERT_TRUE(window.create(nullptr, &main, true));
        // Handles the messages queued by the creation, so that a test starts from a settled
        // window.
        CWindowBase::PumpMessages();
    }
    void TearDown() override {
        // The progress callback is not part of the fixture and would outlive the test that
        // installed it, so it is removed here for every test.
        setAddProgress(nullptr);
        // The platform window goes while the view and the hooks' targets still exist; the pump
        // then handles what its destruction queued.
        window.DestroyPlatformWindow();
        CWindowBase::PumpMessages();
    }

    // Numbering starts at 0 on each call, so two calls without a clear between them give rows with
    // equal paths. With n at 0 nothing is appended.
    void add(int n) {
        for (int i = 0; i < n; ++i) {
            MediaItem item;
            item.path = "/m/" + std::to_string(i) + ".mp3";
            deriveNames(item);
            view.append(item);
            // One minute, in units of 100 ns: 60 x 10,000,000.
            graph.durations[item.path] = 600000000;
        }
        window.flush();
    }
    ui::NativeWindow& native() { return *window.surface; }
    // A point of the list area in window coordinates.
    ui::Point inList(int x, int y) const {
        // The layout is asked for on each call, so the point stays right after a resize.
        const PlaylistLayout l = window.layout();
        return {l.list.left + x, l.list.top + y};
    }
    void clickButton(int button) {
        const ImageRect r = window.layout().buttons[button];
        const int cx = r.left + r.width / 2;
        const int cy = r.top + r.height / 2;
        // The pointer moves onto the button before the press, as a real one would. That move can
        // add a help entry too, so compare `help` before clicking.
        ui::testhooks::sendMouse(native(), MouseAction::Move, cx, cy, false);
        ui::testhooks::sendMouse(native(), MouseAction::Press, cx, cy, true);
        ui::testhooks::sendMouse(native(), MouseAction::Release, cx, cy, false);
    }
    std::uint32_t shown(int x, int y) {
        std::uint32_t argb = 0;
        // A failed read fails the test but does not stop it; the caller then gets 0.
        EXPECT_TRUE(ui::testhooks::shownPixel(native(), x, y, argb));
        return argb;
    }

    // The order of these members matters: the controller is built from the graph and the clock,
    // and the window from the view, so each must be declared after what it uses. Destruction runs
    // the other way round.
    FakeClock clock;
    FakeGraph graph;
    PlaylistView view;
    PlayerController controller;
    PlaylistWindow window;
    CWindowBase main;
    std::vector<std::pair<int, int>> help;
    std::vector<std::string> lookedUp;
    bool busyLookup = false;
};

TEST_F(PlaylistWindowTest, StandsBesideTheMainWindowAndClosingHidesIt) {
    EXPECT_EQ(window.text, "WIN_PLAYLIST");
    // With the main window at 100, 400 this is 509, and the top below is 121.
    EXPECT_EQ(window.x, 100 + 409);
    EXPECT_EQ(window.y, 400 - 279);
    EXPECT_EQ(window.width, 238);
    EXPECT_EQ(window.height, 347);
    MinMaxInfo limits;
    // The message carries the address of `limits`, which the window procedure fills in before
    // returning.
    window.WindowProc(kMsgGetMinMaxInfo, 0, reinterpret_cast<std::intptr_t>(&limits));
    EXPECT_EQ(limits.minTrackW, 238);
    EXPECT_EQ(limits.minTrackH, 105);
    EXPECT_EQ(limits.maxTrackW, 640);
    EXPECT_EQ(view.listWidth(), window.layout().list.width);
    // Resized, the list and its scroll bar follow.
    window.SetSize(400, 200);
    CWindowBase::PumpMessages();
    EXPECT_EQ(view.listWidth(), window.layout().list.width);
    EXPECT_EQ(view.listHeight(), 200 - 48);
    EXPECT_EQ(window.listArea().width, view.listWidth());
    SendWindowMessage(window.handle, kMsgClose, 0, 0);
    // Closing only hides: the platform window must survive it.
    EXPECT_TRUE(window.Exists());
    EXPECT_FALSE(window.IsVisible());
}

TEST_F(PlaylistWindowTest, MenusAndTheirEnabling) {
    CPopupMenu& adding = window.addMenu();
    ASSERT_EQ(adding.ItemCount(), 3);
    EXPECT_EQ(adding.texts[0], "添加文件");
    EXPECT_EQ(adding.texts[1], "添加文件夹");
    EXPECT_EQ(adding.texts[2], "添加列表");
    struct Case {
        const char* name;
        int items;
        bool marked;
        bool removeMarked;
        bool removeAll;
    };
    for (const Case& c : {Case{"an empty list", 0, false, false, false}, Case{"nothing marked", 3, false, false, true},
                          Case{"something marked", 3, true, true, true}}) {
        SCOPED_TRACE(c.name);
        // Each case starts from no rows, so neither rows nor marks carry over from the one before.
        view.clear();
        add(c.items);
        if (c.marked) {
            view.markOnly(1);
        }
        // Fetched again for each case, after the rows and marks are in place, since the enabling
        // depends on them.
        CPopupMenu& removing = window.deleteMenu();
        EXPECT_EQ(removing.texts[0], "删除已选择内容");
        EXPECT_EQ(removing.texts[1], "删除全部");
        EXPECT_EQ(removing.IsEnabled(0), c.removeMarked);
        EXPECT_EQ(removing.IsEnabled(1), c.removeAll);
    }
    // The menu's choice arrives as the selection message.
    SendWindowMessage(window.handle, kMsgMenuSelection, kMenuSelectionWord,
                      (PlaylistWindow::kDeleteMenu << 16) | PlaylistWindow::kCmdRemoveAll);
    // The last case left three rows, so 0 proves the removal. The message held the menu in its
    // upper 16 bits and the command in the lower ones.
    EXPECT_EQ(view.count(), 0);
}

TEST_F(PlaylistWindowTest, ButtonsShowTheirHelpAndLookUpTheCurrentItem) {
    add(3);
    for (int b = 0; b < PlaylistWindow::kButtonCount; ++b) {
        const ImageRect r = window.layout().buttons[b];
        ui::testhooks::sendMouse(native(), MouseAction::Move, r.left + 3, r.top + 3, false);
    }
    // Help area 3 throughout, with one entry for each button in index order; the item numbers do
    // not follow that order.
    const std::vector<std::pair<int, int>> expected{{3, 2}, {3, 3}, {3, 1}, {3, 5}};
    EXPECT_EQ(help, expected);
    // Nothing current: nothing to look up.
    clickButton(PlaylistWindow::kButtonLookup);
    EXPECT_TRUE(lookedUp.empty());
    view.makeCurrent(1);
    // A click during a running lookup is dropped, not kept for later: after the next click the
    // list holds one path, not two.
    busyLookup = true;
    clickButton(PlaylistWindow::kButtonLookup);
    EXPECT_TRUE(lookedUp.empty());
    busyLookup = false;
    clickButton(PlaylistWindow::kButtonLookup);
    EXPECT_EQ(lookedUp, std::vector<std::string>{"/m/1.mp3"});
}

TEST_F(PlaylistWindowTest, DroppedUriListsKeepTheirBytesAndReportCopy) {
    TempFolder folder;
    const std::string base = folder.path().string() + "/";
    // The third name is not valid UTF-8, as 0xC4 needs a continuation byte after it and 0xE3 is
    // none. It passes only if paths are carried as plain bytes.
    const std::vector<std::string> paths = {base + "b c.flac", base + "晴天.flac", base + "\xC4\xE3\xBA\xC3.flac"};
    for (const std::string& path : paths) {
        writeBytes(path, "x");
    }
    add(2);
    // Three of the six lines count: the localhost URI and the two without a host. The comment
    // line, the http address and the file on another host must be skipped.
    const std::string list = "# from a file manager\r\n" + fileUri(paths[0], "localhost") + "\r\n" + fileUri(paths[1]) +
                             "\r\nhttp://localhost/a.flac\r\nfile://elsewhere" + paths[0] + "\r\n" + fileUri(paths[2]) +
                             "\r\n";
    const ui::Point p = inList(50, 100);
    EXPECT_EQ(ui::testhooks::dropUriList(native(), list, p.x, p.y), ui::testhooks::DropAction::Copy);
    ASSERT_EQ(view.count(), 5);
    for (int i = 0; i < 3; ++i) {
        // The two rows already there keep positions 0 and 1, so the dropped ones follow from 2 in
        // the order of the list.
        EXPECT_EQ(view.itemAt(2 + i).path, paths[static_cast<std::size_t>(i)]);
    }
    // Only the first added row is marked, not all three.
    EXPECT_EQ(view.firstMarked(), 2);
    EXPECT_EQ(view.lastMarked(), 2);
    EXPECT_EQ(view.currentPosition(), 2);  // current, without playing
    EXPECT_TRUE(graph.opened.empty());
    EXPECT_FALSE(IsBusy());
}

TEST_F(PlaylistWindowTest, KeysFromTheKeyboard) {
    add(5);
    ui::testhooks::pressKey(native(), 'A', kMkControl);
    EXPECT_EQ(view.firstMarked(), 0);
    EXPECT_EQ(view.lastMarked(), 4);
    ui::testhooks::pressKey(native(), kVkEscape, 0);
    EXPECT_FALSE(view.anyMarked());
    ui::testhooks::pressKey(native(), 'A', 0);  // a plain A does nothing
    EXPECT_FALSE(view.anyMarked());
    view.markOnly(3);
    // Only the marked row goes, so five rows become four.
    ui::testhooks::pressKey(native(), kVkDelete, 0);
    EXPECT_EQ(view.count(), 4);
}

TEST_F(PlaylistWindowTest, HundredThousandDroppedFilesAddUnderTheBusyIndicator) {
    // Static so that the lambda below can use them without capturing anything.
    static bool busyWhileAdding = true;
    static int calls = 0;
    // Static initialisers run only once in a process, so a repeated run of this test needs the
    // values set again.
    busyWhileAdding = true;
    calls = 0;
    setAddProgress([] {
        // Once false it stays false, so a single call outside the busy state is enough to fail the
        // test.
        busyWhileAdding = busyWhileAdding && IsBusy();
        ++calls;
        BusyProgress();
    });
    std::string list;
    for (int i = 0; i < 100000; ++i) {
        list += "file:///nowhere/" + std::to_string(i) + ".mp3\r\n";
    }
    const ui::Point p = inList(50, 50);
    ui::testhooks::dropUriList(native(), list, p.x, p.y);
    EXPECT_EQ(view.count(), 100000);
    // One progress call for each added file.
    EXPECT_EQ(calls, 100000);
    EXPECT_TRUE(busyWhileAdding);
    EXPECT_FALSE(IsBusy());
    EXPECT_EQ(view.firstMarked(), 0);
    EXPECT_EQ(view.lastMarked(), 0);
}

TEST_F(PlaylistWindowTest, PaintsTheCurrentRowWithItsCover) {
    add(4);
    // The covers are shared as well, so old ones are cleared before the single green one is put
    // in.
    clearCovers();
    coverAt(0).CreateImage(384, 384, false);
    coverAt(0).Fill(0xFF20C040);
    coverSet().touch();
    view.makeCurrent(0);
    view.markOnly(2);
    for (int i = 0; i < 20; ++i) {
        window.tick();  // the zoom ends
    }
    EXPECT_EQ(view.cover_zoom, 0);
    // A point 24 pixels into the cover both ways, well clear of its edges.
    const ui::Point cover = inList(12 + 24, 3 + 24);
    const std::uint32_t c = shown(cover.x, cover.y);
    // The fill has green 0xC0 and red 0x20; both limits leave a margin of 0x20 for scaling and
    // blending.
    EXPECT_GT((c >> 8) & 0xFF, 0xA0u);  // green
    EXPECT_LT((c >> 16) & 0xFF, 0x40u);
    // A marked row is lit by the back-light colour, an unmarked one is not.
    const std::uint32_t marked = shown(inList(150, view.rowTop(2) + 2).x, inList(150, view.rowTop(2) + 2).y);
    const std::uint32_t plain = shown(inList(150, view.rowTop(3) + 2).x, inList(150, view.rowTop(3) + 2).y);
    EXPECT_GT(marked & 0xFF, (plain & 0xFF) + 0x20);
    // The picture is saved only when the variable is set, and the result of saving does not affect
    // the test.
    if (const char* dir = std::getenv("LUMISTO_SCREENSHOT_DIR")) {
        ui::testhooks::saveShown(native(), std::string(dir) + "/playlist_window_offscreen.png");
    }
}

}  // namespace
