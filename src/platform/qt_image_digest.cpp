/*
 * Wraps the caller's bytes in a view, so nothing is copied before hashing; the result has 64 hex
 * digits.
 */
#include "platform/qt_image_digest.h"

#include <QByteArray>
#include <QCryptographicHash>

std::string sha256Hex(const void* data, std::size_t size) {
    const QByteArray digest = QCryptographicHash::hash(
        QByteArrayView(static_cast<const char*>(data), static_cast<qsizetype>(size)), QCryptographicHash::Sha256);
    return digest.toHex().toStdString();
}
