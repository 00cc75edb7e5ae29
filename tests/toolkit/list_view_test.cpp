/*
 * Drives a list control with simulated mouse and key input and checks its sorting, column
 * resizing, selection, scrolling and drawing, along with the text comparison CompareNatural.
 * TextList supplies the rows, applies the order the list asks for and logs the callbacks. The
 * fixture puts that list in a popup window and sends pointer input to the popup's native window,
 * so create() has to run before press, move, release or click. Rows changed directly in the test
 * data take effect through RowsChanged().
 */
#include "toolkit/list_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "toolkit/windows/fake_window_system.h"

namespace {

// A list of text rows that reorders itself as the list sorts and writes
// down what it was told.
struct TextList : CListView {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> events;
    bool dragRuns = true;

    int RowCount() const override { return static_cast<int>(rows.size()); }
    std::string CellText(int row, int column) const override {
        return rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    }
    // std::stoll throws on text that is not a number, so a column sorted by value needs numeric
    // text in each row.
    std::int64_t CellNumber(int row, int column) const override { return std::stoll(CellText(row, column)); }
    // Position i of `order` names the old row that moves to i: sorting Track 10, track 9, track 9,
    // Alpha upwards gives {3, 1, 2, 0}. The rows are gathered in a second vector because
    // overwriting in place would lose rows still to be read.
    void ApplyRowOrder(const std::vector<int>& order) override {
        std::vector<std::vector<std::string>> sorted;
        for (const int old : order) {
            sorted.push_back(rows[static_cast<std::size_t>(old)]);
        }
        rows = std::move(sorted);
    }
    void OnHeaderClick(int column) override { events.push_back("header " + std::to_string(column)); }
    void OnCellClick(int column, int row) override {
        events.push_back("cell " + std::to_string(column) + "," + std::to_string(row));
    }
    bool OnBeginDrag() override {
        events.push_back("drag");
        return dragRuns;
    }
    std::string column(std::size_t index) const {
        std::string joined;
        for (const auto& row : rows) {
            joined += (joined.empty() ? "" : " ") + row[index];
        }
        return joined;
    }
};

// A top-level window holding the list at its top-left corner; input goes in
// through the fake native window as the window system would deliver it.
struct ListViewTest : ::testing::Test {
    // Members are destroyed in reverse order, so the list goes before its parent window and the
    // fake window system outlives both.
    ScopedFakeWindowSystem fake;
    CWindowBase root;
    TextList list;
    FakeNativeWindow* native = nullptr;

    void SetUp() override { ToolkitStartup(); }
    // Columns 0 fixed (30), 1 and 2 resizable (100 each); `rowCount` rows.
    void create(int rowCount, int listHeight) {
        root.SetRect(0, 0, 600, 500);
        ASSERT_TRUE(root.CreatePopup(nullptr, nullptr));
        root.ResizeCanvas();
        root.Show();
        native = &fake.last();
        // Equal width and limits make a column fixed. An edge is the column's last pixel, so the
        // three edges start at 29, 129 and 229.
        list.AddColumn("#", 30, 30, 30, CellAlign::Right, true);
        list.AddColumn("title", 100, 20, 300);
        list.AddColumn("artist", 100, 20, 300);
        for (int i = 0; i < rowCount; ++i) {
            list.rows.push_back({std::to_string(rowCount - i), "t" + std::to_string(i), "a"});
        }
        ASSERT_TRUE(list.CreateList(&root, 0, 0, 400, listHeight));
        list.RowsChanged();
    }
    void press(int px, int py, std::uint32_t keys = 0) {
        native->events.nativeMouseButton(ui::MouseButton::Left, true, false, px, py, keys | kMkLButton);
    }
    void move(int px, int py, bool held = true) { native->events.nativeMouseMove(px, py, held ? kMkLButton : 0); }
    void release(int px, int py) { native->events.nativeMouseButton(ui::MouseButton::Left, false, false, px, py, 0); }
    void click(int px, int py, std::uint32_t keys = 0) {
        press(px, py, keys);
        release(px, py);
    }
    // The window y of a row's middle.
    int rowY(int row) const { return list.RowTop(row) + list.RowHeight() / 2; }
};

}  // namespace

TEST(CompareNatural, CaseDigitsAndBytes) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    // Runs of digits compare by value, so 2 sorts before 10 and 007 equals 7, leaving "b" against
    // "a" to decide. Letter case is ignored, a prefix sorts before the longer text, and single
    // bytes that are not valid UTF-8 still have an order.
    const Case cases[] = {
        {"track 2", "track 10", -1},
        {"Track 10", "track 9", 1},
        {"abc", "ABD", -1},
        {"Abc", "aBC", 0},
        {"x01", "x1", 0},
        {"x007b", "x7a", 1},
        {"", "a", -1},
        {"a", "", 1},
        {"a1", "b", -1},
        {"9", "a", -1},
        {"晴天", "晴", 1},
        {"\xE6", "\xE5", 1},
    };
    for (const Case& c : cases) {
        const int result = CompareNatural(c.a, c.b);
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
    }
}

TEST_F(ListViewTest, APressOnAHeaderEdgeResizesAResizableColumnAndSortsAFixedOne) {
    create(5, 200);
    const int firstEdge = list.columns[0].Edge();   // 29, fixed
    const int secondEdge = list.columns[1].Edge();  // 129, resizable
    struct Case {
        const char* name;
        int x;
        int resized;
        int sorted;
    };
    // Column 1 is grabbed from x = 125 to 132, though 130 to 132 already lie in column 2's cell;
    // 124 is an ordinary press on column 1. A fixed column's edge counts as its header.
    const Case cases[] = {
        {"on a resizable edge", secondEdge, 1, -1},
        {"four left of it", secondEdge - 4, 1, -1},
        {"three right of it, in the next cell", secondEdge + 3, 1, -1},
        {"five left of it: its cell", secondEdge - 5, -1, 1},
        {"on a fixed column's edge", firstEdge, -1, 0},
    };
    for (const Case& c : cases) {
        // Without this reset, a header sorted by an earlier case could toggle to descending
        // instead of showing 1.
        for (ListColumn& column : list.columns) {
            column.sort = 0;
        }
        list.events.clear();
        press(c.x, 5);
        // Checked before the release, because sorting and resizing both start on the press.
        EXPECT_EQ(list.ResizingColumn(), c.resized) << c.name;
        EXPECT_EQ(list.events, c.sorted < 0 ? std::vector<std::string>{}
                                            : std::vector<std::string>{"header " + std::to_string(c.sorted)})
            << c.name;
        if (c.sorted >= 0) {
            EXPECT_EQ(list.columns[static_cast<std::size_t>(c.sorted)].sort, 1) << c.name;
        }
        release(c.x, 5);
    }
    // The width follows the pointer within the column's limits; the next
    // column's edge moves with it.
    press(secondEdge, 5);
    move(secondEdge + 40, 5);
    EXPECT_EQ(list.columns[1].width, 140);
    EXPECT_EQ(list.columns[2].Edge(), secondEdge + 40 + 100);
    EXPECT_EQ(native->cursor, ui::CursorShape::SizeWestEast);
    // Following the pointer would give 100 - 129 = -29, so the width stops at the column's minimum
    // of 20.
    move(0, 5);
    EXPECT_EQ(list.columns[1].width, 20);
    release(0, 5);
    EXPECT_EQ(list.ResizingColumn(), -1);
}

TEST_F(ListViewTest, TheSortColumnsHeaderTwiceTogglesTheOrder) {
    create(0, 200);
    list.rows = {{"3", "Track 10", "b"}, {"1", "track 9", "a"}, {"2", "track 9", "c"}, {"10", "Alpha", "d"}};
    list.RowsChanged();
    list.SelectOnly(3);  // "Alpha"
    click(60, 5);
    EXPECT_EQ(list.column(1), "Alpha track 9 track 9 Track 10");
    EXPECT_EQ(list.column(2), "d a c b");  // equal titles keep their order
    EXPECT_EQ(list.SelectedRows(), std::vector<int>{0});
    click(60, 5);
    EXPECT_EQ(list.columns[1].sort, 2);
    EXPECT_EQ(list.column(1), "Track 10 track 9 track 9 Alpha");
    // Descending order is not the ascending one reversed: the two equal titles stay as a, c, where
    // a plain reversal would give b c a d.
    EXPECT_EQ(list.column(2), "b a c d");
    EXPECT_EQ(list.SelectedRows(), std::vector<int>{3});
    EXPECT_EQ(list.events, (std::vector<std::string>{"header 1", "header 1"}));
    // A numeric column sorts by value; another column starts ascending.
    click(10, 5);
    // Compared character by character, "10" would come before "2".
    EXPECT_EQ(list.column(0), "1 2 3 10");
    EXPECT_EQ(list.columns[1].sort, 0);
}

TEST_F(ListViewTest, ABandUpFromBelowTheLastRowSelectsTheRowsItTouches) {
    create(10, 300);  // 190 pixels of rows, space below them
    const int top = list.HeaderHeight();
    press(200, top + 250);
    EXPECT_TRUE(list.Banding());
    // Row r covers r * 19 to r * 19 + 18 below the header, so row 7 is 133 to 151. The selection
    // follows the current band: shrinking it to 152 drops row 7 again.
    move(200, top + 150);
    EXPECT_EQ(list.SelectedRows(), (std::vector<int>{7, 8, 9}));
    move(200, top + 152);  // row 8 begins at 152
    EXPECT_EQ(list.SelectedRows(), (std::vector<int>{8, 9}));
    move(200, top + 151);
    EXPECT_EQ(list.SelectedRows(), (std::vector<int>{7, 8, 9}));
    move(200, top - 30);  // above the rows: all of them down to the start
    EXPECT_EQ(list.SelectedCount(), 10);
    release(200, top - 30);
    EXPECT_FALSE(list.Banding());
    EXPECT_TRUE(list.events.empty());  // no cell was clicked
}

TEST_F(ListViewTest, KeysScrollByPagesOfWholeRows) {
    create(30, 19 + 190);  // a visible height of 190 over 19-pixel rows
    ASSERT_TRUE(list.VerticalBarShown());
    ASSERT_EQ(list.VisibleListHeight(), 190);
    struct Case {
        int key;
        int offset;
    };
    // The steps build on each other. A page is the visible height less one row, 190 - 19 = 171, so
    // one row stays in view. Up gives 342 - 19 = 323 and Prior 323 - 171 = 152. End reaches 570 -
    // 190 = 380, where Down has no further to go.
    const Case steps[] = {{kVkNext, 171},          {kVkNext, 342},           {kVkUp, 323}, {kVkPrior, 152},
                          {kVkEnd, 30 * 19 - 190}, {kVkDown, 30 * 19 - 190}, {kVkHome, 0}};
    for (const Case& step : steps) {
        EXPECT_TRUE(list.HandleKey(step.key));
        EXPECT_EQ(list.VerticalOffset(), step.offset) << step.key;
    }
    list.SelectAll();
    EXPECT_TRUE(list.HandleKey(kVkEscape));
    EXPECT_EQ(list.SelectedCount(), 0);
    // The wheel goes by rows, three a notch.
    native->events.nativeMouseWheel(-120, 50, 50, 0);
    EXPECT_EQ(list.VerticalOffset(), 3 * 19);
}

TEST_F(ListViewTest, ClicksWithAndWithoutModifiers) {
    create(6, 200);
    list.dragAllowed = true;
    struct Step {
        const char* name;
        int row;
        std::uint32_t keys;
        bool drag;  // moves away before releasing
        std::vector<int> selected;
    };
    // Each step starts from the selection the last one left. The Ctrl click on row 3 also moves
    // the anchor there, so Shift on row 5 replaces {1, 3} with 3 to 5. Pressing a selected row
    // must not settle the selection yet: a drag keeps {3, 5}, while a release in place reduces it
    // to the clicked row.
    const Step steps[] = {
        {"a plain click", 1, 0, false, {1}},
        {"Ctrl adds", 3, kMkControl, false, {1, 3}},
        {"Shift selects from the anchor", 5, kMkShift, false, {3, 4, 5}},
        {"Ctrl on a selected row takes it away", 4, kMkControl, false, {3, 5}},
        {"dragging the selection keeps it", 3, 0, true, {3, 5}},
        {"a plain click on a selected row leaves it alone", 5, 0, false, {5}},
    };
    for (const Step& step : steps) {
        list.events.clear();
        press(60, rowY(step.row), step.keys);
        if (step.drag) {
            move(60, rowY(step.row) + 20);
        }
        release(60, rowY(step.row) + (step.drag ? 20 : 0));
        EXPECT_EQ(list.SelectedRows(), step.selected) << step.name;
        EXPECT_EQ(list.events, step.drag ? std::vector<std::string>{"drag"}
                                         : std::vector<std::string>{"cell 1," + std::to_string(step.row)})
            << step.name;
    }
}

TEST_F(ListViewTest, ScrollingMovesTheDrawnRowsAsAFreshPaintWouldDrawThem) {
    create(40, 209);
    for (const int row : {1, 4, 5, 9, 14, 20, 33}) {
        list.SetSelected(row, true);
    }
    list.Paint();
    // Proves that selected rows differ from plain ones at a sampled pixel; otherwise the
    // comparison below could pass on a uniform picture.
    const std::uint32_t plain = list.canvas.Row(list.RowTop(0) + 1)[5];
    ASSERT_NE(list.canvas.Row(list.RowTop(1) + 1)[5], plain);  // a selected row shows
    ASSERT_NE(list.canvas.Row(list.RowTop(5) + 1)[5], plain);
    // Down by less than a page, then back up by a few pixels.
    for (const int offset : {3 * 19, 3 * 19 + 7, 11 * 19, 150, 2}) {
        list.SetVerticalOffset(offset);
        // The copy has to be taken before Paint() redraws the canvas, or the fresh picture would
        // be compared with itself.
        const CImage32 scrolled = list.canvas;
        list.Paint();
        for (int py = list.HeaderHeight(); py < list.HeaderHeight() + list.VisibleListHeight(); ++py) {
            for (int px = 0; px < list.ListAreaWidth(); px += 7) {
                ASSERT_EQ(scrolled.Row(py)[px], list.canvas.Row(py)[px])
                    << "offset " << offset << " at " << px << "," << py;
            }
        }
    }
}
