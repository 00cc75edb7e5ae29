#include "io/memory_files.h"

#include <gtest/gtest.h>

#include <string>

#include "io/file_reader.h"

TEST(MemoryFiles, KeyIsFnv1aOverUtf16LittleEndian) {
    struct Case {
        const char* name;
        std::uint32_t key;
    };
    // Computed by hand from the definition: the empty name is the offset
    // basis; "A" is the bytes 41 00.
    const Case cases[] = {
        {"", 2166136261u},
        {"A", ((2166136261u ^ 0x41u) * 16777619u ^ 0x00u) * 16777619u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(memoryFileKey(c.name), c.key) << c.name;
    }
    EXPECT_NE(memoryFileKey("tagpic"), memoryFileKey("TAGPIC"));  // names are case-sensitive
}

TEST(MemoryFiles, RegisterReplaceAndRemove) {
    const std::string first = "first";
    const std::string second = "second!";
    EXPECT_FALSE(registerMemoryFile(first.data(), first.size(), ""));
    ASSERT_TRUE(registerMemoryFile(first.data(), first.size(), "TAGPIC"));
    ASSERT_TRUE(registerMemoryFile(second.data(), second.size(), "TAGPIC"));

    FileReader reader;
    ASSERT_TRUE(reader.open("TAGPIC"));
    EXPECT_EQ(reader.size(), 7);
    EXPECT_EQ(reader.memoryView().data(), reinterpret_cast<const std::uint8_t*>(second.data()));  // read in place
    reader.close();

    EXPECT_TRUE(unregisterMemoryFile("TAGPIC"));
    EXPECT_FALSE(unregisterMemoryFile("TAGPIC"));  // the first block went when the second came
    EXPECT_FALSE(reader.open("TAGPIC"));
}

TEST(MemoryFiles, AnsiNamesMeetUtf8Names) {
    const std::string data = "x";
    ASSERT_TRUE(registerMemoryFileAnsi(data.data(), data.size(), "\xB8\xE8"));  // 歌 in GBK
    EXPECT_TRUE(findMemoryFile("歌").has_value());
    EXPECT_TRUE(unregisterMemoryFileAnsi("\xB8\xE8"));
    EXPECT_FALSE(registerMemoryFileAnsi(data.data(), data.size(), std::string(4097, 'a')));
}
