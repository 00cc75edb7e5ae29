// The playlist window as a user meets it: tests/e2e/playlist_desktop.sh
// starts the real lumisto program under Xvfb with a window manager,
// PulseAudio and D-Bus, drives it with xdotool and playerctl, and drags files
// from PCManFM onto its list.
#include <gtest/gtest.h>

#include "e2e_script.h"

namespace {

TEST(PlaylistDesktop, UnderXvfbWithTheMouseAndAFileManager) {
    if (!commandsPresent("Xvfb openbox xdotool playerctl pulseaudio dbus-run-session metaflac convert")) {
        GTEST_SKIP() << "needs Xvfb, openbox, xdotool, playerctl, pulseaudio, dbus-run-session, metaflac and "
                        "ImageMagick";
    }
    EXPECT_EQ(runLumistoScript("playlist_desktop.sh"), 0);
}

}  // namespace
