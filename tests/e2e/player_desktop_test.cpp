// The player as a user runs it: tests/e2e/player_desktop.sh starts the real
// lumisto program under Xvfb with a window manager, PulseAudio and D-Bus
// and drives it with xdotool and playerctl.
#include <gtest/gtest.h>

#include "e2e_script.h"

namespace {

TEST(PlayerDesktop, UnderXvfbWithSoundAndRemoteControl) {
    if (!commandsPresent("Xvfb openbox xdotool playerctl pulseaudio dbus-run-session")) {
        GTEST_SKIP() << "needs Xvfb, openbox, xdotool, playerctl, pulseaudio and dbus-run-session";
    }
    EXPECT_EQ(runLumistoScript("player_desktop.sh"), 0);
}

}  // namespace
