/*
 * Checks how a picture from a tag becomes a temporary file and which picture of several is chosen.
 * The data folders are set up first, since the file is expected in the temporary one. One object
 * is then taken through a JPEG, a PNG, no picture and a PNG again, with the disk checked on the
 * way.
 */
#include "player/cover_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/data_folders.h"
#include "support/test_support.h"

namespace {

// The view made from a literal stops at its first zero byte, so test bytes must not contain one.
TagPicture picture(std::string_view bytes, std::uint8_t type) {
    TagPicture p;
    p.data.assign(bytes.begin(), bytes.end());
    p.picture_type = type;
    return p;
}

}  // namespace

// One file per item in the temporary folder, with the picture's bytes; the
// previous item's goes, and none is left at the end.
TEST(CoverFile, OnePerItemAndNoneLeftBehind) {
    TempFolder folder;
    DataFolders folders;
    folders.dataFolder = folder.file("data/");
    folders.tempFolder = folder.file("data/Temp/");
    initDataFolders(folders);
    std::string first;
    {
        CoverFile cover;
        const TagPicture jpeg = picture("\xFF\xD8\xFF\xE0 a jpeg", 3);
        cover.show("/music/a.mp3\n-1", &jpeg);
        first = cover.path();
        ASSERT_FALSE(first.empty());
        // The folder's name ends in a slash, so its parent_path only drops that slash and both
        // sides name the same folder.
        EXPECT_EQ(std::filesystem::path(first).parent_path(), std::filesystem::path(folders.tempFolder).parent_path());
        EXPECT_EQ(std::filesystem::path(first).extension(), ".jpg");
        EXPECT_EQ(readBytes(first), std::string("\xFF\xD8\xFF\xE0 a jpeg"));

        const TagPicture png = picture("\x89PNG\r\n\x1a\n", 3);
        cover.show("/music/b.mp3\n-1", &png);
        EXPECT_FALSE(std::filesystem::exists(first));
        EXPECT_NE(cover.path(), first);
        EXPECT_EQ(std::filesystem::path(cover.path()).extension(), ".png");
        first = cover.path();

        cover.show("/music/c.mp3\n-1", nullptr);
        EXPECT_TRUE(cover.path().empty());
        EXPECT_FALSE(std::filesystem::exists(first));
        // Shown again so that a file exists when the scope ends and the destructor has something
        // to remove.
        cover.show("/music/b.mp3\n-1", &png);
        first = cover.path();
    }
    EXPECT_FALSE(std::filesystem::exists(first));
}

// Type 3 wins over order; without one the first picture is taken, and an empty list gives null.
TEST(CoverFile, TheFrontCoverIsTaken) {
    std::vector<TagPicture> pictures = {picture("back", 4), picture("front", 3)};
    EXPECT_EQ(coverPicture(pictures), &pictures[1]);
    pictures[1].picture_type = 0;
    EXPECT_EQ(coverPicture(pictures), &pictures[0]);
    EXPECT_EQ(coverPicture({}), nullptr);
}
