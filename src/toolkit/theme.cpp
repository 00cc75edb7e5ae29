#include "toolkit/theme.h"

#include "toolkit/glyphs.h"

Theme& theme() {
    static Theme* instance = new Theme();  // shared by windows until the process ends
    return *instance;
}

void ToolkitStartup() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    Theme& t = theme();
    t = Theme();
    // The main font ("Tahoma", 13 px) is created by the text module's
    // start-up, which runs right after this step and sets t.mainFont.
    BuildUpArrow(t.upArrow, t.arrowSize, t.arrowColor());
    BuildDownArrow(t.downArrow, t.arrowSize, t.arrowColor());
    BuildMinimizeIcon(t.minimizeIcon, t.systemButtonHeight, t.glyphColor);
    BuildMaximizeIcon(t.maximizeIcon, t.systemButtonHeight, t.glyphColor);
    BuildCloseIcon(t.closeIcon, t.systemButtonHeight, t.glyphColor);
}
