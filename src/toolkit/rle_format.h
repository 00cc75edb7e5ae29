#pragma once

#include <cstdint>
#include <span>

#include "toolkit/image.h"

// Lumisto's own RLE image format, little-endian throughout:
//   0   magic 52 4C 45 F1 ("RLE", 0xF1)
//   4   width  (int32, >= 1)
//   8   height (int32, >= 1; width x height <= kMaxImagePixels)
//   12  flags  (bit 0: the image has alpha)
//   16  packets, then the end code 0xFF
// A packet's code byte c covers n = (c & 0x3F) + 1 pixels:
//   0x00-0x3F  n transparent pixels (0x00000000)
//   0x40-0x7F  n literal pixels, 4 bytes each (blue, green, red, alpha)
//   0x80-0xBF  n literal opaque pixels, 3 bytes each (blue, green, red)
//   0xC0-0xFE  one pixel (4 bytes) repeated n times (at most 63)
//   0xFF       end of image
// Pixels fill the image from the top-left in reading order, running on from
// one row into the next; pixels beyond the last row are ignored.
inline constexpr std::uint8_t kRleMagic[4] = {0x52, 0x4C, 0x45, 0xF1};
inline constexpr std::uint8_t kRleEndCode = 0xFF;

// Decodes a whole file. Pixels the packets do not reach stay 0. Data that ends
// before the end code, a wrong magic or a size outside the limits fails and
// leaves the target empty.
bool decodeRle(std::span<const std::uint8_t> data, CImage32& target);
