#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "toolkit/image.h"

// The built-in images, loaded once at start-up by loadBuiltInImages on the
// user-interface thread. gearImage (214 x 99) and systemButtonImage
// (200 x 50) are the sheets windows cut their pieces from when they are
// created (toolkit/artwork_layout.h); defaultPicture is the cover shown when
// an item has none. A resource that is missing leaves its image empty.
extern CImage32 gearImage;
extern CImage32 systemButtonImage;
extern CImage32 defaultPicture;

// Registers each resource as a memory file ("GEAR.RLE", "SYS_BUTTON.RLE",
// "DEFAULT_PIC.JPG"), loads it with LoadImageFile by that name and
// unregisters the name again.
void loadBuiltInImages();

// The application icon as PNG files, smallest first, for the owner window,
// the tray and the desktop entry.
struct IconImage {
    int size;
    std::span<const std::uint8_t> png;
};
std::vector<IconImage> appIconImages();
