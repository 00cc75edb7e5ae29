// SIGTERM while each kind of modal window is open: tests/e2e/quit_modal.sh
// starts the real lumisto program under Xvfb with a window manager and
// opens them with xdotool.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(QuitModal, EachKindOfModalWindowIsCancelledAndTheShutdownRuns) {
    if (std::system("command -v Xvfb openbox xdotool dbus-run-session sox flac > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "needs Xvfb, openbox, xdotool, dbus-run-session, sox and flac";
    }
    const std::string script = std::string(LUMISTO_SOURCE_DIR) + "/tests/e2e/quit_modal.sh";
    const std::string lumisto = std::string(LUMISTO_BINARY_DIR) + "/src/lumisto";
    const std::string command = "'" + script + "' '" + lumisto + "' '" + LUMISTO_SOURCE_DIR + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
