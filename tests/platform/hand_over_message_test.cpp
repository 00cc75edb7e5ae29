/*
 * Feeds messages of NUL-ended paths to HandOverReader and compares the paths it keeps, the count
 * it refuses and whether it went over a bound. The first test checks which paths pass, and that
 * the outcome does not depend on how the bytes are split between calls to feed(). The second
 * drives the reader over its limit on paths and its limit on bytes. In both, output of
 * encodeHandOver() is fed back in, so sender and reader are held to the same format.
 */
#include "platform/hand_over_message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Paths = std::vector<std::string>;

TEST(HandOverMessage, PathsPassAsTheyAre) {
    struct Case {
        const char* name;
        std::string message;
        Paths paths;
        std::size_t refused;
    };
    using namespace std::string_literals;
    // The s suffix keeps the NUL bytes inside each message; a plain literal turned into a string
    // would end at the first one.
    const Case cases[] = {
        {"empty: only to the front", "", {}, 0},
        {"two paths", "/a.mp3\0/b c.flac\0"s, {"/a.mp3", "/b c.flac"}, 0},
        {"newlines and bytes that are not UTF-8", "/x\ny.mp3\0/\xff\xfe.ogg\0"s, {"/x\ny.mp3", "/\xff\xfe.ogg"}, 0},
        {"cut short: the last path is dropped", "/a.mp3\0/b.fl"s, {"/a.mp3"}, 0},
        {"relative and empty paths refused", "a.mp3\0\0/b.mp3\0"s, {"/b.mp3"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Whole, and a byte at a time as a slow peer sends it.
        for (const bool bytewise : {false, true}) {
            HandOverReader reader;
            if (bytewise) {
                for (const char byte : c.message) {
                    // The view has a length of one, so a NUL byte is passed on like any other and
                    // can end a path.
                    EXPECT_TRUE(reader.feed(std::string_view(&byte, 1)));
                }
            } else {
                EXPECT_TRUE(reader.feed(c.message));
            }
            EXPECT_EQ(reader.paths(), c.paths);
            EXPECT_EQ(reader.refused(), c.refused);
            EXPECT_FALSE(reader.overBounds());
        }
    }
    // What the second instance sends reads back the same.
    const Paths sent = {"/music/one.flac", "/with\nnewline.mp3", "/\xc3\x28.mp3"};
    HandOverReader reader;
    reader.feed(encodeHandOver({"/music/one.flac", "relative.mp3", "/with\nnewline.mp3", "/\xc3\x28.mp3"}));
    EXPECT_EQ(reader.paths(), sent);
}

TEST(HandOverMessage, BoundedInPathsAndBytes) {
    // 10,001 paths: the first 10,000 are kept, the rest refused.
    std::string many;
    for (int i = 0; i <= 10000; ++i) {
        many += "/" + std::to_string(i) + ".mp3" + '\0';
    }
    HandOverReader byCount;
    EXPECT_FALSE(byCount.feed(many));
    EXPECT_TRUE(byCount.overBounds());
    ASSERT_EQ(byCount.paths().size(), kMaxHandOverPaths);
    // Numbering starts at 0, so the 10,000th path kept is /9999.mp3 and /10000.mp3 is the one left
    // out.
    EXPECT_EQ(byCount.paths().back(), "/9999.mp3");
    EXPECT_FALSE(byCount.feed("/more.mp3\0"));

    // 100 MB in 1-MB pieces: reading stops at 4 MB; the path it cut is refused.
    const std::string piece(1 << 20, 'x');
    HandOverReader bySize;
    // The length of 12 counts the ten characters of /first.mp3, its NUL and the slash that opens
    // the path which the pieces then make longer without ever ending it.
    EXPECT_TRUE(bySize.feed(std::string("/first.mp3\0/", 12)));
    int fed = 0;
    while (fed < 100 && bySize.feed(piece)) {
        ++fed;
    }
    EXPECT_LT(fed, 5);
    EXPECT_TRUE(bySize.overBounds());
    EXPECT_EQ(bySize.paths(), Paths{"/first.mp3"});
    EXPECT_EQ(bySize.refused(), 1u);

    // The sender keeps to the same bounds.
    std::vector<std::string> tooMany(kMaxHandOverPaths + 5, "/a.mp3");
    HandOverReader encoded;
    // A true result shows that exactly kMaxHandOverPaths paths are still within bounds; the five
    // extra ones were never encoded.
    EXPECT_TRUE(encoded.feed(encodeHandOver(tooMany)));
    EXPECT_EQ(encoded.paths().size(), kMaxHandOverPaths);
}
