/*
 * Turns encoded pictures held in memory into 32-bit pixels through QImage. The picture path asks
 * the reader for the wanted size, corrects any difference by smooth scaling, and writes opaque
 * rows into the caller's memory. The icon path keeps the picture's own size and alpha, and returns
 * pixels it owns. Both borrow the input bytes without copying them, and both turn an exception
 * into their ordinary failure result.
 */
#include "platform/image_decoder.h"

#include <cstring>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

// Each of the `height` row pointers must have room for width * 4 bytes. The rows are written only
// after decoding has succeeded, so a false result leaves them as they were.
bool decodePicture(std::span<const std::uint8_t> data, PictureKind kind, int width, int height,
                   std::uint8_t* const* rows) {
    if (width < 1 || height < 1 || data.empty()) {
        return false;
    }
    try {
        const QByteArray bytes =
            QByteArray::fromRawData(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
        QBuffer buffer;
        buffer.setData(bytes);
        if (!buffer.open(QIODevice::ReadOnly)) {
            return false;
        }
        const char* format = kind == PictureKind::Bmp   ? "bmp"
                             : kind == PictureKind::Gif ? "gif"
                             : kind == PictureKind::Png ? "png"
                                                        : "jpeg";
        QImageReader reader(&buffer, format);
        reader.setAutoTransform(false);
        reader.setScaledSize(QSize(width, height));
        if (kind == PictureKind::Jpeg) {
            // Far smaller than the picture (a cover from a big scan): the
            // JPEG decoder's own 1/2, 1/4 or 1/8 scaling, which the reader
            // takes only on its fast path, at the size it gives exactly;
            // the smooth scaling below then makes up the last few percent.
            const QSize full = reader.size();
            int shift = 0;
            // Halves round up: a side of 1001 at 1/8 gives (1001 + 7) >> 3 = 126.
            const auto scaled = [](int side, int by) { return (side + (1 << by) - 1) >> by; };
            // Takes the strongest reduction that still leaves both sides at 90% or more of the
            // wanted size. A 4000 x 3000 picture wanted at 550 x 412 goes to 1/8, because 500 and
            // 375 both pass; wanted at 600 x 450 it stops at 1/4, because 500 is below 540.
            while (shift < 3 && full.isValid() && scaled(full.width(), shift + 1) * 10 >= width * 9 &&
                   scaled(full.height(), shift + 1) * 10 >= height * 9) {
                ++shift;
            }
            if (shift > 0) {
                reader.setQuality(49);
                reader.setScaledSize(QSize(scaled(full.width(), shift), scaled(full.height(), shift)));
            }
        }
        QImage image = reader.read();
        if (image.isNull()) {
            return false;
        }
        if (image.width() != width || image.height() != height) {
            image = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        // Premultiplied colours are the picture over black; the alpha is then
        // made opaque.
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < height; ++y) {
            const auto* src = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
            auto* dst = reinterpret_cast<std::uint32_t*>(rows[y]);
            for (int x = 0; x < width; ++x) {
                // Half-transparent white is 0x80808080 when premultiplied and becomes 0xFF808080,
                // the grey it would show over black.
                dst[x] = src[x] | 0xFF000000u;
            }
        }
        return true;
    } catch (...) {
        return false;
    }
}

DecodedIcon decodeIconPng(std::span<const std::uint8_t> data) {
    DecodedIcon icon;
    if (data.empty()) {
        return icon;
    }
    try {
        QImage image = QImage::fromData(
            QByteArray::fromRawData(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size())),
            "png");
        if (image.isNull() || image.width() > 1024 || image.height() > 1024) {
            return icon;
        }
        image = image.convertToFormat(QImage::Format_ARGB32);
        icon.width = image.width();
        icon.height = image.height();
        icon.pixels.resize(static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height));
        for (int y = 0; y < icon.height; ++y) {
            std::memcpy(&icon.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(icon.width)],
                        image.constScanLine(y), static_cast<std::size_t>(icon.width) * 4);
        }
    } catch (...) {
        // The size is set before the pixels are allocated, so a failed allocation must clear it
        // again.
        icon = {};
    }
    return icon;
}
