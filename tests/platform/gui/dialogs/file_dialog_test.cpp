// The desktop's file dialogs on the offscreen platform, shown for real and
// answered through the test hook once they are on the screen.

#include "platform/gui/file_dialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "library/file_filters.h"
#include "platform/gui/window_application.h"
#include "platform/window_system.h"
#include "support/test_support.h"
#include "support/offscreen_application.h"

namespace {

using ui::testhooks::FileDialogView;

// Brings up the application before the first test and, after the last, replaces the dialog hook,
// whose lambdas refer to locals of finished tests.
class WindowEnvironment : public ::testing::Environment {
public:
    void SetUp() override { offscreenApplication(); }
    void TearDown() override { ui::testhooks::answerFileDialogs({}); }
};

// Initialising this constant registers the environment before the tests run. GoogleTest takes
// ownership of the object, so nothing here deletes it.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new WindowEnvironment);

// A native window that ignores what happens to it: only an owner here.
class IdleEvents : public ui::NativeWindowEvents {
public:
    void nativeMoved(int, int) override {}
    void nativeResized(int, int) override {}
    const CImage32* nativePaint() override { return nullptr; }
    void nativeCloseRequest() override {}
    void nativeMouseMove(int, int, std::uint32_t) override {}
    void nativeMouseButton(ui::MouseButton, bool, bool, int, int, std::uint32_t) override {}
    void nativeMouseWheel(int, int, int, std::uint32_t) override {}
    void nativeMouseLeave() override {}
    void nativeKey(int, bool, std::uint32_t) override {}
    void nativeActivation(bool) override {}
    void nativeFilesDropped(const std::vector<std::string>&, int, int) override {}
};

TEST(FileDialog, ShowsTheMediaFiltersAndCancelsToNothing) {
    std::vector<FileDialogView> seen;
    // The hook stands in for the user: it keeps what the dialog showed, and an empty list means
    // cancel. It stays installed for all the calls in this test.
    ui::testhooks::answerFileDialogs([&](const FileDialogView& view) {
        seen.push_back(view);
        return std::vector<std::string>{};
    });
    EXPECT_TRUE(chooseFiles(nullptr, "打开媒体文件", mediaFileFilters()).empty());
    ASSERT_EQ(seen.size(), 1u) << "the dialog was shown once";
    const FileDialogView& view = seen.front();
    EXPECT_EQ(view.title, "打开媒体文件");
    // Multiple selection is the default; the next test passes false to turn it off.
    EXPECT_TRUE(view.multipleSelection);
    EXPECT_EQ(view.selectedFilter, "所有音频视频文件");
    std::vector<std::string> labels;
    for (const FileDialogFilter& filter : mediaFileFilters()) {
        labels.emplace_back(filter.label);
    }
    // Compares the whole list, so a missing, reordered or altered label fails.
    EXPECT_EQ(view.filters, labels) << "labels shown exactly, in table order";
    EXPECT_FALSE(view.owned);

    // Declared before the window that reports to it, so it is destroyed after that window.
    IdleEvents events;
    ui::TopLevelOptions options;
    options.rect = {100, 100, 320, 68};
    const std::unique_ptr<ui::NativeWindow> owner = ui::windowSystem()->createTopLevel(options, events);
    ASSERT_NE(owner, nullptr);
    owner->show(false);
    chooseFiles(owner.get(), "打开媒体文件", mediaFileFilters());
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen.back().owned) << "the dialog belongs to the window that opened it";

    chooseFiles(nullptr, "打开播放列表", playlistFileFilters());
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen.back().filters.size(), playlistFileFilters().size());
    // The first filter of the table is the one selected at the start.
    EXPECT_EQ(seen.back().selectedFilter, std::string(playlistFileFilters().front().label));
}

TEST(FileDialog, ReturnsTheChosenFilesAndOpensNextTimeWhereTheUserWent) {
    TempFolder folder;
    // A folder name in Chinese and a file name with a space check that paths come back unchanged.
    const std::string music = (folder.path() / "音乐").string();
    std::filesystem::create_directories(music);
    writeBytes(music + "/a.mp3", "x");
    writeBytes(music + "/b c.flac", "x");

    std::vector<FileDialogView> seen;
    // The hook reads this variable by reference, so assigning to it later changes the next reply.
    std::vector<std::string> answer = {music + "/a.mp3", music + "/b c.flac"};
    ui::testhooks::answerFileDialogs([&](const FileDialogView& view) {
        seen.push_back(view);
        return answer;
    });
    std::vector<std::string> chosen = chooseFiles(nullptr, "添加媒体文件", mediaFileFilters());
    // The order in which the dialog returns files is not relied upon; answer is already in sorted
    // order.
    std::sort(chosen.begin(), chosen.end());
    EXPECT_EQ(chosen, answer);

    // The bare name becomes music + "/a.mp3" only if the second dialog opened in the folder of the
    // files chosen before.
    answer = {"a.mp3"};  // a name in the folder the dialog opened in
    EXPECT_EQ(chooseFiles(nullptr, "添加媒体文件", mediaFileFilters()), std::vector<std::string>{music + "/a.mp3"});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen.back().folder, music);
    EXPECT_TRUE(seen.back().multipleSelection);
    // The single-selection variant (adding one playlist file).
    EXPECT_EQ(chooseFiles(nullptr, "添加播放列表", playlistFileFilters(), false),
              std::vector<std::string>{music + "/a.mp3"});
    // The same bare name was found again, so the remembered folder also holds for a dialog with
    // another title and other filters.
    EXPECT_FALSE(seen.back().multipleSelection);

    // A folder is answered with its full path, and the dialog must offer folders only.
    answer = {music};
    EXPECT_EQ(chooseFolder(nullptr, "添加文件夹"), music);
    EXPECT_TRUE(seen.back().foldersOnly);
}

// The dialog's filters come from Lumisto's catalogue, its buttons from
// Qt's own translations of the same language.
TEST(FileDialog, SpeaksTheChosenLanguage) {
    std::vector<FileDialogView> seen;
    ui::testhooks::answerFileDialogs([&](const FileDialogView& view) {
        seen.push_back(view);
        return std::vector<std::string>{};
    });
    const struct {
        const char* language;
        const char* firstFilter;
        const char* cancel;
    } cases[] = {{"en", "All audio and video files", "Cancel"}, {"zh_CN", "所有音频视频文件", "取消"}};
    for (const auto& c : cases) {
        // Two settings are needed: this one for the catalogue the filter labels come from, and
        // useLanguage for the texts Qt puts on its buttons.
        ScopedLanguage scoped(c.language);
        EXPECT_TRUE(offscreenApplication().useLanguage(c.language)) << c.language;
        // The filters are fetched inside the loop, under the language just set. The title is the
        // same in both rounds and is not checked.
        chooseFiles(nullptr, "Open Media Files", mediaFileFilters());
        // Guards the calls to back() below, which need at least one recorded dialog.
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back().selectedFilter, c.firstFilter);
        // Looks for the caption anywhere among the buttons, so their order does not matter.
        EXPECT_NE(std::find(seen.back().buttons.begin(), seen.back().buttons.end(), c.cancel),
                  seen.back().buttons.end())
            << c.language;
    }
    // The application is shared by the tests, so it is put back to English for those that follow.
    offscreenApplication().useLanguage("en");
}

}  // namespace
