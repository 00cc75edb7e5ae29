#pragma once

#include <cstdlib>

#include "platform/gui/text_rasterizer.h"
#include "platform/gui/window_application.h"
#include "toolkit/builtin_images.h"
#include "toolkit/text.h"
#include "toolkit/theme.h"

// The window application of a whole test program, on Qt's offscreen
// platform unless the environment chose another (unit tests never need a
// display). Made on the first call and kept to the end of the process: Qt
// cannot be torn down after the test runner's own static objects, nor set
// up twice. For the window test programs only.
inline WindowApplication& offscreenApplication() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "lumisto_window_tests";
    static char* argv[] = {name, nullptr};
    static WindowApplication* application = new WindowApplication(argc, argv);
    return *application;
}

// The window application with what the windows draw with: Qt's text, the
// toolkit's theme and main font, and the built-in images. Once per program.
inline void offscreenWindows() {
    offscreenApplication();
    static bool once = [] {
        ui::InstallQtTextBackend();
        ToolkitStartup();
        TextStartup();
        loadBuiltInImages();
        return true;
    }();
    (void)once;
}
