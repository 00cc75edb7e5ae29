// The player as a user runs it: tests/e2e/player_desktop.sh starts the real
// lumisto program under Xvfb with a window manager, PulseAudio and D-Bus
// and drives it with xdotool and playerctl.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(PlayerDesktop, UnderXvfbWithSoundAndRemoteControl) {
    if (std::system("command -v Xvfb openbox xdotool playerctl pulseaudio dbus-run-session > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "needs Xvfb, openbox, xdotool, playerctl, pulseaudio and dbus-run-session";
    }
    const std::string script = std::string(LUMISTO_SOURCE_DIR) + "/tests/e2e/player_desktop.sh";
    const std::string lumisto = std::string(LUMISTO_BINARY_DIR) + "/src/lumisto";
    const std::string command = "'" + script + "' '" + lumisto + "' '" + LUMISTO_SOURCE_DIR + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
