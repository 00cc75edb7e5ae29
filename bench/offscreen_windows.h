#pragma once

#include <cstdlib>

#include "platform/gui/window_application.h"
#include "toolkit/text.h"
#include "toolkit/theme.h"

// The window application of a benchmark program, on Qt's offscreen
// platform unless the environment chose another, with the toolkit and its
// main font started: made on the first call and kept to the end.
inline WindowApplication& offscreenBenchApplication() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "lumisto_bench";
    static char* argv[] = {name, nullptr};
    static WindowApplication* app = [] {
        auto* made = new WindowApplication(argc, argv);
        ToolkitStartup();
        TextStartup();
        return made;
    }();
    return *app;
}
