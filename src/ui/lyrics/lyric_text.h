#pragma once

#include <cstdint>
#include <string_view>

#include "lyrics/lyric_model.h"
#include "toolkit/font.h"
#include "toolkit/image.h"

// Pieces both lyric views draw with. User-interface thread only.

// Sets the clip to (x, y, w, h) cut to `within` and to the image; an empty
// intersection leaves an empty clip (nothing is drawn until it is set again).
void clipWithin(CImage32& image, int x, int y, int w, int h, const LyricRect& within);

// Draws `text` laid out in (x, y, w, h) with `format`, inside the image's
// clip: its first `sung` pixels from x in `sungColour` and the rest in
// `restColour`, each part drawn once (antialiased edges are not blended
// twice). `sung` < 0 draws the whole text in `sungColour`. The clip is left
// as it was.
void drawSungText(CImage32& image, const CFont& font, std::string_view text, int x, int y, int w, int h,
                  std::uint32_t format, int sung, std::uint32_t sungColour, std::uint32_t restColour);
