#pragma once

#include <cstdint>

#include "toolkit/image.h"

class CFont;

// The colours, metrics, fonts and glyphs every toolkit window shares. One
// record (`theme()`), filled by ToolkitStartup before any window exists and
// changed afterwards only by the colour settings on the user-interface
// thread (window, back-light and high-light colours), after which every
// top-level window is asked to repaint. Colours are 0xAARRGGBB.
struct Theme {
    int metric = 20;
    int bottomGlossHeight = 20;  // the bottom gloss band of the default background
    int systemButtonWidth = 18;
    int systemButtonHeight = 14;  // also the height of the button panel
    std::uint32_t glossColor = 0x00FFFFFF;
    std::uint32_t windowColor = 0xFF000000;  // configuration key window_color
    std::uint32_t greyColor = 0xFFA0A0A0;
    std::uint32_t glyphColor = 0xFFC0C0C0;                                      // the system-button icons
    std::uint32_t closeButtonColors[3] = {0xFF404040, 0xFF606060, 0xFF505050};  // normal, hover, pressed
    std::uint32_t color = 0xFFFFFFFF;
    std::uint32_t backLightColor = 0x0040C0FF;  // back_light_color
    std::uint32_t highLightColor = 0xFFFF4010;  // high_light_color
    std::uint32_t colors[4] = {0xFFA0A0A0, 0xFFC0C0C0, 0xFF808080, 0xFF606060};
    int arrowSize = 19;  // size parameter of the arrow glyphs
    int metric2 = 19;
    // Entry 1 is the arrow glyph colour.
    std::uint32_t colors2[10] = {0xFF202020, 0xFFC0C0C0, 0xFF404040, 0xFFE0E0E0, 0xFF808080,
                                 0xFFE0E0E0, 0xFFD0D0D0, 0xFFE0E0E0, 0xFFD8D8D8, 0xFF607080};
    int metric3 = 19;
    // "Tahoma", 13 px, normal weight, antialiased; owned by the text module.
    CFont* mainFont = nullptr;
    CFont* secondFont = nullptr;  // created by the application
    CImage32 upArrow;
    CImage32 downArrow;
    CImage32 minimizeIcon;
    CImage32 maximizeIcon;
    CImage32 closeIcon;

    std::uint32_t arrowColor() const { return colors2[1]; }
};

// The single shared record.
Theme& theme();

// The toolkit's start-up step: fills the theme with its initial values and
// builds the glyphs. Runs once; later calls return at once. User-interface
// thread, before any window is created.
void ToolkitStartup();
