// The message box, a popup menu and button captions in English and in
// Chinese: texts come from the catalogue of the chosen language, a menu
// grows for its widest text, a caption wider than its button is cut with an
// ellipsis.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/i18n.h"
#include "platform/gui/test_hooks.h"
#include "support/test_support.h"
#include "toolkit/button.h"
#include "toolkit/check_box.h"
#include "toolkit/frame_window.h"
#include "toolkit/message_box.h"
#include "toolkit/popup_menu.h"
#include "toolkit/text.h"

namespace {

// One row per language: the value handed to ScopedLanguage and the two captions the message box
// must then show.
struct Language {
    const char* setting;
    const char* ok;
    const char* cancel;
};
// The order matters: PopupMenusGrowForTheirTexts reads row 0 as English and row 1 as Chinese.
constexpr Language kLanguages[] = {{"en", "OK", "Cancel"}, {"zh_CN", "确定", "取消"}};

TEST(Languages, MessageBoxButtonsSpeakTheChosenLanguage) {
    CFrameWindow owner;
    owner.SetRect(50, 50, 300, 200);
    ASSERT_TRUE(owner.ShowFrame(nullptr, nullptr, 4));
    for (const Language& language : kLanguages) {
        ScopedLanguage scoped(language.setting);
        std::vector<std::string> captions;
        // ShowMessageBox returns only once the box is answered, so the inspection is queued first
        // and runs while the box is open. The captured references stay valid because that happens
        // within this iteration.
        ui::windowSystem()->wake([&captions, &language] {
            CWindowBase* box = OpenMessageBox();
            ASSERT_NE(box, nullptr);
            // Pictures are written only when LUMISTO_SHOT_DIR is set, one per language, such as
            // message_box_zh_CN.png.
            if (const char* folder = std::getenv("LUMISTO_SHOT_DIR"); folder != nullptr && box->surface != nullptr) {
                ui::testhooks::saveShown(*box->surface,
                                         std::string(folder) + "/message_box_" + language.setting + ".png");
            }
            for (CWindowBase* child : box->Children()) {
                // Every child of the box has to be a button; a child of another type fails here.
                const auto* button = dynamic_cast<CButton*>(child);
                ASSERT_NE(button, nullptr);
                captions.push_back(button->text);
                // Both fit their 100-pixel buttons whole.
                EXPECT_EQ(ElideText(*theme().mainFont, button->text, button->width - 8), button->text);
            }
            // Closing ends the wait and counts as a refusal, which is why the call below expects
            // false.
            box->WindowProc(kMsgClose, 0, 0);
        });
        EXPECT_FALSE(ShowMessageBox(&owner, "Lumisto", tr("Delete the playlist"), true));
        // Compares count and order as well as wording: the confirming button comes first.
        EXPECT_EQ(captions, (std::vector<std::string>{language.ok, language.cancel})) << language.setting;
    }
}

TEST(Languages, PopupMenusGrowForTheirTexts) {
    int widths[2] = {};
    for (const Language& language : kLanguages) {
        ScopedLanguage scoped(language.setting);
        CPopupMenu menu;
        // The texts are looked up after the language is set, and the same strings feed both the
        // menu and the measurement.
        const std::vector<std::string> texts = {tr("Settings"), tr("Repeat the list"), tr("Repeat the track")};
        menu.AddItem(texts[0], 402);
        menu.AddItem("", CPopupMenu::kSeparatorId);
        menu.AddItem(texts[1], 1);
        menu.AddItem(texts[2], 2);
        int widest = 0;
        for (const std::string& text : texts) {
            widest = std::max(widest, MeasureText(*theme().mainFont, text).width);
        }
        // The menu adds a fixed 48 pixels to its widest text, so a text of 100 pixels would give a
        // menu of 148.
        EXPECT_EQ(menu.width, widest + 48) << language.setting;
        // The separator takes a place in the list too, so the second caption sits at index 2.
        EXPECT_EQ(menu.texts[2], texts[1]);
        // The row's address gives its index, which works only because the loop binds a reference
        // into kLanguages and not a copy.
        widths[&language - kLanguages] = menu.width;
    }
    EXPECT_EQ(std::string(kLanguages[1].setting), "zh_CN");
    EXPECT_GT(widths[0], widths[1]);  // "Repeat the track" is wider than "单曲循环"
}

TEST(Languages, CaptionsWiderThanTheirRoomEndInAnEllipsis) {
    const CFont& font = *theme().mainFont;
    const int ellipsis = MeasureText(font, "\u2026").width;
    ASSERT_GT(ellipsis, 0);
    struct Case {
        std::string text;
        int width;
    };
    // Covers a text that fits, English and multi-byte texts that are cut, room for exactly the
    // ellipsis, one pixel less than that, and an empty text with no room.
    const Case cases[] = {
        {"OK", 92},
        {"Remove the whole playlist from the library", 92},
        {"Adjust the lyric timing (mouse wheel)", 60},
        {"调整歌词时间 (使用鼠标滚轮)", 50},
        {"Stop", ellipsis},
        {"Stop", ellipsis - 1},
        {"", 0},
    };
    for (const Case& c : cases) {
        const std::string shown = ElideText(font, c.text, c.width);
        if (MeasureText(font, c.text).width <= c.width) {
            EXPECT_EQ(shown, c.text);
            continue;
        }
        // When not even the ellipsis fits, nothing at all is shown.
        if (c.width < ellipsis) {
            EXPECT_EQ(shown, "") << c.text;
            continue;
        }
        ASSERT_TRUE(shown.ends_with("\u2026")) << shown;
        // The ellipsis U+2026 takes three bytes in UTF-8.
        const std::string kept = shown.substr(0, shown.size() - 3);
        EXPECT_TRUE(c.text.starts_with(kept)) << shown;
        EXPECT_LE(MeasureText(font, shown).width, c.width) << shown;
        // The longest beginning that fits: one more character would not.
        std::size_t next = kept.size();
        // The cut may drop spaces before the ellipsis, so they are stepped over to reach the next
        // visible character. If "Remove the" was kept, next goes from 10 to 11 here and to 12
        // below, and "Remove the w" is what must be too wide.
        while (next < c.text.size() && c.text[next] == ' ') {
            ++next;
        }
        // Takes one whole UTF-8 character: its first byte, then each continuation byte (10xxxxxx).
        // A three-byte Chinese character at 0 moves next to 3.
        do {
            ++next;
        } while (next < c.text.size() && (static_cast<unsigned char>(c.text[next]) & 0xC0) == 0x80);
        EXPECT_GT(MeasureText(font, c.text.substr(0, next) + "\u2026").width, c.width) << shown;
    }

    // A button draws the cut caption, inside its own rectangle.
    CButton button;
    button.text = cases[1].text;
    // A width of 100 less the 8 pixels kept free leaves the 92 used in cases[1].
    button.SetRect(0, 0, 100, 21);
    CImage32 drawn;
    CImage32 expected;
    // The image is 20 pixels wider than the button, so that drawing past its right edge can be
    // seen.
    ASSERT_TRUE(drawn.CreateImage(120, 21, false));
    ASSERT_TRUE(expected.CreateImage(120, 21, false));
    drawn.Fill(0xFF000000);
    expected.Fill(0xFF000000);
    button.DrawButton(drawn, 0, 0);
    // The same button is drawn again with the caption cut beforehand; equal pixels show that the
    // button makes the same cut itself.
    button.text = ElideText(font, cases[1].text, 92);
    button.DrawButton(expected, 0, 0);
    for (int y = 0; y < 21; ++y) {
        for (int x = 0; x < 120; ++x) {
            ASSERT_EQ(drawn.GetPixel(x, y), expected.GetPixel(x, y)) << x << "," << y;
        }
    }
    // Columns 100 to 119 must still hold the fill colour.
    for (int y = 0; y < 21; ++y) {
        for (int x = 100; x < 120; ++x) {
            ASSERT_EQ(drawn.GetPixel(x, y), 0xFF000000u) << x << "," << y;
        }
    }
}

TEST(Languages, CheckBoxCaptionsStayInsideTheBox) {
    // The longest option of the settings window, in English, is wider than
    // its 310-pixel box; the Chinese one fits.
    const CFont& font = *theme().mainFont;
    struct Case {
        const char* text;
        bool cut;
    };
    for (const Case c : {Case{"Choose media information automatically (no selection window)", true},
                         Case{"自动选择媒体信息 (不弹出选择窗口)", false}}) {
        CCheckBox box;
        box.text = c.text;
        box.theme = &theme();
        box.SetRect(0, 0, 310, 21);
        // The caption gets what the square and the gap beside it leave of the 310 pixels.
        const int room = 310 - CCheckBox::kBoxSize - CCheckBox::kCaptionGap;
        const std::string shown = box.ShownCaption();
        EXPECT_LE(MeasureText(font, shown).width, room) << c.text;
        EXPECT_EQ(shown.ends_with("\u2026"), c.cut) << shown;
        // Checks the table itself: the whole caption must exceed the room exactly when a cut is
        // expected.
        EXPECT_EQ(MeasureText(font, c.text).width > room, c.cut) << c.text;
    }
}

}  // namespace
