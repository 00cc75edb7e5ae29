#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Encodes rows of 0xAARRGGBB words (rows[y] is the top-down row y, straight
// alpha) as a PNG (alpha kept) or a JPEG (alpha dropped; quality 0..100) with
// Qt's image writers. Empty on failure. Used by the artwork generator and by
// tests that need real picture files; the program itself writes no pictures.
enum class EncodedKind { Png, Jpeg, Bmp, Gif };

std::vector<std::uint8_t> encodePicture(EncodedKind kind, int width, int height, const std::uint8_t* const* rows,
                                        int quality = 90);
