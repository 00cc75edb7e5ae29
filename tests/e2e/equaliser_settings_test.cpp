// The real lumisto's equaliser and settings windows:
// tests/e2e/equaliser_settings.sh works them under Xvfb and listens to the
// null sink's monitor.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(EqualiserSettings, EqualiserAndSettingsWindowsUnderXvfb) {
    if (std::system("command -v Xvfb openbox xdotool import convert sox flac pulseaudio parecord > /dev/null 2>&1") !=
        0) {
        GTEST_SKIP() << "needs Xvfb, openbox, xdotool, ImageMagick, sox, flac and PulseAudio";
    }
    const std::string script = std::string(LUMISTO_SOURCE_DIR) + "/tests/e2e/equaliser_settings.sh";
    const std::string lumisto = std::string(LUMISTO_BINARY_DIR) + "/src/lumisto";
    const std::string command = "'" + script + "' '" + lumisto + "' '" + LUMISTO_SOURCE_DIR + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
