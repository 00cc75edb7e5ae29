// Lyrics from LRCLIB end to end: tests/e2e/lyrics_online.sh runs the real
// lumisto under Xvfb and the terminal player against an LRCLIB of its own
// on 127.0.0.1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(LyricsOnline, FromALocalLrclibToTheDatabaseAndTheLines) {
    if (std::system("command -v Xvfb openbox ffmpeg python3 > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "needs Xvfb, openbox, ffmpeg and python3";
    }
    const std::string script = std::string(LUMISTO_SOURCE_DIR) + "/tests/e2e/lyrics_online.sh";
    const std::string lumisto = std::string(LUMISTO_BINARY_DIR) + "/src/lumisto";
    const std::string command = "'" + script + "' '" + lumisto + "' '" + LUMISTO_SOURCE_DIR + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
