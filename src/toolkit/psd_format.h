#pragma once

#include <cstdint>
#include <span>

#include "toolkit/image.h"

// Decodes a flattened 8-bit RGB Photoshop file (3 or 4 channels, raw or
// PackBits), big-endian throughout. With four channels `hasAlpha` is true
// exactly when some pixel is not opaque, and partly transparent pixels are
// un-matted from the white the file stores them over. Any other variant, a
// short header or sections that run past the end fail and leave the target
// empty. Decoding never reads past the data or writes past a row: a PackBits
// run longer than its row is cut at the row's end, and data that ends early
// (or the 0x80 code) stops the decoding and keeps what was decoded. Pixels not
// reached stay 0 (alpha 255 for three channels).
bool decodePsd(std::span<const std::uint8_t> data, CImage32& target);
