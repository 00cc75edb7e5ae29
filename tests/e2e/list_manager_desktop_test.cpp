// The list manager as a user meets it: tests/e2e/list_manager_desktop.sh
// starts the real lumisto program under Xvfb with a window manager,
// PulseAudio and D-Bus, drives it with xdotool and playerctl, and drags
// files between it and PCManFM.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(ListManagerDesktop, UnderXvfbWithTheMouseAndAFileManager) {
    if (std::system("command -v Xvfb openbox xdotool playerctl pulseaudio dbus-run-session pcmanfm convert "
                    "> /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "needs Xvfb, openbox, xdotool, playerctl, pulseaudio, dbus-run-session, pcmanfm and "
                        "ImageMagick";
    }
    const std::string script = std::string(LUMISTO_SOURCE_DIR) + "/tests/e2e/list_manager_desktop.sh";
    const std::string lumisto = std::string(LUMISTO_BINARY_DIR) + "/src/lumisto";
    const std::string command = "'" + script + "' '" + lumisto + "' '" + LUMISTO_SOURCE_DIR + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
