// The playlist window as a user meets it: tests/e2e/playlist_desktop.sh
// starts the real lumisto program under Xvfb with a window manager,
// PulseAudio and D-Bus, drives it with xdotool and playerctl, and drags files
// from PCManFM onto its list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(PlaylistDesktop, UnderXvfbWithTheMouseAndAFileManager) {
    if (std::system("command -v Xvfb openbox xdotool playerctl pulseaudio dbus-run-session metaflac convert "
                    "> /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "needs Xvfb, openbox, xdotool, playerctl, pulseaudio, dbus-run-session, metaflac and "
                        "ImageMagick";
    }
    const std::string script = std::string(LUMISTO_SOURCE_DIR) + "/tests/e2e/playlist_desktop.sh";
    const std::string lumisto = std::string(LUMISTO_BINARY_DIR) + "/src/lumisto";
    const std::string command = "'" + script + "' '" + lumisto + "' '" + LUMISTO_SOURCE_DIR + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
