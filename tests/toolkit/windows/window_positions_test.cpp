/*
 * Checks how window rectangles are written to disk, read back and repaired. The fixture points the
 * data folder at a temporary one, and a window's text names its file there. Loading changes only
 * the fields the file gives validly and answers whether the window should be shown. Mending is a
 * separate step on a plain rectangle, which brings it within size limits and back onto a screen.
 * The compact and normal rectangles of the list manager go to a file of their own.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/data_folders.h"
#include "platform/xml_document.h"
#include "support/test_support.h"
#include "toolkit/window_base.h"
#include "toolkit/windows/window_positions.h"

namespace {

struct PositionFixture : ::testing::Test {
    TempFolder folder;
    CWindowBase window;
    void SetUp() override {
        DataFolders folders;
        folders.dataFolder = folder.path().string() + "/";
        initDataFolders(folders);
        window.text = "WIN_PLAYLIST";
        window.x = 10;
        window.y = 20;
        window.width = 410;
        window.height = 300;
    }
    // The data folders are global state, so they are reset before the temporary folder goes away
    // and the next test starts.
    void TearDown() override { initDataFolders(DataFolders{}); }
    void writeFile(const std::string& bytes) { writeBytes(folder.file("WIN_PLAYLIST.lwp"), bytes); }
};

TEST_F(PositionFixture, SavedRectangleAndShownFlagComeBack) {
    // A hidden window at a negative x covers two values that are easily lost on the way through
    // text.
    window.shown = false;
    window.x = -5;
    ASSERT_TRUE(SaveWindowPosition(window));
    XmlDocument document;
    ASSERT_TRUE(document.load(folder.file("WIN_PLAYLIST.lwp")));
    EXPECT_EQ(document.root().name(), "lumisto_window_position");
    EXPECT_EQ(document.root().attribute("show").value_or(""), "0");
    EXPECT_EQ(document.root().attribute("x").value_or(""), "-5");

    CWindowBase other;
    other.text = "WIN_PLAYLIST";
    EXPECT_FALSE(LoadWindowPosition(other));  // "show" = 0 starts hidden
    EXPECT_EQ(other.x, -5);
    EXPECT_EQ(other.y, 20);
    EXPECT_EQ(other.width, 410);
    EXPECT_EQ(other.height, 300);
    // Saving again replaces the old file, so the new flag is what comes back.
    window.shown = true;
    SaveWindowPosition(window);
    EXPECT_TRUE(LoadWindowPosition(other));
}

// Attributes are read in the order show, x, y, w, h. An absent one is skipped, while a malformed
// one ends the reading and keeps what was read so far: x="70" y="abc" w="5" h="6" sets x to 70 and
// leaves y, width and height alone. Where no valid "show" was read, the answer is true.
TEST_F(PositionFixture, DamagedFilesLeaveWhatTheyCannotSay) {
    struct Case {
        const char* name;
        const char* bytes;  // null: no file
        bool show;
        int x, y, w, h;
    };
    const Case cases[] = {
        {"missing", nullptr, true, 10, 20, 410, 300},
        {"empty", "", true, 10, 20, 410, 300},
        {"not XML", "x=1 y=2", true, 10, 20, 410, 300},
        {"another root", "<lumisto x=\"1\" y=\"2\"/>", true, 10, 20, 410, 300},
        {"only x and y keep the size", "<lumisto_window_position x=\"70\" y=\"80\"/>", true, 70, 80, 410, 300},
        {"a word ends the reading", "<lumisto_window_position x=\"70\" y=\"abc\" w=\"5\" h=\"6\"/>", true, 70, 20, 410,
         300},
        {"no exponents", "<lumisto_window_position show=\"0\" x=\"1e3\" y=\"80\"/>", false, 10, 20, 410, 300},
        {"out of range", "<lumisto_window_position x=\"99999999999\"/>", true, 10, 20, 410, 300},
        {"a bad show ends it", "<lumisto_window_position show=\"yes\" x=\"70\"/>", true, 10, 20, 410, 300},
        {"sizes read as they are", "<lumisto_window_position w=\"0\" h=\"-3\"/>", true, 10, 20, 0, -3},
    };
    for (const Case& c : cases) {
        // Each case needs a clean start; otherwise the file of the case before would still be read
        // by one that writes none. Removing a file that is not there is no error.
        std::filesystem::remove(folder.file("WIN_PLAYLIST.lwp"));
        if (c.bytes != nullptr) {
            writeFile(c.bytes);
        }
        CWindowBase w;
        w.text = "WIN_PLAYLIST";
        w.x = 10;
        w.y = 20;
        w.width = 410;
        w.height = 300;
        EXPECT_EQ(LoadWindowPosition(w), c.show) << c.name;
        EXPECT_EQ(w.x, c.x) << c.name;
        EXPECT_EQ(w.y, c.y) << c.name;
        EXPECT_EQ(w.width, c.w) << c.name;
        EXPECT_EQ(w.height, c.h) << c.name;
    }
    // Without a text there is no file name, and loading answers false, unlike a named window whose
    // file is missing.
    CWindowBase nameless;
    EXPECT_FALSE(LoadWindowPosition(nameless));
    EXPECT_FALSE(SaveWindowPosition(nameless));
}

TEST_F(PositionFixture, SavedRectanglesAreMendedBeforeUse) {
    const std::vector<ui::Rect> screens{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    const ui::Rect defaults{651, 556, 410, 68};
    // In order: smallest width and height, then largest width and height, where 0 means no upper
    // limit. Equal height limits of 68 fix the height, which is why a saved 300 becomes 68.
    const PlacementLimits limits{320, 68, 0, 68};
    struct Case {
        const char* name;
        ui::Rect saved;
        ui::Rect expected;
    };
    // A rectangle counts as lost only when no part of it is on a screen: x = -400 with a width of
    // 500 still shows 100 pixels and stays. The two screens end at 1920 + 1280 = 3200, so x = 3500
    // takes the default corner but keeps its own width.
    const Case cases[] = {
        {"on a screen stays", {100, 100, 500, 68}, {100, 100, 500, 68}},
        {"partly on a screen stays", {-400, 100, 500, 68}, {-400, 100, 500, 68}},
        {"on the second screen stays", {2500, 900, 500, 68}, {2500, 900, 500, 68}},
        {"a monitor that is gone", {3500, 100, 500, 68}, {651, 556, 500, 68}},
        {"no width takes the smallest", {100, 100, 0, 68}, {100, 100, 320, 68}},
        {"the height is fixed", {100, 100, 500, 300}, {100, 100, 500, 68}},
    };
    for (const Case& c : cases) {
        // Mending works in place, so each case hands over a copy.
        ui::Rect r = c.saved;
        MendSavedRect(r, defaults, limits, screens);
        EXPECT_EQ(r.x, c.expected.x) << c.name;
        EXPECT_EQ(r.y, c.expected.y) << c.name;
        EXPECT_EQ(r.w, c.expected.w) << c.name;
        EXPECT_EQ(r.h, c.expected.h) << c.name;
    }
}

// Defaults come from the screen's size: on a 640 x 480 screen the main
// window's is (-4, 256), four pixels past the left edge.
TEST_F(PositionFixture, DefaultPlacesStandInTheWorkArea) {
    const std::vector<ui::Rect> screens{{0, 0, 640, 480}};
    const ui::Rect work{0, 24, 640, 456};  // below a 24-pixel panel
    const PlacementLimits limits{1, 1, 0, 0};
    struct Case {
        const char* name;
        ui::Rect defaults;
        ui::Rect saved;  // the default's place when no file was read
        ui::Rect expected;
    };
    // Only a default place is fitted into the work area. With a width of 238 the rightmost x is
    // 640 - 238 = 402, and y rises from -23 to the area's top at 24. An oversized rectangle keeps
    // its size and gets the area's corner. A saved place that differs from the default and still
    // touches a screen is left as it is, even at x = -100.
    const Case cases[] = {
        {"past the left edge", {-4, 256, 410, 68}, {-4, 256, 410, 68}, {0, 256, 410, 68}},
        {"past the right and top edges", {406, -23, 238, 347}, {406, -23, 238, 347}, {402, 24, 238, 347}},
        {"larger than the area keeps its corner in it", {-50, 0, 700, 500}, {-50, 0, 700, 500}, {0, 24, 700, 500}},
        {"a place on a gone monitor falls back and fits", {-4, 256, 410, 68}, {3000, 100, 410, 68}, {0, 256, 410, 68}},
        {"a place the user chose stays", {-4, 256, 410, 68}, {-100, 300, 410, 68}, {-100, 300, 410, 68}},
    };
    for (const Case& c : cases) {
        ui::Rect r = c.saved;
        MendSavedRect(r, c.defaults, limits, screens, work);
        EXPECT_EQ(r.x, c.expected.x) << c.name;
        EXPECT_EQ(r.y, c.expected.y) << c.name;
        EXPECT_EQ(r.w, c.expected.w) << c.name;
        EXPECT_EQ(r.h, c.expected.h) << c.name;
    }
}

TEST_F(PositionFixture, ModeRectanglesOfTheListManager) {
    window.text = "WIN_LISTMAN";
    const ui::Rect compact{5, 6, 200, 150};
    const ui::Rect normal{300, 200, 600, 400};
    ASSERT_TRUE(SaveModeRects(window, compact, normal));
    // Starts from zeros, so the numbers checked below can only have come from the file.
    ui::Rect a{}, b{};
    EXPECT_TRUE(LoadModeRects(window, a, b));
    EXPECT_EQ(a.x, 5);
    EXPECT_EQ(a.h, 150);
    EXPECT_EQ(b.x, 300);
    EXPECT_EQ(b.w, 600);
    // Only the attributes present are read.
    writeBytes(folder.file("WIN_LISTMAN.wp2"), "<lumisto_window_position norm_w=\"700\"/>");
    // The same two rectangles are passed again on purpose: what the file leaves out must keep its
    // earlier value, so only the normal width changes, from 600 to 700.
    EXPECT_TRUE(LoadModeRects(window, a, b));
    EXPECT_EQ(a.x, 5);
    EXPECT_EQ(b.w, 700);
    EXPECT_EQ(b.x, 300);
}

TEST_F(PositionFixture, UnwritableFolderFailsQuietly) {
    // An ordinary file in the place of the folder makes every path below it impossible. This fails
    // for any user, while a write-protected folder would not stop an administrator.
    writeBytes(folder.file("plain_file"), "x");
    DataFolders folders;
    folders.dataFolder = folder.file("plain_file") + "/";
    initDataFolders(folders);
    EXPECT_FALSE(SaveWindowPosition(window));
    EXPECT_FALSE(SaveModeRects(window, {}, {}));
    EXPECT_TRUE(LoadWindowPosition(window));  // nothing there: the defaults stand
}

}  // namespace
