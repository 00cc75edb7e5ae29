#include "platform/gui/text_rasterizer.h"

#include <algorithm>
#include <cmath>

#include <QFont>
#include <QGuiApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>

namespace ui {

namespace {

// Faces tried after the requested one, in this order, for every character
// the requested face lacks: a Latin face with wide coverage, then a CJK face.
// Pinning them keeps widths the same under every locale (fontconfig's own
// fallback list follows LANG).
const QStringList& fallbackFaces() {
    static const QStringList faces = {QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei")};
    return faces;
}

class QtFont final : public PlatformFont {
public:
    explicit QtFont(const QFont& qfont) : font(qfont), metrics(qfont) {}
    QFont font;
    QFontMetrics metrics;
};

QString toQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// The platform's cell height is ascent + descent; Qt sizes a font by its em.
// Scale the em so that the primary face's cell comes out at `cellHeight`.
int pixelSizeForCellHeight(QFont font, int cellHeight) {
    font.setPixelSize(256);
    const QFontMetricsF probe(font);
    const double cell = probe.ascent() + probe.descent();
    if (cell <= 0.0) {
        return cellHeight;
    }
    return std::max(1, static_cast<int>(std::lround(cellHeight * 256.0 / cell)));
}

class QtTextBackend final : public TextBackend {
public:
    std::unique_ptr<PlatformFont> createFont(const FontRequest& request) override {
        QStringList families;
        if (!request.face.empty()) {
            families << QString::fromStdString(request.face);
        }
        for (const QString& face : fallbackFaces()) {
            if (!families.contains(face, Qt::CaseInsensitive)) {
                families << face;
            }
        }
        QFont font;
        font.setFamilies(families);
        const int weight = request.weight <= 0 ? 400 : std::clamp(request.weight, 1, 1000);
        font.setWeight(static_cast<QFont::Weight>(weight));
        font.setItalic(request.italic);
        font.setUnderline(request.underline);
        font.setStrikeOut(request.strikeOut);
        font.setKerning(false);
        // Whole-pixel advances, as the widths the layouts are built on.
        font.setHintingPreference(QFont::PreferFullHinting);
        font.setStyleStrategy(request.antialiased ? QFont::PreferAntialias : QFont::NoAntialias);
        if (request.height > 0) {
            font.setPixelSize(pixelSizeForCellHeight(font, request.height));
        } else if (request.height < 0) {
            font.setPixelSize(-request.height);
        } else {
            font.setPixelSize(12);
        }
        if (request.width > 0) {
            const QFontMetrics metrics(font);
            const int average = metrics.averageCharWidth();
            if (average > 0) {
                font.setStretch(std::clamp(request.width * 100 / average, 1, 4000));
            }
        }
        return std::make_unique<QtFont>(font);
    }

    TextExtent measureRun(const PlatformFont& font, std::string_view utf8) override {
        const auto& qt = static_cast<const QtFont&>(font);
        TextExtent extent;
        extent.height = qt.metrics.height();
        if (!utf8.empty()) {
            extent.width = qt.metrics.horizontalAdvance(toQString(utf8));
        }
        return extent;
    }

    CoverageView rasterize(const PlatformFont& font, std::string_view utf8, const TextBox& box, std::uint32_t format,
                           const TextBox& visible) override;

private:
    QImage m_scratch;
};

// Single-line text is placed on whole pixels the way the layouts expect:
// centred with integer halves of the spare room, baseline at top + ascent.
QRect singleLineRect(const QtFont& font, const QString& text, const TextBox& box, std::uint32_t format, int textFlags) {
    const QSize size = font.metrics.size(textFlags, text);
    int x = box.x;
    int y = box.y;
    if ((format & kDtCenter) != 0) {
        x += (box.w - size.width()) / 2;
    } else if ((format & kDtRight) != 0) {
        x += box.w - size.width();
    }
    if ((format & kDtVCenter) != 0) {
        y += (box.h - size.height()) / 2;
    } else if ((format & kDtBottom) != 0) {
        y += box.h - size.height();
    }
    return QRect(x, y, size.width(), size.height());
}

CoverageView QtTextBackend::rasterize(const PlatformFont& font, std::string_view utf8, const TextBox& box,
                                      std::uint32_t format, const TextBox& visible) {
    const auto& qt = static_cast<const QtFont&>(font);
    CoverageView view;
    if (utf8.empty() || visible.w <= 0 || visible.h <= 0) {
        return view;
    }
    QString text = toQString(utf8);
    const bool singleLine = (format & kDtSingleLine) != 0;
    int textFlags = (format & kDtNoPrefix) != 0 ? 0 : Qt::TextShowMnemonic;
    QRect layout;
    if (singleLine) {
        text.remove(QLatin1Char('\r'));
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        textFlags |= Qt::TextSingleLine;
        layout = singleLineRect(qt, text, box, format, textFlags);
        // Glyphs may reach past their advances (italics, "f", accents).
        const int margin = qt.metrics.height() / 2 + 2;
        layout.adjust(-margin, -margin, margin, margin);
    } else {
        layout = QRect(box.x, box.y, box.w, box.h);
    }
    const QRect area = layout.intersected(QRect(visible.x, visible.y, visible.w, visible.h));
    if (area.isEmpty()) {
        return view;
    }
    if (m_scratch.width() < area.width() || m_scratch.height() < area.height()) {
        m_scratch = QImage(std::max(area.width(), m_scratch.width()), std::max(area.height(), m_scratch.height()),
                           QImage::Format_Alpha8);
        if (m_scratch.isNull()) {
            return view;
        }
    }
    for (int r = 0; r < area.height(); ++r) {
        std::fill_n(m_scratch.scanLine(r), area.width(), static_cast<uchar>(0));
    }
    {
        QPainter painter(&m_scratch);
        painter.setClipRect(0, 0, area.width(), area.height());
        painter.translate(-area.x(), -area.y());
        painter.setFont(qt.font);
        painter.setPen(QColor(255, 255, 255, 255));
        painter.setRenderHint(QPainter::TextAntialiasing, qt.font.styleStrategy() != QFont::NoAntialias);
        if (singleLine) {
            const QRect tight = singleLineRect(qt, text, box, format, textFlags);
            painter.drawText(tight, textFlags | Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
        } else {
            int align = 0;
            align |= (format & kDtCenter) != 0 ? Qt::AlignHCenter
                                               : ((format & kDtRight) != 0 ? Qt::AlignRight : Qt::AlignLeft);
            align |= Qt::AlignTop;
            if ((format & kDtWordBreak) != 0) {
                align |= Qt::TextWordWrap;
            }
            painter.drawText(layout, textFlags | align, text);
        }
    }
    view.left = area.x();
    view.top = area.y();
    view.width = area.width();
    view.height = area.height();
    view.bits = m_scratch.constScanLine(0);
    view.stride = static_cast<int>(m_scratch.bytesPerLine());
    return view;
}

}  // namespace

TextBackend& qtTextBackend() {
    static QtTextBackend backend;
    return backend;
}

void InstallQtTextBackend() {
    setTextBackend(&qtTextBackend());
}

void InstallTextWithoutWindows() {
    if (QCoreApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "lumisto";
        static char* argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);  // NOLINT: lives until the process ends
    }
    InstallQtTextBackend();
}

}  // namespace ui
