/*
 * Checks that arbitrary bytes, such as paths in unknown encodings, can become text fit for XML and
 * return without loss. Each sample goes through exactTextForm and back through bytesFromExactText,
 * while fitForXml judges the text in between. The same samples show which input xmlSafeText leaves
 * alone.
 */
#include "io/exact_text.h"

#include <gtest/gtest.h>

#include <string>

#include "io/unicode.h"

namespace {

// Every character of the text is one XML 1.0 accepts.
bool fitForXml(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t c = 0;
        const std::size_t length = utf8SequenceAt(text, i, c);
        const bool xmlChar = c == 0x09 || c == 0x0A || c == 0x0D || (c >= 0x20 && c <= 0xD7FF) ||
                             (c >= 0xE000 && c <= 0xFFFD) || c >= 0x10000;
        // Length 0 means no valid sequence starts at i. Returning here also keeps the loop from
        // standing still, since i would not advance.
        if (length == 0 || !xmlChar) {
            return false;
        }
        i += length;
    }
    return true;
}

}  // namespace

TEST(ExactText, EveryByteComesBackAndTheFormIsFitForXml) {
    const struct {
        const char* name;
        std::string bytes;
        bool alreadyFit;  // xmlSafeText leaves it as it is
    } cases[] = {
        {"ascii", "/music/a & b.mp3", true},
        {"utf-8 Chinese", "/音乐/歌.flac", true},
        {"a stray byte", "/music/bad\xFF.mp3", false},
        {"a GBK pair", "C:/\xB8\xE8/\xC7\xFA.mp3", false},
        {"a truncated sequence, then a valid one", "\xE4\xB8\xE4\xB8\xAD", false},
        {"an overlong slash",
         "/a\xC0\xAF"
         "b",
         false},
        {"an encoded surrogate", "\xED\xA0\x80", false},
        {"control characters and NUL", std::string("a\x01\x1F\0z", 5), false},
        {"tab, line feed and carriage return stay", "a\tb\nc\rd", true},
        {"the escape range itself", "x\xEE\xBC\x80\xEE\xBF\xBFy", true},  // U+EF00, U+EFFF
        {"U+FFFE and U+FFFF", "\xEF\xBF\xBE\xEF\xBF\xBF", false},
        {"U+FFFD as written", "\xEF\xBF\xBD", true},
        {"every byte once",
         [] {
             std::string all;
             for (int b = 0; b < 256; ++b) {
                 all.push_back(static_cast<char>(b));
             }
             return all;
         }(),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string form = exactTextForm(c.bytes);
        EXPECT_TRUE(fitForXml(form));
        EXPECT_EQ(bytesFromExactText(form), c.bytes);
        // A second trip gives the same form, so saving, loading and saving again does not change
        // the text.
        EXPECT_EQ(exactTextForm(bytesFromExactText(form)), form);
        EXPECT_TRUE(fitForXml(xmlSafeText(c.bytes)));
        // The escape range sample passes here unchanged, yet exactTextForm must mark it: left as
        // it is, U+EF00 would come back as the single byte 00.
        EXPECT_EQ(xmlSafeText(c.bytes) == c.bytes, c.alreadyFit);
    }
    // The escape of a byte is U+EF00 plus the byte, so older readers show one
    // character per byte.
    EXPECT_EQ(xmlSafeText("bad\xFF"), "bad\xEE\xBF\xBF");
    // Worked back: EE BF BF is U+EFFF, and U+EFFF minus U+EF00 is the byte FF.
    EXPECT_EQ(bytesFromExactText("bad\xEE\xBF\xBF"), "bad\xFF");
}
