/*
 * Reads a picture's width and height straight from its header bytes, without decoding it. Each
 * probe checks the signature and the length before it reads a field, and returns nullopt when they
 * do not fit. BMP and GIF store their numbers little-endian, PNG and JPEG big-endian.
 * fitPictureSize then reduces a size to the pixel limit.
 */
#include "toolkit/picture_probe.h"

#include <cstring>

#include "toolkit/image.h"

namespace {

std::uint32_t le16(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8;
}
std::uint32_t le32(const std::uint8_t* p) {
    return le16(p) | le16(p + 2) << 16;
}
std::uint32_t be16(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 8 | p[1];
}

// C4, C8 and CC lie in the same range but do not start a frame: they are the Huffman tables, a
// reserved code and the arithmetic coding conditions.
bool isStartOfFrame(std::uint8_t m) {
    return (m >= 0xC0 && m <= 0xC3) || (m >= 0xC5 && m <= 0xC7) || (m >= 0xC9 && m <= 0xCB) || (m >= 0xCD && m <= 0xCF);
}

}  // namespace

std::optional<PictureSize> probeBmpSize(std::span<const std::uint8_t> data) {
    // 18 bytes reach just past the header size field at offset 14, which decides how the rest is
    // read.
    if (data.size() < 18 || data[0] != 'B' || data[1] != 'M') {
        return std::nullopt;
    }
    const std::uint32_t headerSize = le32(&data[14]);
    if (headerSize == 12 && data.size() >= 22) {
        return PictureSize{static_cast<int>(le16(&data[18])), static_cast<int>(le16(&data[20]))};
    }
    // The V4 and V5 headers (108 and 124 bytes, what common image tools
    // write) begin like the 40-byte one; their extra fields (colour masks
    // and spaces) are the decoder's business.
    if ((headerSize == 40 || headerSize == 108 || headerSize == 124) && data.size() >= 18 + 36) {
        // Read as signed, so a stored value of 2^31 or more turns negative and is refused below.
        const auto width = static_cast<std::int32_t>(le32(&data[18]));
        const auto height = static_cast<std::int32_t>(le32(&data[22]));
        if (width < 1 || height < 1) {
            return std::nullopt;
        }
        return PictureSize{width, height};
    }
    return std::nullopt;
}

std::optional<PictureSize> probeGifSize(std::span<const std::uint8_t> data) {
    if (data.size() < 10 ||
        (std::memcmp(data.data(), "GIF87a", 6) != 0 && std::memcmp(data.data(), "GIF89a", 6) != 0)) {
        return std::nullopt;
    }
    return PictureSize{static_cast<int>(le16(&data[6])), static_cast<int>(le16(&data[8]))};
}

std::optional<PictureSize> probePngSize(std::span<const std::uint8_t> data) {
    // The 8 signature bytes and the chunk's 4-byte length put its type at 12, the width at 16 and
    // the height at 20.
    if (data.size() < 24 || std::memcmp(data.data(), "\x89PNG\r\n\x1A\n", 8) != 0 ||
        std::memcmp(data.data() + 12, "IHDR", 4) != 0) {
        return std::nullopt;
    }
    const auto be32 = [&data](std::size_t at) {
        return (static_cast<std::uint32_t>(data[at]) << 24) | (static_cast<std::uint32_t>(data[at + 1]) << 16) |
               (static_cast<std::uint32_t>(data[at + 2]) << 8) | data[at + 3];
    };
    const std::uint32_t width = be32(16);
    const std::uint32_t height = be32(20);
    if (width > 0x7FFFFFFFu || height > 0x7FFFFFFFu) {
        return std::nullopt;
    }
    return PictureSize{static_cast<int>(width), static_cast<int>(height)};
}

std::optional<PictureSize> probeJpgSize(std::span<const std::uint8_t> data) {
    if (data.size() < 2 || data[0] != 0xFF || data[1] != 0xD8) {
        return std::nullopt;
    }
    std::size_t at = 2;
    // Each pass finds one marker and steps over its segment.
    for (;;) {
        while (at < data.size() && data[at] != 0xFF) {
            ++at;
        }
        // Fill bytes (more 0xFF) may precede a marker.
        while (at < data.size() && data[at] == 0xFF) {
            ++at;
        }
        if (at >= data.size()) {
            return std::nullopt;
        }
        const std::uint8_t marker = data[at++];
        // FF 00 is an escaped data byte, not a marker.
        if (marker == 0) {
            continue;
        }
        if (isStartOfFrame(marker)) {
            // The offset is at the segment's length: 2 bytes, then 1 of precision, the height at +
            // 3 and the width at + 5. Bytes 01 E0 02 80 there mean 640 by 480.
            if (data.size() - at < 7) {
                return std::nullopt;
            }
            return PictureSize{static_cast<int>(be16(&data[at + 5])), static_cast<int>(be16(&data[at + 3]))};
        }
        if (marker == 0xD9 || data.size() - at < 2) {
            return std::nullopt;
        }
        // The length counts its own two bytes; one below 2 leaves the scan
        // inside the length bytes, which it then reads past.
        at += be16(&data[at]);
        if (at > data.size()) {
            return std::nullopt;
        }
    }
}

PictureSize fitPictureSize(PictureSize size) {
    // The product is taken in 64 bits, as two large sides would overflow an int. Odd sides round
    // down, 5001 to 2500, and a side stops at 1, so a very thin picture shrinks only in its
    // length.
    while (static_cast<std::int64_t>(size.width) * size.height > kMaxImagePixels) {
        size.width = size.width > 1 ? size.width / 2 : 1;
        size.height = size.height > 1 ? size.height / 2 : 1;
    }
    return size;
}
