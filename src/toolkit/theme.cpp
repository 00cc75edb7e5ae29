#include "toolkit/theme.h"

#include "toolkit/glyphs.h"
#include "toolkit/text.h"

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
    BuildUpArrow(t.upArrow, t.arrowSize, t.arrowColor());
    BuildDownArrow(t.downArrow, t.arrowSize, t.arrowColor());
    BuildMinimizeIcon(t.minimizeIcon, t.systemButtonHeight, t.glyphColor);
    BuildMaximizeIcon(t.maximizeIcon, t.systemButtonHeight, t.glyphColor);
    BuildCloseIcon(t.closeIcon, t.systemButtonHeight, t.glyphColor);
    // The main font ("Tahoma", 13 px); without a text backend (no windows)
    // it stays unset and text measures nothing.
    TextStartup();
}
