// The create and rename dialogs on the offscreen platform: their place and
// texts, the three choices, what OK takes and refuses, Enter and Escape,
// and captions that fit their controls in both languages.
#include "ui/lists/list_dialogs.h"

#include <gtest/gtest.h>

#include <string>

#include "core/i18n.h"
#include "core/settings.h"
#include "platform/gui/test_hooks.h"
#include "support/offscreen_application.h"
#include "support/test_support.h"
#include "toolkit/text.h"

namespace {

using ui::testhooks::MouseAction;

// The owner is a real popup, since each test opens its dialog on it and several check its enabled
// state while the dialog is up and after it closes.
struct ListDialogs : ::testing::Test {
    CWindowBase owner;
    void SetUp() override {
        offscreenWindows();
        owner.SetRect(10, 10, 200, 100);
        ASSERT_TRUE(owner.CreatePopup(nullptr, nullptr));
        owner.ResizeCanvas();
        owner.Show();
    }
    // Pumping after the destruction delivers what is still queued while the fixture exists, so
    // nothing is carried into the next test.
    void TearDown() override {
        owner.DestroyPlatformWindow();
        CWindowBase::PumpMessages();
    }
    // The control's x and y go to the dialog's surface unchanged, so they count from the dialog's
    // corner. A control at x 20 with width 80 is clicked at 60.
    static void click(CWindowBase& dialog, const CWindowBase& control) {
        const int cx = control.x + control.width / 2;
        const int cy = control.y + control.height / 2;
        ui::testhooks::sendMouse(*dialog.surface, MouseAction::Move, cx, cy, false);
        ui::testhooks::sendMouse(*dialog.surface, MouseAction::Press, cx, cy, true);
        ui::testhooks::sendMouse(*dialog.surface, MouseAction::Release, cx, cy, false);
    }
};

}  // namespace

TEST_F(ListDialogs, TheCreateDialogOffersThreeChoicesAndNeedsANameAndForAFileAFile) {
    CreateEntryDialog dialog;
    int browsed = 0;
    dialog.browse = [&] {
        ++browsed;
        return std::string("/lists/老歌.m3u");
    };
    ASSERT_TRUE(dialog.open(&owner));
    const ui::Rect screen = GetScreenRect();
    EXPECT_EQ(dialog.width, 470);
    EXPECT_EQ(dialog.height, 175);
    // Centred on the screen's own origin as well as its size: on a screen 800 wide starting at 0,
    // x is (800 - 470) / 2 = 165.
    EXPECT_EQ(dialog.x, screen.x + (screen.w - 470) / 2);
    EXPECT_EQ(dialog.y, screen.y + (screen.h - 175) / 2);
    // Opening disables the owner, and both ways of closing, OK and Escape, have to enable it
    // again.
    EXPECT_FALSE(owner.IsEnabled());
    EXPECT_EQ(dialog.choiceButton(0).text, "创建空白播放列表");
    EXPECT_EQ(dialog.choiceButton(1).text, "创建空白分类");
    EXPECT_EQ(dialog.choiceButton(2).text, "由文件创建播放列表");
    EXPECT_EQ(dialog.okButton().text, "确定");
    EXPECT_EQ(dialog.cancelButton().text, "取消");
    EXPECT_TRUE(dialog.choiceButton(0).checked);
    EXPECT_EQ(dialog.browseButton().state, 3);  // only for the third choice

    // An empty name: OK does nothing.
    dialog.confirm();
    // A refused OK shows only in the window staying; no message is expected here.
    EXPECT_TRUE(dialog.Exists());
    // A CJK name as an input method commits it.
    ui::testhooks::commitInputMethodText(*dialog.surface, "我的歌单");
    // No field was clicked before the text was committed, so the name field must hold the keyboard
    // from the start. The choice is read live, before any OK.
    EXPECT_EQ(dialog.choice().name, "我的歌单");

    click(dialog, dialog.choiceButton(2));
    EXPECT_TRUE(dialog.choiceButton(2).checked);
    EXPECT_FALSE(dialog.choiceButton(0).checked);
    EXPECT_EQ(dialog.choice().kind, NewEntryChoice::kFromFile);
    // The name is filled in by now, so the empty path alone holds OK back.
    dialog.confirm();  // no file yet
    EXPECT_TRUE(dialog.Exists());
    click(dialog, dialog.browseButton());
    EXPECT_EQ(browsed, 1);
    EXPECT_EQ(dialog.pathField().GetText(), "/lists/老歌.m3u");

    click(dialog, dialog.choiceButton(1));
    EXPECT_EQ(dialog.choice().kind, NewEntryChoice::kEmptyCategory);
    // The path field was filled above, but the choice leaves its text out for this kind. The text
    // is not lost: going back to the third choice yields the same file below without browsing
    // again.
    EXPECT_EQ(dialog.choice().file, "");  // a category reads no file
    click(dialog, dialog.choiceButton(2));
    click(dialog, dialog.okButton());
    EXPECT_FALSE(dialog.Exists());
    EXPECT_TRUE(dialog.accepted());
    EXPECT_TRUE(owner.IsEnabled());
    // Read after the window is gone, so the dialog object must keep the name, kind and path beyond
    // its platform window.
    const NewEntryChoice choice = dialog.choice();
    EXPECT_EQ(choice.kind, NewEntryChoice::kFromFile);
    EXPECT_EQ(choice.name, "我的歌单");
    EXPECT_EQ(choice.file, "/lists/老歌.m3u");
}

TEST_F(ListDialogs, NamesAreCutTo45CharactersAndEscapeCancels) {
    CreateEntryDialog dialog;
    ASSERT_TRUE(dialog.open(&owner));
    std::string long_name;
    for (int i = 0; i < 50; ++i) {
        long_name += "歌";
    }
    dialog.nameField().SetText(long_name);
    // The limit counts characters, not bytes. Each 歌 takes three bytes in UTF-8, so 45 of the 50
    // are 135 of the 150 bytes, and no character is split.
    EXPECT_EQ(dialog.choice().name, long_name.substr(0, 45 * 3));
    ui::testhooks::sendKey(*dialog.surface, ui::testhooks::Key::Escape);
    EXPECT_FALSE(dialog.Exists());
    EXPECT_FALSE(dialog.accepted());
    EXPECT_TRUE(owner.IsEnabled());
}

TEST_F(ListDialogs, TheRenameDialogShowsTheTextAndTakesOnlyANonEmptyOne) {
    RenameDialog dialog;
    ASSERT_TRUE(dialog.open(&owner, "旧名字"));
    EXPECT_EQ(dialog.text, "重命名");
    // This asks the platform's text entry rather than the field object, so the old name must have
    // reached the place where typing happens.
    EXPECT_EQ(ui::testhooks::entryText(*dialog.surface), "旧名字");
    dialog.nameField().SetText("");
    // Enter takes the same way as OK: with an empty field the dialog stays, and with a name it
    // closes as accepted.
    ui::testhooks::sendKey(*dialog.surface, ui::testhooks::Key::Enter);
    EXPECT_TRUE(dialog.Exists());
    dialog.nameField().SetText("新名字");
    ui::testhooks::sendKey(*dialog.surface, ui::testhooks::Key::Enter);
    EXPECT_FALSE(dialog.Exists());
    EXPECT_TRUE(dialog.accepted());
    EXPECT_EQ(dialog.name(), "新名字");
}

// The captions of fixed-width controls fit whole in either language (a
// longer one would end in an ellipsis rather than run over a neighbour).
TEST_F(ListDialogs, CaptionsFitTheirControlsInBothLanguages) {
    for (const char* language : {"zh_CN", "en"}) {
        // The language is set before the dialog is built, so that its captions are made in it.
        ScopedLanguage scoped(language);
        CreateEntryDialog dialog;
        ASSERT_TRUE(dialog.open(&owner));
        const CFont& font = *theme().mainFont;
        for (int i = 0; i < 3; ++i) {
            const CRadioButton& radio = dialog.choiceButton(i);
            // The caption has the radio button's width less the mark and the gap beside it.
            // Eliding returns the text unchanged when it fits, so comparing the two is the test.
            const int room = radio.width - CRadioButton::kMarkSize - CRadioButton::kCaptionGap;
            EXPECT_EQ(ElideText(font, radio.text, room), radio.text) << language << ": " << radio.text;
        }
        for (const CButton* button : {&dialog.okButton(), &dialog.cancelButton(), &dialog.browseButton()}) {
            EXPECT_EQ(ElideText(font, button->text, button->width - 8), button->text) << language;
        }
        for (const char* label : {"Name", "File"}) {
            // These labels are measured rather than elided, and must leave 4 pixels of the label
            // column free.
            EXPECT_LE(MeasureText(font, tr(label)).width, ListDialog::kLabelWidth - 4) << language;
        }
        // Closing here gives the owner back enabled before the next language opens its own dialog.
        dialog.cancel();
    }
}
