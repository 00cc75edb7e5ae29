/*
 * Paints white centred text with QPainter into an image and font set up once in the constructor,
 * so repeated draws measure drawing and not setup.
 */
#include "platform/gui/text_peer_bench.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

#include "platform/gui/text_rasterizer.h"

struct QtTextPeer::Impl {
    QImage image;
    QFont font;
};

QtTextPeer::QtTextPeer(int w, int h) : m_impl(new Impl) {
    m_impl->image = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    // Filled only here: draw does not clear, so each string is painted over the earlier ones.
    m_impl->image.fill(0xFF000000);
    m_impl->font.setFamilies(
        {QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei")});
    m_impl->font.setPixelSize(11);
    m_impl->font.setHintingPreference(QFont::PreferFullHinting);
}

QtTextPeer::~QtTextPeer() {
    delete m_impl;
}

unsigned QtTextPeer::draw(std::string_view utf8) {
    QPainter painter(&m_impl->image);
    painter.setFont(m_impl->font);
    painter.setPen(QColor(255, 255, 255));
    painter.drawText(QRect(0, 0, m_impl->image.width(), m_impl->image.height()), Qt::AlignCenter | Qt::TextSingleLine,
                     QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    // Ends painting before the pixel is read, so the finished image is what gets sampled.
    painter.end();
    return m_impl->image.pixel(0, 0);
}
