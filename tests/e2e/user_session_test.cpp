// A whole user session from an empty data folder and the restart after it:
// tests/e2e/user_session.sh starts the real lumisto program under Xvfb with
// a window manager, a compositor, a tray host, PulseAudio and D-Bus, and
// drives every window with xdotool, playerctl and the tray icon.
#include <gtest/gtest.h>

#include "e2e_script.h"

namespace {

TEST(UserSession, FromAnEmptyDataFolderToARestart) {
    if (!commandsPresent("Xvfb openbox xdotool xwininfo playerctl pulseaudio parecord dbus-run-session trayer sox "
                         "flac import")) {
        GTEST_SKIP() << "needs Xvfb, openbox, xdotool, xwininfo, playerctl, pulseaudio, dbus-run-session, trayer, "
                        "sox, flac and ImageMagick";
    }
    EXPECT_EQ(runLumistoScript("user_session.sh"), 0);
}

}  // namespace
