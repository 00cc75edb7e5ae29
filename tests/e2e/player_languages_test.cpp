// The real lumisto in English and in Chinese: tests/e2e/player_languages.sh
// shows the main window's floating help under Xvfb in each language.
#include <gtest/gtest.h>

#include "e2e_script.h"

namespace {

TEST(PlayerLanguages, FloatingHelpInEnglishAndChineseUnderXvfb) {
    if (!commandsPresent("Xvfb openbox xdotool import sox flac dbus-run-session")) {
        GTEST_SKIP() << "needs Xvfb, openbox, xdotool, ImageMagick's import, sox, flac and dbus-run-session";
    }
    EXPECT_EQ(runLumistoScript("player_languages.sh"), 0);
}

}  // namespace
