// The real lumisto in English and in Chinese: tests/e2e/player_languages.sh
// shows the main window's floating help under Xvfb in each language.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(PlayerLanguages, FloatingHelpInEnglishAndChineseUnderXvfb) {
    if (std::system("command -v Xvfb openbox xdotool import sox flac dbus-run-session > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "needs Xvfb, openbox, xdotool, ImageMagick's import, sox, flac and dbus-run-session";
    }
    const std::string script = std::string(LUMISTO_SOURCE_DIR) + "/tests/e2e/player_languages.sh";
    const std::string lumisto = std::string(LUMISTO_BINARY_DIR) + "/src/lumisto";
    const std::string command = "'" + script + "' '" + lumisto + "' '" + LUMISTO_SOURCE_DIR + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
