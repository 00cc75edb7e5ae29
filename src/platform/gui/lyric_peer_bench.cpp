/*
 * Paints a complete lyric panel frame into an image that is kept between calls. The constructor
 * prepares the image, font and highlight colour once, so draw() spends its time on painting only.
 * Each draw() starts from black and then layers text, highlight and edge fades in that order, so
 * no frame depends on the one before.
 */
#include "platform/gui/lyric_peer_bench.h"

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QString>

struct QtLyricPanelPeer::Impl {
    QImage image;
    QFont font;
    QColor light;
};

QtLyricPanelPeer::QtLyricPanelPeer(int w, int h, std::uint32_t backLight) : m_impl(new Impl) {
    m_impl->image = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    m_impl->font.setFamilies(
        {QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei")});
    // Pixels rather than points, so the size does not follow the screen's resolution.
    m_impl->font.setPixelSize(11);
    m_impl->font.setHintingPreference(QFont::PreferFullHinting);
    // Reads 0xRRGGBB and ignores the top byte: 0x336699 gives red 0x33, green 0x66 and blue 0x99.
    m_impl->light = QColor((backLight >> 16) & 0xFF, (backLight >> 8) & 0xFF, backLight & 0xFF);
}

QtLyricPanelPeer::~QtLyricPanelPeer() {
    delete m_impl;
}

unsigned QtLyricPanelPeer::draw(const Line* lines, int count) {
    QImage& image = m_impl->image;
    const int w = image.width();
    const int h = image.height();
    image.fill(0xFF000000);
    QPainter painter(&image);
    painter.setFont(m_impl->font);
    // Works on a copy, so the stored colour keeps its own alpha.
    const auto colour = [this](int alpha) {
        QColor c = m_impl->light;
        c.setAlpha(alpha);
        return c;
    };
    for (int i = 0; i < count; ++i) {
        const Line& line = lines[i];
        painter.setPen(line.current ? QColor(0xC0, 0xC0, 0xC0) : QColor(0x60, 0x60, 0x60));
        painter.drawText(QRect(4, line.y, w - 5, 19), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         QString::fromUtf8(line.text.data(), static_cast<qsizetype>(line.text.size())));
        if (line.current) {
            // Filled after the text, so the translucent bar tints the letters as well.
            QLinearGradient bar(0, 0, line.barWidth, 0);
            bar.setColorAt(0, colour(0x50));
            bar.setColorAt(1, colour(0x30));
            painter.fillRect(QRect(0, line.y - 3, line.barWidth, 19), bar);
            // Starts with the alpha the bar ends on, so no seam shows: a bar of 100 pixels fades
            // out between 100 and 280.
            QLinearGradient tail(line.barWidth, 0, line.barWidth + 180, 0);
            tail.setColorAt(0, colour(0x30));
            tail.setColorAt(1, colour(0));
            painter.fillRect(QRect(line.barWidth, line.y - 3, 180, 19), tail);
        }
    }
    // A height of 200 gives fades of 80 rows each, leaving the 40 rows in the middle untouched.
    const int fade = (h >> 1) - 20;
    QLinearGradient top(0, 0, 0, fade);
    top.setColorAt(0, QColor(0, 0, 0, 255));
    top.setColorAt(1, QColor(0, 0, 0, 0));
    painter.fillRect(QRect(0, 0, w, fade), top);
    QLinearGradient bottom(0, h - fade, 0, h);
    bottom.setColorAt(0, QColor(0, 0, 0, 0));
    bottom.setColorAt(1, QColor(0, 0, 0, 255));
    painter.fillRect(QRect(0, h - fade, w, fade), bottom);
    painter.end();
    return image.pixel(w / 2, h / 2);
}
