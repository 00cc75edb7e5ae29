#include "platform/gui/text_rasterizer.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <QFont>
#include <QGuiApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <QStaticText>
#include <QTextLayout>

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
    explicit QtFont(const QFont& qfont) : font(qfont), metrics(qfont), serial(++s_serials) {}
    QFont font;
    QFontMetrics metrics;
    // Tells fonts apart in the layout cache even when one is created where a
    // destroyed one lived.
    std::uint64_t serial;

private:
    static inline std::uint64_t s_serials = 0;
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
    // Laid-out single lines, keyed by font and text: windows repaint the
    // same captions, rows and lyric lines frame after frame.
    struct LaidOut {
        QStaticText text;
        int width = 0;
    };
    const LaidOut& laidOut(const QtFont& font, const QString& text);
    std::unordered_map<std::uint64_t, std::unordered_map<QString, LaidOut>> m_lines;
    std::size_t m_lineCount = 0;

    QImage m_scratch;
    std::vector<std::uint8_t> m_coverage;
};

// Prefix processing: "&x" shows x underlined, "&&" one ampersand. Returns
// the shown text and the index of the underlined character (-1 for none).
QString stripPrefixes(const QString& text, int& underlined) {
    QString shown;
    shown.reserve(text.size());
    underlined = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) {
            ++i;
            if (text[i] != QLatin1Char('&') && underlined < 0) {
                underlined = static_cast<int>(shown.size());
            }
        } else if (text[i] == QLatin1Char('&')) {
            continue;  // a trailing ampersand shows nothing
        }
        shown.append(text[i]);
    }
    return shown;
}

// The scratch is premultiplied ARGB32, Qt's fast path for glyphs; with a
// white pen on a cleared image its alpha is the coverage.
// The alpha bytes of `n` premultiplied pixels, sixteen a step where SSE2 is
// there (alpha >> 24 fits the signed and unsigned saturating packs as it is).
void packAlpha(const quint32* source, std::uint8_t* target, int n) {
    int c = 0;
#if defined(__SSE2__)
    for (; c + 16 <= n; c += 16) {
        const auto* in = reinterpret_cast<const __m128i*>(source + c);
        const __m128i a = _mm_srli_epi32(_mm_loadu_si128(in), 24);
        const __m128i b = _mm_srli_epi32(_mm_loadu_si128(in + 1), 24);
        const __m128i e = _mm_srli_epi32(_mm_loadu_si128(in + 2), 24);
        const __m128i f = _mm_srli_epi32(_mm_loadu_si128(in + 3), 24);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + c),
                         _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(e, f)));
    }
#endif
    for (; c < n; ++c) {
        target[c] = static_cast<std::uint8_t>(source[c] >> 24);
    }
}

void clearScratch(QImage& scratch, int w, int h) {
    for (int r = 0; r < h; ++r) {
        std::fill_n(reinterpret_cast<quint32*>(scratch.scanLine(r)), w, 0u);
    }
}

}  // namespace

const QtTextBackend::LaidOut& QtTextBackend::laidOut(const QtFont& font, const QString& text) {
    constexpr std::size_t kMaxLines = 256;
    if (m_lineCount >= kMaxLines) {
        m_lines.clear();
        m_lineCount = 0;
    }
    auto& lines = m_lines[font.serial];
    auto found = lines.find(text);
    if (found != lines.end()) {
        return found->second;
    }
    LaidOut line;
    line.text.setText(text);
    line.text.setTextFormat(Qt::PlainText);
    line.text.setTextOption(QTextOption(Qt::AlignLeft));
    line.text.prepare(QTransform(), font.font);
    line.width = font.metrics.horizontalAdvance(text);
    ++m_lineCount;
    return lines.emplace(text, std::move(line)).first->second;
}

CoverageView QtTextBackend::rasterize(const PlatformFont& font, std::string_view utf8, const TextBox& box,
                                      std::uint32_t format, const TextBox& visible) {
    const auto& qt = static_cast<const QtFont&>(font);
    CoverageView view;
    if (utf8.empty() || visible.w <= 0 || visible.h <= 0) {
        return view;
    }
    QString text = toQString(utf8);
    const bool prefixes = (format & kDtNoPrefix) == 0;
    const bool singleLine = (format & kDtSingleLine) != 0;
    QRect area;
    QPoint origin;
    QTextLayout layout;
    const LaidOut* cached = nullptr;
    int lineAscent = 0;
    if (singleLine) {
        text.remove(QLatin1Char('\r'));
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        int underlined = -1;
        if (prefixes) {
            text = stripPrefixes(text, underlined);
        }
        int textWidth = 0;
        if (underlined < 0) {
            cached = &laidOut(qt, text);
            textWidth = cached->width;
        } else {
            // One shaping pass gives both the width and the glyphs.
            layout.setText(text);
            layout.setFont(qt.font);
            QTextOption option;
            option.setWrapMode(QTextOption::NoWrap);
            layout.setTextOption(option);
            QTextLayout::FormatRange range;
            range.start = underlined;
            range.length = 1;
            range.format.setFontUnderline(true);
            layout.setFormats({range});
            layout.beginLayout();
            QTextLine line = layout.createLine();
            layout.endLayout();
            if (!line.isValid()) {
                return view;
            }
            textWidth = static_cast<int>(std::ceil(line.naturalTextWidth()));
            lineAscent = static_cast<int>(std::lround(line.ascent()));
        }
        const int textHeight = qt.metrics.height();
        // Whole pixels, centred with integer halves of the spare room, as the
        // layouts that measure with MeasureText expect.
        int x = box.x;
        int y = box.y;
        if ((format & kDtCenter) != 0) {
            x += (box.w - textWidth) / 2;
        } else if ((format & kDtRight) != 0) {
            x += box.w - textWidth;
        }
        if ((format & kDtVCenter) != 0) {
            y += (box.h - textHeight) / 2;
        } else if ((format & kDtBottom) != 0) {
            y += box.h - textHeight;
        }
        origin = cached != nullptr ? QPoint(x, y) : QPoint(x, y + qt.metrics.ascent() - lineAscent);
        // Glyphs may reach past their advances (italics, "f", accents).
        const int margin = textHeight / 2 + 2;
        area = QRect(x - margin, y - margin, textWidth + 2 * margin, textHeight + 2 * margin);
    } else {
        area = QRect(box.x, box.y, box.w, box.h);
    }
    area = area.intersected(QRect(visible.x, visible.y, visible.w, visible.h));
    if (area.isEmpty()) {
        return view;
    }
    if (m_scratch.width() < area.width() || m_scratch.height() < area.height()) {
        m_scratch = QImage(std::max(area.width(), m_scratch.width()), std::max(area.height(), m_scratch.height()),
                           QImage::Format_ARGB32_Premultiplied);
        if (m_scratch.isNull()) {
            return view;
        }
    }
    clearScratch(m_scratch, area.width(), area.height());
    {
        QPainter painter(&m_scratch);
        painter.setClipRect(0, 0, area.width(), area.height());
        painter.translate(-area.x(), -area.y());
        painter.setFont(qt.font);
        painter.setPen(QColor(255, 255, 255, 255));
        painter.setRenderHint(QPainter::TextAntialiasing, qt.font.styleStrategy() != QFont::NoAntialias);
        if (cached != nullptr) {
            painter.drawStaticText(origin, cached->text);
        } else if (singleLine) {
            layout.draw(&painter, origin);
        } else {
            int flags = prefixes ? Qt::TextShowMnemonic : 0;
            flags |= (format & kDtCenter) != 0 ? Qt::AlignHCenter
                                               : ((format & kDtRight) != 0 ? Qt::AlignRight : Qt::AlignLeft);
            flags |= Qt::AlignTop;
            if ((format & kDtWordBreak) != 0) {
                flags |= Qt::TextWordWrap;
            }
            painter.drawText(QRect(box.x, box.y, box.w, box.h), flags, text);
        }
    }
    // Pack the alpha bytes into the coverage buffer.
    m_coverage.resize(static_cast<std::size_t>(area.width()) * area.height());
    for (int r = 0; r < area.height(); ++r) {
        const auto* source = reinterpret_cast<const quint32*>(m_scratch.constScanLine(r));
        std::uint8_t* target = m_coverage.data() + static_cast<std::size_t>(r) * area.width();
        packAlpha(source, target, area.width());
    }
    view.left = area.x();
    view.top = area.y();
    view.width = area.width();
    view.height = area.height();
    view.bits = m_coverage.data();
    view.stride = area.width();
    return view;
}

namespace {}  // namespace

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
