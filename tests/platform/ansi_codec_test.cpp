/*
 * Checks conversion between UTF-8 and the byte encoding chosen by setAnsiCodePage, a setting that
 * stays in force until the next call, so the order of calls matters.
 */
#include "platform/ansi_codec.h"

#include <gtest/gtest.h>

#include <vector>

TEST(AnsiCodec, AutomaticAndFixedCodePages) {
    struct Case {
        const char* codePage;
        std::string bytes;
        std::string utf8;
    };
    const std::vector<Case> cases = {
        {"auto", "plain", "plain"},
        {"auto", "\xE4\xB8\xAD", "中"},            // valid UTF-8 stays UTF-8
        {"auto", "\xD6\xD0\xCE\xC4", "中文"},      // otherwise GB18030
        {"auto", "\x81\x30\x81\x30", "\xC2\x80"},  // a four-byte GB18030 sequence
        {"CP1252", "caf\xE9 \x80", "café €"},
        {"BIG5", "\xA4\xA4", "中"},
        {"BIG5", "\xFF", "\xEF\xBF\xBD"},         // not Big5: replaced, never fails
        {"no-such-code-page", "\xD6\xD0", "中"},  // unknown names fall back to auto
    };
    for (const Case& c : cases) {
        setAnsiCodePage(c.codePage);
        EXPECT_EQ(ansiToUtf8(c.bytes), c.utf8) << c.codePage << " " << c.bytes;
    }
    setAnsiCodePage("CP1252");
    // CP1252 has é as byte E9 but no 中, which becomes a question mark instead of failing the call.
    EXPECT_EQ(utf8ToAnsi("café 中"), "caf\xE9 ?");
    setAnsiCodePage("auto");
    // In auto mode the text is written as UTF-8, unchanged.
    EXPECT_EQ(utf8ToAnsi("中"), "中");
    EXPECT_TRUE(isKnownCodePage("GB18030"));
    EXPECT_FALSE(isKnownCodePage("no-such-code-page"));
}
