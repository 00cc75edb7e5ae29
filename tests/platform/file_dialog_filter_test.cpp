/*
 * Checks how pattern lists are turned into the dialog's filter text, and that the first media
 * filter agrees with the media extension table.
 */
#include "platform/file_dialog_filter.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "library/file_filters.h"
#include "library/media_item.h"

namespace {

// Both ";" and spaces separate patterns; empty pieces and repeats are dropped and the first order
// is kept. So " *.a;*.b  *.c;;*.a " gives three patterns, and a list with none becomes "*".
TEST(DialogFilter, PatternsAreSplitTrimmedAndJoinedForTheDialog) {
    const struct {
        const char* label;
        const char* patterns;
        const char* expected;
    } cases[] = {
        // Stray spaces and a trailing ";" as the tables write them.
        {"FLAC 音频文件 (*.fla; *.flac)", "*.flac; *.fla;", "FLAC 音频文件 (*.fla; *.flac) (*.flac *.fla)"},
        {"Real 视频文件", "*.rm; *.rmvb", "Real 视频文件 (*.rm *.rmvb)"},
        {"Mixed", " *.a;*.b  *.c;;*.a ", "Mixed (*.a *.b *.c)"},
        {"Everything", " ; ", "Everything (*)"},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(dialogFilterString(row.label, row.patterns), row.expected) << row.patterns;
    }
}

TEST(DialogFilter, TheFirstMediaFilterCoversEveryMediaExtension) {
    const std::vector<std::string> patterns = splitDialogPatterns(mediaFileFilters().front().patterns);
    const std::set<std::string> shown(patterns.begin(), patterns.end());
    std::set<std::string> expected;
    for (std::string_view extension : mediaExtensions()) {
        expected.insert("*." + std::string(extension));
    }
    // Equality also catches a filter pattern that has no matching extension.
    EXPECT_EQ(shown, expected);
}

}  // namespace
