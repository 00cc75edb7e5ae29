// The window group, the mini bar and the tray icon as a user meets them:
// tests/e2e/docking_tray.sh starts the real lumisto program under Xvfb with
// a window manager, a compositor, PulseAudio, D-Bus and a tray host, and
// drives it with xdotool, playerctl and dbus-send.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(DockingTray, UnderXvfbWithTrayHosts) {
    if (std::system("command -v Xvfb openbox xdotool xwininfo playerctl pulseaudio dbus-run-session trayer "
                    "dbus-send > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "needs Xvfb, openbox, xdotool, xwininfo, playerctl, pulseaudio, dbus-run-session, trayer";
    }
    const std::string script = std::string(LUMISTO_SOURCE_DIR) + "/tests/e2e/docking_tray.sh";
    const std::string lumisto = std::string(LUMISTO_BINARY_DIR) + "/src/lumisto";
    const std::string watcher = std::string(LUMISTO_BINARY_DIR) + "/tools/sni_watcher";
    const std::string command = "'" + script + "' '" + lumisto + "' '" + watcher + "' '" + LUMISTO_SOURCE_DIR + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
