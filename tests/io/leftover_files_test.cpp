/*
 * Checks which temporary files a cleanup removes and which it must leave. The name rule is tried
 * alone first, then the removal on disk, where a file goes only if its name fits and it is older
 * than the given time.
 */
#include "io/leftover_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "support/test_support.h"

TEST(LeftoverFiles, OnlyOwnTemporaryNamesOlderThanTheRunGo) {
    // A save's leftover needs digits, a dash and digits after ".tmp", so "a.tmp12-" and "a.tmpx-1"
    // stay. The "~MUS" names need a number of any length shown here, and case counts: ".tmp" does
    // not stand for ".TMP".
    const struct {
        const char* name;
        bool leftover;
    } names[] = {
        {"LUMISTO.CFG.tmp1234-0", true},
        {"0A1B2C3D.lpl.tmp99-17", true},
        {"~MUSINFO.000.TMP", true},
        {"~MUSINFO.000.TMP.DFI", true},
        {"~MUS_LRC.012.TMP", true},
        {"~MUS_PIC.7.TMP.DFI", true},
        {"LUMISTO.CFG", false},
        {"song.tmp", false},
        {"a.tmp12-", false},
        {"a.tmpx-1", false},
        {"~MUSINFO.abc.TMP", false},
        {"~MUSINFO.000.tmp", false},
        {"LUMISTO.CFG.bad-1", false},
    };
    for (const auto& n : names) {
        EXPECT_EQ(isLeftoverTemporaryName(n.name), n.leftover) << n.name;
    }

    TempFolder folder;
    const auto now = std::filesystem::file_time_type::clock::now();
    const auto make = [&](const std::string& name, bool old) {
        const std::string path = folder.file(name);
        writeBytes(path, "x");
        // An hour to either side of now keeps coarse file timestamps from blurring the comparison.
        std::filesystem::last_write_time(path, old ? now - std::chrono::hours(1) : now + std::chrono::hours(1));
        return path;
    };
    const std::string oldSave = make("LUMISTO.CFG.tmp1-0", true);
    const std::string oldSide = make("~MUSINFO.000.TMP.DFI", true);
    const std::string ours = make("LUMISTO.CFG", true);
    const std::string running = make("~MUS_PIC.001.TMP", false);  // written during this run
    std::filesystem::create_directory(folder.file("~MUS_LRC.002.TMP"));

    // The count covers oldSave and oldSide; the missing folder adds nothing and does not stop the
    // work.
    EXPECT_EQ(removeLeftoverTemporaryFiles({folder.path().string(), folder.file("missing")}, now), 2);
    EXPECT_FALSE(std::filesystem::exists(oldSave));
    EXPECT_FALSE(std::filesystem::exists(oldSide));
    EXPECT_TRUE(std::filesystem::exists(ours));
    EXPECT_TRUE(std::filesystem::exists(running));
    EXPECT_TRUE(std::filesystem::exists(folder.file("~MUS_LRC.002.TMP")));
}
