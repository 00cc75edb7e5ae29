/*
 * Copies the caller's rows into a Qt image, converts it where the chosen format calls for it, and
 * encodes it into memory. A size below 1, a failed write or an exception ends in an empty vector.
 */
#include "platform/qt_image_writer.h"

#include <cstring>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

std::vector<std::uint8_t> encodePicture(EncodedKind kind, int width, int height, const std::uint8_t* const* rows,
                                        int quality) {
    if (width < 1 || height < 1) {
        return {};
    }
    try {
        QImage image(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y) {
            // Copied row by row because each source row has its own pointer; each must hold width
            // * 4 bytes, so a width of 3 reads 12.
            std::memcpy(image.scanLine(y), rows[y], static_cast<std::size_t>(width) * 4);
        }
        const char* format = "png";
        switch (kind) {
        case EncodedKind::Png:
            break;
        case EncodedKind::Jpeg:
            format = "jpeg";
            // RGB32 ignores the alpha byte: colours stay as they are and are not blended with a
            // background.
            image = image.convertToFormat(QImage::Format_RGB32);
            break;
        case EncodedKind::Bmp:
            format = "bmp";
            image = image.convertToFormat(QImage::Format_RGB32);
            break;
        case EncodedKind::Gif:
            format = "gif";
            break;
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        if (kind == EncodedKind::Jpeg) {
            writer.setQuality(quality);
            writer.setOptimizedWrite(true);
        }
        if (!writer.write(image)) {
            return {};
        }
        return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    } catch (...) {
        return {};
    }
}
