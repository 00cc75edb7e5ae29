#pragma once

#include <cstdint>
#include <string_view>

#include "toolkit/image.h"
#include "toolkit/theme.h"

// The drawing every skinned panel shares, in the theme's colours (W window,
// G gloss, B back-light). Colour offsets are plain 32-bit additions to the
// colour value, so alpha additions wrap. User-interface thread only.

// The panel background: W over the area inside the 1-pixel frame (or, with
// `bandsOnly`, a 21-row title band, a 30-row bottom band and 4-pixel side
// strips), then the gloss of the top and bottom 20 rows.
void DrawPanelBackground(CImage32& canvas, const Theme& theme, bool bandsOnly = false);
// The three-line frame every skinned window has at its edges.
void DrawFrameLines(CImage32& canvas);
// A dialog's background: the panel background in the frame and the caption
// centred in the top 20 rows (cut with an ellipsis clear of the close button).
void DrawDialogBackground(CImage32& canvas, const Theme& theme, std::string_view caption);
// A modal box's face (the message box, the application's dialogs): the
// dialog background and the outline around the OK button, or OK and Cancel,
// at the bottom right.
void DrawDialogFace(CImage32& canvas, const Theme& theme, std::string_view caption, bool twoButtons);
// The status band above the bottom 30 rows.
void DrawStatusBand(CImage32& canvas, const Theme& theme);
// A sunken box for content at (x, y, w, h).
void DrawInsetBox(CImage32& canvas, const Theme& theme, int x, int y, int w, int h);
// A small caption button (2 x button width + 3 by 14); kind 1 hover,
// 2 pressed, otherwise normal.
void DrawSmallCaptionButton(CImage32& canvas, const Theme& theme, int x, int y, int kind);

enum class IconLook { Normal, Bright, Dimmed, Dark, HalfDark, Active };
void DrawIcon(CImage32& canvas, const Theme& theme, const CImage32& icon, int x, int y, IconLook look);
