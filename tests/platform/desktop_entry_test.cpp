// The installed desktop entry and what the remote control reports agree
// with the player's own tables.

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "library/media_item.h"
#include "platform/media_mime_types.h"
#include "platform/mpris_service.h"
#include "support/test_support.h"

namespace {

// Returns the value of the first line that starts with the key and "=". Including the "=" keeps
// "Name" from matching "Name[zh_CN]=". A missing key and an empty value both give an empty string.
std::string entryValue(const std::string& entry, const std::string& key) {
    std::istringstream lines(entry);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind(key + "=", 0) == 0) {
            return line.substr(key.size() + 1);
        }
    }
    return {};
}

// Empty items are dropped, so "Audio;;Player;" gives two entries and a closing ";" adds none.
std::vector<std::string> splitList(const std::string& value) {
    std::vector<std::string> items;
    std::istringstream parts(value);
    std::string item;
    while (std::getline(parts, item, ';')) {
        if (!item.empty()) {
            items.push_back(item);
        }
    }
    return items;
}

TEST(DesktopEntry, DeclaresWhatThePlayerOpens) {
    const std::string entry = readBytes(sourcePath("data/lumisto.desktop"));
    EXPECT_EQ(entryValue(entry, "Name"), "Lumisto");
    EXPECT_EQ(entryValue(entry, "Exec"), "lumisto %F");
    EXPECT_EQ(entryValue(entry, "Icon"), "lumisto");
    // Menus show the entry in English and in Chinese.
    for (const std::string key : {"Name", "GenericName", "Comment"}) {
        EXPECT_FALSE(entryValue(entry, key).empty()) << key;
        EXPECT_FALSE(entryValue(entry, key + "[zh_CN]").empty()) << key;
    }
    EXPECT_EQ(splitList(entryValue(entry, "Categories")), (std::vector<std::string>{"AudioVideo", "Audio", "Player"}));
    // The same list, in the same order, as the remote control reports.
    EXPECT_EQ(splitList(entryValue(entry, "MimeType")), MprisService::supportedMimeTypes());
}

// The table must match the playable extensions in both directions: a missing row and a row for
// something that cannot be opened both fail.
TEST(DesktopEntry, EveryPlayableExtensionHasItsRowOfTypes) {
    std::set<std::string> expected;
    for (std::string_view extension : mediaExtensions()) {
        expected.emplace(extension);
    }
    for (std::string_view extension : playlistExtensions()) {
        expected.emplace(extension);
    }
    expected.emplace("cue");
    std::set<std::string> inTable;
    for (const ExtensionMimeTypes& row : extensionMimeTypes()) {
        // The set comparison below would hide an extension listed twice, so the result of emplace
        // is checked for each row.
        EXPECT_TRUE(inTable.emplace(row.extension).second) << "twice: " << row.extension;
        for (std::string_view type : row.mimeTypes) {
            EXPECT_NE(type.find('/'), std::string_view::npos) << row.extension;
        }
    }
    EXPECT_EQ(inTable, expected);
}

TEST(DesktopEntry, PassesTheDesktopValidator) {
    // Without the tool the test is skipped, not failed, so the suite also runs on machines that
    // lack it.
    if (std::system("command -v desktop-file-validate > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "desktop-file-validate (desktop-file-utils) is not installed";
    }
    const std::string command = "desktop-file-validate '" + sourcePath("data/lumisto.desktop") + "'";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not the exit code, so it has to be taken apart; a
    // validator ended by a signal fails too.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
}

TEST(DesktopEntry, TheOwnPlaylistTypeIsAValidMimePackage) {
    if (std::system("command -v update-mime-database > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "update-mime-database (shared-mime-info) is not installed";
    }
    TempFolder folder;
    // update-mime-database reads its sources from a "packages" folder and writes the results
    // beside that folder, so everything stays inside the temporary one.
    std::filesystem::create_directories(folder.path() / "packages");
    std::filesystem::copy_file(sourcePath("data/lumisto-mime.xml"), folder.path() / "packages" / "lumisto.xml");
    const std::string command = "update-mime-database '" + folder.path().string() + "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string globs = readBytes(folder.file("globs2"));
    // Lines in globs2 have the form weight:type:pattern. Searching from the type onwards leaves
    // the weight open.
    EXPECT_NE(globs.find("application/x-lumisto-playlist:*.lpl"), std::string::npos) << globs;
}

}  // namespace
