#pragma once

#include <cstdlib>

#include "platform/gui/text_rasterizer.h"
#include "platform/gui/window_application.h"
#include "toolkit/builtin_images.h"
#include "toolkit/text.h"
#include "toolkit/theme.h"

// The window application of a benchmark program on Qt's offscreen platform
// (unless the environment chose another), with what the windows draw with:
// Qt's text, the toolkit's theme and main font, and the built-in images.
// Made on the first call and kept to the end of the process.
inline void offscreenWindows(const char* program) {
    static bool once = [program] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // The offscreen platform warns on every raise of a window.
        setenv("QT_LOGGING_RULES", "default.warning=false", 0);
        static int argc = 1;
        static char* argv[] = {const_cast<char*>(program), nullptr};
        new WindowApplication(argc, argv);
        ui::InstallQtTextBackend();
        ToolkitStartup();
        TextStartup();
        loadBuiltInImages();
        return true;
    }();
    (void)once;
}
