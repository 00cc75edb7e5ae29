// Lyrics from LRCLIB end to end: tests/e2e/lyrics_online.sh runs the real
// lumisto under Xvfb and the terminal player against an LRCLIB of its own
// on 127.0.0.1.
#include <gtest/gtest.h>

#include "e2e_script.h"

namespace {

TEST(LyricsOnline, FromALocalLrclibToTheDatabaseAndTheLines) {
    if (!commandsPresent("Xvfb openbox ffmpeg python3")) {
        GTEST_SKIP() << "needs Xvfb, openbox, ffmpeg and python3";
    }
    EXPECT_EQ(runLumistoScript("lyrics_online.sh"), 0);
}

}  // namespace
