#pragma once

#include <cstdint>
#include <optional>
#include <span>

// Size probes of the picture formats whose pixels the platform decodes. Each
// reads only the header bytes it needs and never past the data.
struct PictureSize {
    int width = 0;
    int height = 0;
};

// "BM", then a 12-byte core header (unsigned 16-bit sizes) or a 40-byte info
// header (signed 32-bit sizes). Other header sizes and top-down (negative
// height) bitmaps fail.
std::optional<PictureSize> probeBmpSize(std::span<const std::uint8_t> data);
// "GIF87a" or "GIF89a", then unsigned 16-bit little-endian width and height.
std::optional<PictureSize> probeGifSize(std::span<const std::uint8_t> data);
// The PNG signature, then the IHDR chunk that must come first, with its
// big-endian width and height (each below 2^31).
std::optional<PictureSize> probePngSize(std::span<const std::uint8_t> data);
// FF D8, then the markers up to the first start-of-frame, whose big-endian
// height and width it returns. End of image or the end of the data fails.
// 0xFF bytes before a marker byte are fill bytes.
std::optional<PictureSize> probeJpgSize(std::span<const std::uint8_t> data);

// The size a picture is decoded at: halved (both sides) until it holds at most
// kMaxImagePixels, so big covers still show.
PictureSize fitPictureSize(PictureSize size);
