/*
 * Exercises the slider, popup menu, button and check box without a real screen, by passing mouse
 * messages straight to their WindowProc and reading the state, callbacks and pixels that result.
 * One environment starts the offscreen application and the text system before the tests, and the
 * fixture then opens a new host frame for each of them. The host is the parent of the controls: it
 * receives the menu selections, and its canvas is the background they are blended over. Within a
 * test the messages build on each other, since a press, move or release acts on the state left by
 * the one before.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/text_rasterizer.h"
#include "platform/gui/window_application.h"
#include "toolkit/button.h"
#include "toolkit/check_box.h"
#include "toolkit/frame_window.h"
#include "toolkit/popup_menu.h"
#include "toolkit/slider.h"
#include "toolkit/text.h"
#include "support/offscreen_application.h"

namespace {

// One window application for the whole program, on the offscreen platform.
class WindowEnvironment : public ::testing::Environment {
public:
    // Keep the order: the application comes first, and the text backend is installed before
    // TextStartup. A failure here is fatal because the menu and button tests measure and draw
    // text.
    void SetUp() override {
        offscreenApplication();
        ui::InstallQtTextBackend();
        ToolkitStartup();
        ASSERT_TRUE(TextStartup());
    }
};

// GoogleTest takes ownership of the environment, so it is not deleted here. The variable exists
// only so that the registration runs before main starts the tests.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new WindowEnvironment);

// A frame that records the menu selections it receives.
class HostWindow : public CFrameWindow {
public:
    std::vector<std::intptr_t> selections;
    // Takes out only the menu selection; every other message must still reach CFrameWindow for the
    // frame to work. The stored value holds the menu's number in the high word and the item's id
    // in the low word.
    MessageResult WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override {
        if (message == kMsgMenuSelection && wparam == kMenuSelectionWord) {
            selections.push_back(lparam);
            return 0;
        }
        return CFrameWindow::WindowProc(message, wparam, lparam);
    }
};

class RecordingSlider : public CSlider {
public:
    // Separate counters, because the callbacks differ: moving the thumb reports looks and value,
    // while a commit comes once, when the user's choice is final.
    int visual = 0;
    int valueCalls = 0;
    int commits = 0;
    void OnSliderVisual() override { ++visual; }
    void OnSliderValue() override { ++valueCalls; }
    void OnSliderCommit() override { ++commits; }
};

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.SetRect(100, 100, 400, 200);
        // When this assertion fails, GoogleTest does not run the test body, so no control is
        // created on a host that is not shown.
        ASSERT_TRUE(host.ShowFrame(nullptr, nullptr, 7));
    }
    HostWindow host;
};

TEST_F(ControlsTest, SliderRangeAndThumbRules) {
    RecordingSlider slider;
    slider.SetRect(10, 10, 0, 0);
    // The track is 124 long and the thumb 24 by default, which leaves 100 positions for it to
    // travel.
    ASSERT_TRUE(slider.CreateSlider(&host, 124, true, 16));
    EXPECT_EQ(slider.TrackLength(), 124);

    // Limits given the wrong way round are swapped.
    slider.SetRange(10, 0);
    EXPECT_EQ(slider.minimum, 0);
    EXPECT_EQ(slider.maximum, 10);
    // 15 is clamped to the maximum of 10, and the thumb goes to the end of its travel, 124 - 24 =
    // 100.
    slider.SetValue(15, true);
    EXPECT_EQ(slider.value, 10);
    EXPECT_EQ(slider.thumbPos, 100);

    slider.SetRange(0, 255);
    slider.SetValue(50, false);
    slider.visual = slider.valueCalls = 0;
    // 150 lies past the end, so the thumb stops at 100 and the value at 255, with one call of each
    // callback for the whole change.
    slider.SetThumbPos(150);
    EXPECT_EQ(slider.thumbPos, 100);
    EXPECT_EQ(slider.value, 255);
    EXPECT_EQ(slider.visual, 1);
    EXPECT_EQ(slider.valueCalls, 1);
    slider.SetThumbPos(-5);
    EXPECT_EQ(slider.thumbPos, 0);
    EXPECT_EQ(slider.value, 0);
    // No change, no callbacks.
    slider.SetThumbPos(0);
    // One call from the move to 150 and one from the move to -5; the repeated 0 adds none.
    EXPECT_EQ(slider.visual, 2);
    EXPECT_EQ(slider.valueCalls, 2);
}

TEST_F(ControlsTest, SliderPageProportion) {
    struct Case {
        int total;
        int visible;
        int thumb;
    };
    // The thumb takes the visible share of the track less 1: 200 * 100 / 200 - 1 = 99, and 199
    // when everything is visible. One line in 1000 would give almost nothing, so the minimum of 16
    // applies. A total of 0 leaves the default 24 and avoids a division by zero.
    const Case cases[] = {{100, 100, 199}, {1000, 1, 16}, {200, 100, 99}, {0, 5, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.total) + "/" + std::to_string(c.visible));
        CSlider slider;
        ASSERT_TRUE(slider.CreateSlider(&host, 200, false, 12));
        slider.SetPageProportion(c.total, c.visible);
        EXPECT_EQ(slider.thumbLength, c.thumb);
        // A longer thumb has less room to travel, so its position must still fit after the change.
        EXPECT_LE(slider.thumbPos, slider.TrackLength() - slider.thumbLength);
    }
    // A track shorter than the thumb keeps the thumb at 0.
    CSlider narrow;
    ASSERT_TRUE(narrow.CreateSlider(&host, 10, true, 8));
    // The travel would be 10 - 24, a negative number, which must not become a negative position.
    narrow.SetValue(200, false);
    EXPECT_EQ(narrow.thumbPos, 0);
}

TEST_F(ControlsTest, SliderTrackClickJumpsWithoutDrag) {
    RecordingSlider slider;
    slider.SetRect(20, 50, 0, 0);
    ASSERT_TRUE(slider.CreateSlider(&host, 124, true, 16));
    slider.SetRange(0, 100);
    slider.SetValue(0, false);
    // Creation and the calls above may have fired callbacks, so counting starts here.
    slider.visual = slider.valueCalls = slider.commits = 0;

    slider.WindowProc(kMsgLButtonDown, kMkLButton, MakePointParam(80, 8));
    // Half of the 24-pixel thumb is 12, so a click at 80 puts its start at 68.
    EXPECT_EQ(slider.thumbPos, 80 - 12);  // centre under the pointer
    EXPECT_GE(slider.visual, 1);
    // A click on the track is complete on the press, so the commit comes at once and the later
    // release must not add another.
    EXPECT_EQ(slider.commits, 1);
    EXPECT_NE(slider.state, 2);
    EXPECT_FALSE(slider.HasCapture());
    // No drag follows: moving the pointer leaves the thumb.
    slider.WindowProc(kMsgMouseMove, kMkLButton, MakePointParam(10, 8));
    EXPECT_EQ(slider.thumbPos, 68);
    slider.WindowProc(kMsgLButtonUp, 0, MakePointParam(10, 8));
    EXPECT_EQ(slider.commits, 1);

    // A press on the thumb drags it by the pointer's travel.
    slider.WindowProc(kMsgLButtonDown, kMkLButton, MakePointParam(70, 8));
    // The thumb covers 68 to 91, so a press at 70 falls on it. State 2 means it is being dragged,
    // and the capture keeps the moves coming.
    EXPECT_EQ(slider.state, 2);
    EXPECT_TRUE(slider.HasCapture());
    slider.WindowProc(kMsgMouseMove, kMkLButton, MakePointParam(90, 8));
    // The pointer went from 70 to 90, so the thumb goes from 68 to 88. It keeps its distance to
    // the pointer and does not centre itself under it.
    EXPECT_EQ(slider.thumbPos, 88);
    slider.WindowProc(kMsgLButtonUp, 0, MakePointParam(90, 8));
    EXPECT_EQ(slider.state, 0);
    // The drag adds a single commit, on release.
    EXPECT_EQ(slider.commits, 2);
    EXPECT_FALSE(slider.HasCapture());

    // Disabled: the mouse is ignored.
    slider.Disable();
    slider.WindowProc(kMsgLButtonDown, kMkLButton, MakePointParam(5, 8));
    EXPECT_EQ(slider.thumbPos, 88);
    slider.EnableControl();
    EXPECT_EQ(slider.state, 0);
}

TEST_F(ControlsTest, SliderImagesAndTransparency) {
    CImage32 disc;
    CImage32 ring;
    BuildSliderDisc(disc, 16);
    BuildSliderRing(ring, 16);
    ASSERT_EQ(disc.width, 16);
    ASSERT_EQ(ring.height, 16);
    EXPECT_EQ(disc.GetPixel(8, 8) >> 24, 0xC0u);
    // The corner of the square image lies outside the circle and must be fully transparent.
    EXPECT_EQ(disc.GetPixel(0, 0) >> 24, 0u);
    // The ring is the reverse of the disc in weight: faint in the middle and strong at the edge.
    EXPECT_EQ(ring.GetPixel(8, 8) >> 24, 0x40u);
    EXPECT_EQ(ring.GetPixel(8, 1) >> 24, 0xC0u);

    // Over a parent painted red, the track's ends show the parent.
    host.canvas.Fill(0xFFFF0000);
    CSlider slider;
    slider.SetRect(30, 40, 0, 0);
    ASSERT_TRUE(slider.CreateSlider(&host, 100, true, 12));
    slider.Paint();
    // The corner lies outside the rounded end, so the slider has to copy the parent's pixel there.
    EXPECT_EQ(slider.canvas.GetPixel(0, 0), 0xFFFF0000u);
    // Its middle is the track blended over red.
    const std::uint32_t middle = slider.canvas.GetPixel(60, 6);
    EXPECT_NE(middle, 0xFFFF0000u);
    // Blending the track over pure red may change the other channels, but red has to stay at full
    // strength.
    EXPECT_EQ((middle >> 16) & 0xFF, 0xFFu);
}

TEST_F(ControlsTest, SliderTrackIsTheDiscCutIntoACapsule) {
    // Disabled: the track alone at opacity 16, over the parent's pixels.
    for (const bool horizontal : {true, false}) {
        SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
        CSlider slider;
        slider.SetRect(30, 30, 0, 0);
        ASSERT_TRUE(slider.CreateSlider(&host, 90, horizontal, 14));
        slider.Disable();
        // The parent is filled before Paint, because the slider takes its background from the
        // parent's canvas.
        host.canvas.Fill(0xFF204060);
        slider.Paint();
        CImage32 disc;
        BuildSliderDisc(disc, 14);
        CImage32 expected;
        ASSERT_TRUE(expected.CreateImage(slider.width, slider.height, false));
        expected.Fill(0xFF204060);
        const int length = 90;
        for (int i = 0; i < length; ++i) {
            // The radius is 7. Positions 0 to 6 use the disc's own columns, the middle repeats
            // column 7, and the far end mirrors the start: 83 uses column 6 and 89 uses column 0.
            const int column = i < 7 ? i : (i >= length - 7 ? length - i - 1 : 7);
            if (horizontal) {
                // A strip one pixel wide is copied for each position; the vertical case below does
                // the same with rows.
                disc.SetClip(column, 0, 1, 14);
                expected.BlitFade(disc, i, 0, 16);
            } else {
                disc.SetClip(0, column, 14, 1);
                expected.BlitFade(disc, 0, i, 16);
            }
        }
        for (int y = 0; y < slider.height; ++y) {
            for (int x = 0; x < slider.width; ++x) {
                // Fatal, so a mismatch reports the first differing pixel and not thousands of
                // them.
                ASSERT_EQ(slider.canvas.GetPixel(x, y), expected.GetPixel(x, y)) << x << "," << y;
            }
        }
    }
}

TEST_F(ControlsTest, MenuSelectionRules) {
    CPopupMenu menu;
    menu.AddItem("A", 11);
    menu.AddItem("", CPopupMenu::kSeparatorId);
    menu.AddItem("B", 12);
    menu.SetPosition(150, 150);
    // The 3 is the menu's number, which comes back in the high word of the selection.
    ASSERT_TRUE(menu.Popup(&host, host.handle, 3));
    ASSERT_TRUE(menu.IsOpen());
    const int ih = menu.itemHeight;
    EXPECT_EQ(ih, MeasureText(*theme().mainFont, "A").height + 5);
    // Three rows plus a margin of 20 above and 20 below; the separator is as high as any other
    // row.
    EXPECT_EQ(menu.height, 3 * ih + 40);
    EXPECT_EQ(menu.width,
              std::max(MeasureText(*theme().mainFont, "A").width, MeasureText(*theme().mainFont, "B").width) + 48);
    // The middle of a row, counted from below the top margin. With rows 20 high, item 2 would be
    // at 20 + 40 + 10 = 70.
    auto itemY = [&](int item) { return 20 + item * ih + ih / 2; };

    menu.WindowProc(kMsgMouseMove, 0, MakePointParam(10, itemY(1)));
    EXPECT_EQ(menu.hoverItem, -1);  // the separator highlights nothing
    menu.WindowProc(kMsgMouseMove, 0, MakePointParam(10, 5));
    EXPECT_EQ(menu.hoverItem, -1);  // the top margin

    // Press over A, release over B: nothing.
    menu.WindowProc(kMsgMouseMove, 0, MakePointParam(10, itemY(0)));
    EXPECT_EQ(menu.hoverItem, 0);
    menu.WindowProc(kMsgLButtonDown, kMkLButton, MakePointParam(10, itemY(0)));
    menu.WindowProc(kMsgMouseMove, kMkLButton, MakePointParam(10, itemY(2)));
    menu.WindowProc(kMsgLButtonUp, 0, MakePointParam(10, itemY(2)));
    // The press and the release have to be on the same item, so sliding off an item is a way to
    // change one's mind, and the menu stays open for it.
    EXPECT_TRUE(host.selections.empty());
    EXPECT_TRUE(menu.IsOpen());

    // Press and release over B: the selection, and the menu closes.
    menu.WindowProc(kMsgMouseMove, 0, MakePointParam(10, itemY(2)));
    menu.WindowProc(kMsgLButtonDown, kMkLButton, MakePointParam(10, itemY(2)));
    menu.WindowProc(kMsgLButtonUp, 0, MakePointParam(10, itemY(2)));
    ASSERT_EQ(host.selections.size(), 1u);
    // 3 * 65536 + 12 = 196620, the menu's number and B's id in one value.
    EXPECT_EQ(host.selections[0], (3 << 16) | 12);
    EXPECT_FALSE(menu.IsOpen());

    // A disabled item cannot be hovered; deactivation closes the menu.
    menu.EnableItem(2, false);
    // The same menu object can be opened again after closing, and items are enabled by index (2),
    // not by id (12).
    ASSERT_TRUE(menu.Popup(&host, host.handle, 3));
    menu.WindowProc(kMsgMouseMove, 0, MakePointParam(10, itemY(2)));
    EXPECT_EQ(menu.hoverItem, -1);
    // A zero parameter means the window is losing activation.
    EXPECT_EQ(menu.WindowProc(kMsgActivate, 0, 0), 0);
    EXPECT_FALSE(menu.IsOpen());
    // Still the one selection from before: closing this way reports nothing to the host.
    EXPECT_EQ(host.selections.size(), 1u);
}

TEST_F(ControlsTest, MenuLooksAndPlacement) {
    CPopupMenu menu;
    menu.AddItem("Checked 选中", 1);
    menu.AddItem("Plain", 2);
    menu.checkedItem = 0;
    // Placed past the screen's bottom-right corner: moved back inside.
    const ui::Rect screen = ui::windowSystem()->screenRect();
    // Only 5 pixels would fit at this spot, so the menu is shifted until its right and bottom
    // edges meet those of the screen.
    menu.SetPosition(screen.x + screen.w - 5, screen.y + screen.h - 5);
    ASSERT_TRUE(menu.Popup(&host, host.handle, 1));
    EXPECT_EQ(menu.x + menu.width, screen.x + screen.w);
    EXPECT_EQ(menu.y + menu.height, screen.y + screen.h);
    menu.Paint();
    // Counts the pixels of one exact colour within an item's row. The left 24 pixels are skipped
    // so that only the caption's area counts, and the alpha byte is ignored.
    auto countColour = [&](int item, std::uint32_t rgb) {
        int count = 0;
        for (int y = 20 + item * menu.itemHeight; y < 20 + (item + 1) * menu.itemHeight; ++y) {
            for (int x = 24; x < menu.width - 4; ++x) {
                count += (menu.canvas.GetPixel(x, y) & 0xFFFFFF) == rgb ? 1 : 0;
            }
        }
        return count;
    };
    const std::uint32_t highLight = theme().highLightColor & 0xFFFFFF;
    // The sum is made on the whole number, so the channels stay separate only while each one of
    // the window colour is at most 0x70 (0x70 + 0x8F = 0xFF).
    const std::uint32_t enabled = (theme().windowColor + 0x8F8F8F) & 0xFFFFFF;
    EXPECT_GT(countColour(0, highLight), 0);
    EXPECT_EQ(countColour(1, highLight), 0);
    EXPECT_GT(countColour(1, enabled), 0);
    menu.CloseMenu();
}

TEST_F(ControlsTest, MenuItemEditing) {
    CPopupMenu menu;
    // The size stays 0 until the first layout; an empty menu then has just its margins, 48 by 40.
    EXPECT_EQ(menu.width, 0);
    menu.Layout();
    EXPECT_EQ(menu.width, 48);
    EXPECT_EQ(menu.height, 40);

    // Writing past the end fills the gap, here items 0 to 2, with separators.
    menu.SetItem(3, "Four", 4);
    ASSERT_EQ(menu.ItemCount(), 4);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(menu.IsSeparator(i));
        EXPECT_EQ(menu.ids[i], CPopupMenu::kSeparatorId);
    }
    EXPECT_EQ(menu.texts[3], "Four");
    menu.SetItem(4, "Five", 5);  // index = count appends
    EXPECT_EQ(menu.ItemCount(), 5);
    // An index out of range is ignored by both calls and adds no item.
    menu.SetItem(-1, "x", 1);
    menu.EnableItem(9, false);
    EXPECT_EQ(menu.ItemCount(), 5);
    const int before = menu.width;
    menu.SetItem(0, "a much longer item text", 7);
    // SetItem lays the menu out again by itself, without a call to Layout.
    EXPECT_GT(menu.width, before);
    EXPECT_FALSE(menu.IsSeparator(0));
    menu.EnableItem(0, false);
    // Disabling sets a flag bit inside the stored id, so code that reads the ids has to mask it;
    // enabling restores the plain 7.
    EXPECT_EQ(menu.ids[0], 7u | CPopupMenu::kItemDisabled);
    menu.EnableItem(0, true);
    EXPECT_EQ(menu.ids[0], 7u);
    menu.ClearItems();
    EXPECT_EQ(menu.ItemCount(), 0);
}

TEST_F(ControlsTest, ButtonStatesAndCaptionColour) {
    CButton button;
    button.text = "确定 OK";
    button.SetRect(20, 100, 100, 21);
    ASSERT_TRUE(button.CreateButton(&host));
    int clicks = 0;
    button.SetClickCallback([&](int, int) { ++clicks; });

    // Forces a state, draws over black and returns the brightest blue value in the caption, which
    // is the colour where a stroke covers a pixel fully.
    auto captionColours = [&](int state) {
        button.state = state;
        CImage32 image;
        EXPECT_TRUE(image.CreateImage(100, 21, false));
        image.Fill(0xFF000000);
        button.DrawButton(image, 0, 0);
        // The caption sits in the middle third, clear of the side shading.
        std::uint32_t brightest = 0;
        for (int y = 4; y < 17; ++y) {
            for (int x = 34; x < 66; ++x) {
                brightest = std::max(brightest, image.Row(y)[x] & 0xFF);
            }
        }
        return brightest;
    };
    const std::uint32_t w = theme().windowColor;
    // Captions are the window colour plus a grey that depends on the state: faint when disabled
    // (3), brighter when idle (0), brightest under the pointer (1). Comparing the low byte is
    // enough for a grey offset.
    EXPECT_EQ(captionColours(3), (w + 0x101010) & 0xFF);
    EXPECT_EQ(captionColours(0), (w + 0x909090) & 0xFF);
    EXPECT_EQ(captionColours(1), (w + 0xB0B0B0) & 0xFF);
    // The helper left its last state behind, so it is reset before the mouse messages.
    button.state = 0;

    // Press and release inside clicks; release outside does not.
    button.WindowProc(kMsgLButtonDown, kMkLButton, MakePointParam(10, 10));
    EXPECT_EQ(button.state, 2);
    button.WindowProc(kMsgLButtonUp, 0, MakePointParam(10, 10));
    EXPECT_EQ(clicks, 1);
    button.WindowProc(kMsgLButtonDown, kMkLButton, MakePointParam(10, 10));
    // 150 is outside the 100-pixel width; the release still has to reach the button so that it
    // leaves the pressed state.
    button.WindowProc(kMsgLButtonUp, 0, MakePointParam(150, 10));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button.state, 0);
    // Disabled: clicks are ignored.
    button.Disable();
    button.WindowProc(kMsgLButtonDown, kMkLButton, MakePointParam(10, 10));
    button.WindowProc(kMsgLButtonUp, 0, MakePointParam(10, 10));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button.state, 3);
    button.EnableControl();
    EXPECT_EQ(button.state, 0);

    CImage32 glyph;
    BuildButtonGlyph(glyph, 21);
    EXPECT_EQ(glyph.width, 7);  // 57 x 112 halved three times
    EXPECT_EQ(glyph.height, 14);
}

TEST_F(ControlsTest, CheckBoxTogglesOnPressAndReleaseOnIt) {
    CCheckBox box;
    box.text = "显示浮动帮助";
    box.SetRect(20, 60, 310, 21);
    ASSERT_TRUE(box.CreateCheckBox(&host));
    std::vector<bool> changes;
    box.SetChangeCallback([&](bool on) { changes.push_back(on); });

    box.WindowProc(kMsgMouseMove, 0, MakePointParam(5, 5));
    EXPECT_EQ(box.state, 1);
    box.WindowProc(kMsgLButtonDown, kMkLButton, MakePointParam(5, 5));
    EXPECT_EQ(box.state, 2);
    // The whole control reacts, caption included: 200,10 is far from the box but within 310 by 21,
    // so the release toggles it.
    box.WindowProc(kMsgLButtonUp, 0, MakePointParam(200, 10));
    EXPECT_TRUE(box.checked);
    // Released away from it: no change.
    box.WindowProc(kMsgLButtonDown, kMkLButton, MakePointParam(5, 5));
    // 40 is below the control's height of 21, so this release cancels the press.
    box.WindowProc(kMsgLButtonUp, 0, MakePointParam(5, 40));
    EXPECT_TRUE(box.checked);
    EXPECT_EQ(box.state, 0);
    // Disabled: the tick stays and the mouse is ignored.
    box.Disable();
    box.WindowProc(kMsgLButtonDown, kMkLButton, MakePointParam(5, 5));
    box.WindowProc(kMsgLButtonUp, 0, MakePointParam(5, 5));
    EXPECT_TRUE(box.checked);
    EXPECT_EQ(box.state, 3);
    box.EnableControl();
    box.SetChecked(false, false);  // set by the program: no callback
    // Just one entry, from the only completed click; the cancelled press, the disabled click and
    // the silent SetChecked add none.
    EXPECT_EQ(changes, std::vector<bool>{true});

    // The tick is drawn in the click colour; the caption follows the state
    // (Latin stems reach full coverage).
    box.text = "Show floating help";
    // Writes the public fields directly, which skips the change callback, and draws on black so
    // that the brightest pixel belongs to the control.
    auto drawn = [&](int state, bool checked) {
        box.state = state;
        box.checked = checked;
        CImage32 image;
        EXPECT_TRUE(image.CreateImage(310, 21, false));
        image.Fill(0xFF000000);
        box.DrawCheckBox(image, 0, 0);
        return image;
    };
    const std::uint32_t tick = theme().highLightColor | 0xFF000000;
    const int top = (21 - CCheckBox::kBoxSize) / 2;
    // A pixel that the tick crosses in the vertically centred box. Setting the alpha bits on both
    // sides makes the comparison depend on colour only.
    EXPECT_EQ(drawn(0, true).Row(top + 6)[8] | 0xFF000000, tick);
    EXPECT_NE(drawn(0, false).Row(top + 6)[8] | 0xFF000000, tick);
    auto brightestCaption = [](const CImage32& image) {
        std::uint32_t brightest = 0;
        for (int y = 0; y < 21; ++y) {
            // Starts at 30 to stay clear of the box and its tick.
            for (int x = 30; x < 200; ++x) {
                brightest = std::max(brightest, image.Row(y)[x] & 0xFF);
            }
        }
        return brightest;
    };
    const std::uint32_t w = theme().windowColor;
    EXPECT_EQ(brightestCaption(drawn(0, false)), (w + 0x909090) & 0xFF);
    EXPECT_EQ(brightestCaption(drawn(1, false)), (w + 0xB0B0B0) & 0xFF);
    // The disabled caption is brighter here (0x40) than on a button (0x10), so the two
    // expectations cannot be shared.
    EXPECT_EQ(brightestCaption(drawn(3, false)), (w + 0x404040) & 0xFF);
}

}  // namespace
