#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Decodes a BMP, GIF, JPEG or PNG picture with Qt's image readers, scaled to
// exactly width x height (a JPEG far larger than that is decoded at 1/2,
// 1/4 or 1/8 of its size by the decoder itself, then scaled), into rows of
// 0xAARRGGBB words: rows[y] is the top-down row y of `width` pixels. The
// colours are those of the picture over black (a PNG's transparency
// included); every alpha byte is 255.
// False when the data does not decode. Callers give a size within the image
// limit. Safe on any thread (Qt's readers need no application object).
enum class PictureKind { Bmp, Gif, Jpeg, Png };

bool decodePicture(std::span<const std::uint8_t> data, PictureKind kind, int width, int height,
                   std::uint8_t* const* rows);

// Decodes one of Lumisto's own PNG icons with its alpha kept (straight),
// top-down rows of 0xAARRGGBB words. Empty when it does not decode or is
// larger than 1024 x 1024.
struct DecodedIcon {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};
DecodedIcon decodeIconPng(std::span<const std::uint8_t> data);
