/*
 * Tries whole-file writes and the setting aside of damaged files on real files in a temporary
 * folder, then reads the bytes back. A write must either replace the target completely or return
 * false with the old bytes intact. The two halves meet in the last test, where a damaged file that
 * cannot be moved blocks later writes to its path.
 */
#include "io/atomic_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "io/damaged_file.h"

#include "support/test_support.h"

TEST(AtomicFile, ReplacesOrLeavesTheOldFileWhole) {
    TempFolder folder;
    const std::string path = folder.file("LUMISTO.CFG");
    writeBytes(path, "old contents");

    EXPECT_FALSE(writeFileAtomically(path, "new contents", [] { return false; }));  // dies before the rename
    EXPECT_EQ(readBytes(path), "old contents");

    EXPECT_TRUE(writeFileAtomically(path, "new contents"));
    EXPECT_EQ(readBytes(path), "new contents");

    // The missing parent is not created on the way: a new folder would raise the count below to 2.
    EXPECT_FALSE(writeFileAtomically(folder.file("no-such-folder/x"), "y"));
    // Nothing but the target is left behind.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        ++files;
    }
    EXPECT_EQ(files, 1);
}

TEST(AtomicFile, KeepsPermissionsAndFollowsLinks) {
    TempFolder folder;
    const std::string real = folder.file("real.cfg");
    writeBytes(real, "old");
    ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
    const std::string link = folder.file("LUMISTO.CFG");
    // The link text is relative, so it resolves against the link's own folder and not the working
    // directory.
    ASSERT_EQ(::symlink("real.cfg", link.c_str()), 0);

    ASSERT_TRUE(writeFileAtomically(link, "new"));
    struct stat info {};
    // lstat looks at the link itself; a rename over the link would show a regular file here.
    ASSERT_EQ(::lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));  // still the user's link
    EXPECT_EQ(readBytes(real), "new");   // and the file it names replaced
    ASSERT_EQ(::stat(real.c_str(), &info), 0);
    // The mask drops the file type bits and leaves the mode, which the replacement must take over
    // from the old file.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST(DamagedFile, IsSetAsideUnderTheFirstFreeNumberAndNeverWrittenOver) {
    TempFolder folder;
    const std::string path = folder.file("Manage.lst");
    writeBytes(path, "<broken");
    writeBytes(path + ".bad-1", "an older one");
    EXPECT_EQ(setAsideDamagedFile(path), path + ".bad-2");
    EXPECT_EQ(readBytes(path + ".bad-2"), "<broken");
    EXPECT_EQ(readBytes(path + ".bad-1"), "an older one");
    EXPECT_FALSE(std::filesystem::exists(path));

    // Nothing to keep: no file, or an empty one.
    EXPECT_EQ(setAsideDamagedFile(path), "");
    writeBytes(path, "");
    EXPECT_EQ(setAsideDamagedFile(path), "");

    // A database goes with its journal, under matching names.
    const std::string db = folder.file("lu_music.inf");
    writeBytes(db, "not a database");
    writeBytes(db + "-journal", "journal");
    EXPECT_EQ(setAsideDamagedFile(db, {"-journal", "-wal"}), db + ".bad-1");
    EXPECT_EQ(readBytes(db + ".bad-1-journal"), "journal");
    EXPECT_FALSE(std::filesystem::exists(db + "-journal"));
}

TEST(DamagedFile, OneThatCannotBeMovedIsNotWritten) {
    TempFolder folder;
    const std::string path = folder.file("LUMISTO.CFG");
    writeBytes(path, "<damaged");
    // Every name it could take is taken already.
    for (int n = 1; n < 1000; ++n) {
        // With numbers 1 to 999 taken, the search for a free name has to give up.
        writeBytes(path + ".bad-" + std::to_string(n), "");
    }
    EXPECT_EQ(setAsideDamagedFile(path), "");
    // An empty result also means there was nothing to keep, so this flag tells the two cases
    // apart.
    EXPECT_TRUE(isWriteBlocked(path));
    EXPECT_FALSE(writeFileAtomically(path, "defaults"));
    EXPECT_EQ(readBytes(path), "<damaged");
}
