/*
 * Checks conversion between UTF-8 and UTF-16, with U+FFFD standing in for malformed input.
 */
#include "io/unicode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(Unicode, Utf8ToUtf16AndBack) {
    struct Case {
        const char* name;
        std::string utf8;
        std::u16string utf16;
        bool valid;
    };
    // A truncated but well begun sequence gives one U+FFFD, as E4 B8 does. In ED A0 80 the second
    // byte cannot follow ED, so each of the three bytes gives its own.
    const std::vector<Case> cases = {
        {"ascii", "abc", u"abc", true},
        {"cjk", "中文", u"中文", true},
        {"supplementary", "\xF0\x9F\x8E\xB5", u"\U0001F3B5", true},
        {"stray continuation", "a\x80z", u"a\uFFFDz", false},
        {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD", false},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", false},
        {"truncated at end", "a\xE4\xB8", u"a\uFFFD", false},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", false},
        {"real replacement character", "\xEF\xBF\xBD", u"\uFFFD", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16);
        EXPECT_EQ(utf16Length(c.utf8), c.utf16.size());
        EXPECT_EQ(isValidUtf8(c.utf8), c.valid);
        // Damaged bytes are lost in U+FFFD, so only valid samples can return.
        if (c.valid) {
            EXPECT_EQ(utf16ToUtf8(c.utf16), c.utf8);
        }
    }
    EXPECT_EQ(utf16ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");  // unpaired surrogate
}
