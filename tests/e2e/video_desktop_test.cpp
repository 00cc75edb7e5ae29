// The video window as a user meets it: tests/e2e/video_desktop.sh starts
// the real lumisto program under Xvfb with a window manager, a compositor,
// PulseAudio and D-Bus, and drives it with xdotool and playerctl.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(VideoDesktop, LyricsVideoFullScreenAndVideoOnlyUnderXvfb) {
    if (std::system("command -v Xvfb openbox xdotool xwininfo playerctl pulseaudio dbus-run-session ffmpeg convert "
                    "> /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "needs Xvfb, openbox, xdotool, xwininfo, playerctl, pulseaudio, dbus-run-session, ffmpeg "
                        "and ImageMagick";
    }
    const std::string script = std::string(LUMISTO_SOURCE_DIR) + "/tests/e2e/video_desktop.sh";
    const std::string lumisto = std::string(LUMISTO_BINARY_DIR) + "/src/lumisto";
    const std::string command = "'" + script + "' '" + lumisto + "' '" + LUMISTO_SOURCE_DIR + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
