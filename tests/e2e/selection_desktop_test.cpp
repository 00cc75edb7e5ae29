// The selection dialog as a user meets it: tests/e2e/selection_desktop.sh
// starts the real lumisto program under Xvfb with a window manager and a
// lyrics service of its own on 127.0.0.1, ends the player while the dialog
// is open, then chooses the second candidate with a double click and checks
// the stored lyric through `lumisto play`.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(SelectionDesktop, TwoCandidatesAndADoubleClick) {
    if (std::system("command -v Xvfb openbox xdotool python3 dbus-run-session sox flac metaflac import "
                    "> /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "needs Xvfb, openbox, xdotool, python3, dbus-run-session, sox, flac and ImageMagick";
    }
    const std::string script = std::string(LUMISTO_SOURCE_DIR) + "/tests/e2e/selection_desktop.sh";
    const std::string lumisto = std::string(LUMISTO_BINARY_DIR) + "/src/lumisto";
    const std::string command = "'" + script + "' '" + lumisto + "' '" + LUMISTO_SOURCE_DIR + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
