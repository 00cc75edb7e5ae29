/*
 * Checks the list of cover picture names and the search for such files in a folder. The order of
 * the list decides the order of the files found; case is ignored in matching, but the paths keep
 * the spelling on disk.
 */
#include "library/cover_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "support/test_support.h"

TEST(CoverNames, TheSpecifiedNamesComeFirstAndNoNameRepeatsInAnotherCase) {
    const auto names = coverPictureNames();
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names[0], "folder.jpg");
    EXPECT_EQ(names[1], "folder.gif");
    EXPECT_EQ(names[2], "folder.bmp");
    EXPECT_EQ(std::vector<std::string_view>(names.begin() + 3, names.begin() + 6),
              (std::vector<std::string_view>{"cover.jpg", "cover.jpeg", "cover.png"}));
    EXPECT_EQ(names.back(), "Folder.png");
    std::vector<std::string> lowered;
    for (std::string_view name : names) {
        std::string lower(name);
        for (char& c : lower) {
            // tolower needs a value in the range of unsigned char; a negative char would be
            // undefined behaviour.
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        EXPECT_EQ(std::count(lowered.begin(), lowered.end(), lower), 0) << name;
        lowered.push_back(lower);
    }
}

TEST(CoverNames, FilesOfAFolderInTheOrderTheNamesGiveRegardlessOfCase) {
    TempFolder folder;
    // Created out of order on purpose of the check below; "album.txt" and "zz.jpg" fit no listed
    // name and must not appear.
    for (const char* name : {"Cover.PNG", "FOLDER.GIF", "album.txt", "front.jpeg", "folder.bmp", "zz.jpg"}) {
        writeBytes(folder.file(name), "x");
    }
    // The folder is passed with its trailing slash, and the expected paths are base plus name.
    const std::string base = folder.path().string() + "/";
    EXPECT_EQ(coverPictureFiles(base), (std::vector<std::string>{base + "FOLDER.GIF", base + "folder.bmp",
                                                                 base + "Cover.PNG", base + "front.jpeg"}));
    // "Folder.jpg", the usual name of Windows-made folders, is found by "folder.jpg".
    TempFolder windows;
    writeBytes(windows.file("Folder.jpg"), "x");
    writeBytes(windows.file("folder.png"), "x");
    const std::string other = windows.path().string() + "/";
    EXPECT_EQ(coverPictureFiles(other), (std::vector<std::string>{other + "Folder.jpg", other + "folder.png"}));
    EXPECT_TRUE(coverPictureFiles(base + "missing/").empty());
}
