/*
 * Turns a Photoshop file held in memory into a 32-bit image. decodePsd checks the 26-byte header,
 * steps over three length-prefixed sections, creates and fills the target, then hands the
 * remaining bytes to copyRaw or decodePackBits. Both read whole colour planes one after another
 * and write each into one byte of every pixel through ChannelWriter. Four-channel images get a
 * last pass, unmatteFromWhite, which divides by alpha and so has to run once the alpha plane is in
 * place.
 */
#include "toolkit/psd_format.h"

#include <algorithm>
#include <cstring>

namespace {

std::uint32_t be16(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 8 | p[1];
}
std::uint32_t be32(const std::uint8_t* p) {
    return be16(p) << 16 | be16(p + 2);
}

// Writes channel values into one byte of every pixel, row by row.
class ChannelWriter {
public:
    ChannelWriter(CImage32& image, int byteIndex) : m_image(image), m_byte(byteIndex) {}
    void set(int y, int x, std::uint8_t value) { m_image.rows[y][4 * x + m_byte] = value; }

private:
    CImage32& m_image;
    int m_byte;
};

// Planes come in the order red, green, blue, alpha, while a pixel's bytes start with blue: channel
// 0 goes to byte 2, channel 2 to byte 0 and channel 3 to byte 3.
int byteOfChannel(int channel) {
    return channel < 3 ? 2 - channel : 3;
}

void copyRaw(std::span<const std::uint8_t> bytes, CImage32& image, int channels) {
    std::size_t at = 0;
    for (int c = 0; c < channels; ++c) {
        ChannelWriter out(image, byteOfChannel(c));
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                if (at >= bytes.size()) {
                    return;
                }
                out.set(y, x, bytes[at++]);
            }
        }
    }
}

// PackBits, row by row, after the table of row byte counts.
void decodePackBits(std::span<const std::uint8_t> bytes, CImage32& image, int channels) {
    // The table has a 16-bit count for each row of each channel, 60 bytes for 3 channels of 10
    // rows. It is skipped unread, because a row here ends when its width is filled.
    std::size_t at = static_cast<std::size_t>(channels) * static_cast<std::size_t>(image.height) * 2;
    for (int c = 0; c < channels; ++c) {
        ChannelWriter out(image, byteOfChannel(c));
        for (int y = 0; y < image.height; ++y) {
            int x = 0;
            while (x < image.width) {
                if (at >= bytes.size()) {
                    return;
                }
                const std::uint8_t header = bytes[at++];
                if (header == 0x80) {
                    return;
                }
                if (header < 0x80) {
                    const std::size_t n = static_cast<std::size_t>(header) + 1;
                    const std::size_t available = std::min(n, bytes.size() - at);
                    for (std::size_t i = 0; i < available; ++i) {
                        // Literals beyond the row's end are dropped but still consumed below, so
                        // that the next header is read from the right byte.
                        if (x < image.width) {
                            out.set(y, x++, bytes[at + i]);
                        }
                    }
                    if (available < n) {
                        return;
                    }
                    at += n;
                } else {
                    if (at >= bytes.size()) {
                        return;
                    }
                    const std::uint8_t value = bytes[at++];
                    // Headers 129 to 255 repeat one byte 257 - header times: 254 gives 3 copies,
                    // 255 gives 2.
                    for (int i = 0; i < 257 - header && x < image.width; ++i) {
                        out.set(y, x++, value);
                    }
                }
            }
        }
    }
}

// Colours of partly transparent pixels were stored blended over white.
void unmatteFromWhite(CImage32& image) {
    bool translucent = false;
    for (int y = 0; y < image.height; ++y) {
        std::uint8_t* row = image.rows[y];
        for (int x = 0; x < image.width; ++x) {
            std::uint8_t* p = row + 4 * x;
            const int a = p[3];
            if (a == 255) {
                continue;
            }
            translucent = true;
            if (a == 0) {
                continue;
            }
            for (int c = 0; c < 3; ++c) {
                // Solves stored = colour * a / 255 + 255 - a for the colour. With a = 128 a stored
                // 191 gives (319 * 255 - 65025) / 128 = 127. A stored value darker than the blend
                // allows comes out negative, hence the clamp.
                const int v = ((p[c] + a) * 255 - 65025) / a;
                p[c] = static_cast<std::uint8_t>(std::clamp(v, 0, 255));
            }
        }
    }
    image.hasAlpha = translucent;
}

}  // namespace

bool decodePsd(std::span<const std::uint8_t> data, CImage32& target) {
    target.Destroy();
    if (data.size() < 26 || std::memcmp(data.data(), "8BPS", 4) != 0 || be16(&data[4]) != 1) {
        return false;
    }
    const std::uint32_t channels = be16(&data[12]);
    const std::uint32_t height = be32(&data[14]);
    const std::uint32_t width = be32(&data[18]);
    if ((channels != 3 && channels != 4) || be16(&data[22]) != 8 || be16(&data[24]) != 3 || width > 0x7FFFFFFF ||
        height > 0x7FFFFFFF) {
        return false;
    }
    std::size_t at = 26;
    for (int section = 0; section < 3; ++section) {
        // `at` never exceeds the size, so the subtraction cannot wrap; comparing what is left with
        // the length also avoids an overflowing sum.
        if (data.size() - at < 4) {
            return false;
        }
        const std::uint32_t length = be32(&data[at]);
        at += 4;
        if (data.size() - at < length) {
            return false;
        }
        at += length;
    }
    if (data.size() - at < 2) {
        return false;
    }
    const std::uint32_t compression = be16(&data[at]);
    at += 2;
    if (!target.CreateImage(static_cast<int>(width), static_cast<int>(height), channels == 4)) {
        target.Destroy();
        return false;
    }
    // Three-channel data never writes byte 3, so its opaque alpha comes from this fill.
    target.Fill(channels == 4 ? 0 : 0xFF000000);
    const std::span<const std::uint8_t> rest = data.subspan(at);
    if (compression == 0) {
        copyRaw(rest, target, static_cast<int>(channels));
    } else {
        decodePackBits(rest, target, static_cast<int>(channels));
    }
    if (channels == 4) {
        unmatteFromWhite(target);
    }
    return true;
}
