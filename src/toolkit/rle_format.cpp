/*
 * Decodes a run-length coded image in one pass. After checking the magic and size, decodeRle
 * clears the target and loops over packets, whose code byte gives the pixel count and form. The
 * pixels go through one PixelCursor, which carries the position from packet to packet and across
 * rows. Only the end code leads to success; running out of data empties the target.
 */
#include "toolkit/rle_format.h"

#include <cstring>

namespace {

std::int32_t readI32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                     static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint32_t pixel(const std::uint8_t* p, std::uint32_t alpha) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | alpha << 24;
}

// Writes pixels in reading order and drops those beyond the last row.
class PixelCursor {
public:
    explicit PixelCursor(CImage32& image)
        : m_image(image), m_total(static_cast<std::int64_t>(image.width) * image.height) {}
    void put(std::uint32_t value) {
        if (m_next < m_total) {
            // In an image 5 pixels wide, position 7 is row 1, column 2.
            m_image.Row(static_cast<int>(m_next / m_image.width))[m_next % m_image.width] = value;
        }
        ++m_next;
    }

private:
    CImage32& m_image;
    std::int64_t m_total;
    std::int64_t m_next = 0;
};

}  // namespace

bool decodeRle(std::span<const std::uint8_t> data, CImage32& target) {
    target.Destroy();
    if (data.size() < 16 || std::memcmp(data.data(), kRleMagic, 4) != 0) {
        return false;
    }
    const std::int32_t width = readI32(data.data() + 4);
    const std::int32_t height = readI32(data.data() + 8);
    const bool alpha = (readI32(data.data() + 12) & 1) != 0;
    if (width < 1 || height < 1 || !target.CreateImage(width, height, alpha)) {
        target.Destroy();
        return false;
    }
    target.Fill(0);
    PixelCursor cursor(target);
    std::size_t at = 16;
    while (at < data.size()) {
        const std::uint8_t code = data[at++];
        // Tested before the code is split, since 0xFF would otherwise read as a repeat of 64
        // pixels.
        if (code == kRleEndCode) {
            return true;
        }
        // The low six bits hold the count less one and the top two the kind: 0x45 means 6 literal
        // pixels, 24 bytes.
        const int n = (code & 0x3F) + 1;
        const std::size_t left = data.size() - at;
        switch (code >> 6) {
        case 0:
            for (int i = 0; i < n; ++i) {
                cursor.put(0);
            }
            break;
        case 1:
            if (left < static_cast<std::size_t>(4 * n)) {
                // The break leaves only the switch; moving `at` to the end also stops the loop, so
                // a cut packet reaches the failure below.
                at = data.size();
                break;
            }
            for (int i = 0; i < n; ++i, at += 4) {
                cursor.put(pixel(&data[at], data[at + 3]));
            }
            break;
        case 2:
            if (left < static_cast<std::size_t>(3 * n)) {
                at = data.size();
                break;
            }
            for (int i = 0; i < n; ++i, at += 3) {
                cursor.put(pixel(&data[at], 255));
            }
            break;
        default:
            if (left < 4) {
                at = data.size();
                break;
            }
            for (int i = 0; i < n; ++i) {
                cursor.put(pixel(&data[at], data[at + 3]));
            }
            // The repeated pixel is stored once, so the position advances after the loop and not
            // within it.
            at += 4;
            break;
        }
    }
    target.Destroy();
    return false;
}
