#include "io/atomic_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_support.h"

TEST(AtomicFile, ReplacesOrLeavesTheOldFileWhole) {
    TempFolder folder;
    const std::string path = folder.file("LUMISTO.CFG");
    writeBytes(path, "old contents");

    EXPECT_FALSE(writeFileAtomically(path, "new contents", [] { return false; }));  // dies before the rename
    EXPECT_EQ(readBytes(path), "old contents");

    EXPECT_TRUE(writeFileAtomically(path, "new contents"));
    EXPECT_EQ(readBytes(path), "new contents");

    EXPECT_FALSE(writeFileAtomically(folder.file("no-such-folder/x"), "y"));
    // Nothing but the target is left behind.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        ++files;
    }
    EXPECT_EQ(files, 1);
}
