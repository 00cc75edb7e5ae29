#include <cstdlib>

#include <gtest/gtest.h>

#include "core/i18n.h"

// Every test program runs as on a Chinese desktop, the language the player's
// texts were first written in, so a start-up that reads the "auto" language
// from the environment gets it too; a test of another language sets it and
// sets it back.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::setenv("LANGUAGE", "zh_CN", 1);
    ::setenv("LC_MESSAGES", "zh_CN.UTF-8", 1);
    setLanguage("auto");
    return RUN_ALL_TESTS();
}
