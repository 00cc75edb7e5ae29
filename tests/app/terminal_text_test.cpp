/*
 * Checks that terminalText makes text harmless to print, by pairing raw strings with what must be
 * shown.
 */
#include "app/terminal_text.h"

#include <gtest/gtest.h>

#include <string>

TEST(TerminalText, ControlCharactersAndStrayBytesShowAsQuestionMarks) {
    // C2 9B is one character and gives one mark, while 9B FF gives two. The literal is split so
    // its hex escape ends before "31m".
    const struct {
        const char* name;
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain text and tabs stay", "Morning\tLight - 测试", "Morning\tLight - 测试"},
        {"a title-setting sequence", "\x1b]0;owned\x07song", "?]0;owned?song"},
        {"a screen clear", "\x1b[2J\x1b[H", "?[2J?[H"},
        {"line ends and DEL", "a\nb\rc\x7f", "a?b?c?"},
        {"a C1 control in UTF-8 (CSI)",
         "x\xC2\x9B"
         "31m",
         "x?31m"},
        {"a raw C1 byte and other stray bytes", "x\x9B\xFF", "x??"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(terminalText(c.text), c.shown) << c.name;
    }
}
