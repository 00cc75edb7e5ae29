#include "toolkit/text.h"

#include <algorithm>
#include <string>
#include <vector>

#include "toolkit/theme.h"

namespace {

// round(x / 255) for 0 <= x <= 255 * 255, without a division.
inline int divide255(int x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// dst + (pen - dst) * coverage / 255 per colour channel, rounded half away
// from zero; the alpha byte of dst is kept.
inline std::uint32_t blendCoverage(std::uint32_t dst, std::uint32_t pen, int coverage) {
    std::uint32_t out = dst & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>((dst >> shift) & 0xFF);
        const int p = static_cast<int>((pen >> shift) & 0xFF);
        const int v = p >= d ? d + divide255((p - d) * coverage) : d - divide255((d - p) * coverage);
        out |= static_cast<std::uint32_t>(v) << shift;
    }
    return out;
}

void blendMask(CImage32& image, const ui::CoverageView& view) {
    const std::uint32_t pen = image.penColor | 0xFF000000u;
    for (int r = 0; r < view.height; ++r) {
        const std::uint8_t* mask = view.bits + static_cast<std::ptrdiff_t>(r) * view.stride;
        std::uint32_t* row = image.Row(view.top + r) + view.left;
        for (int c = 0; c < view.width; ++c) {
            const int coverage = mask[c];
            if (coverage == 255) {
                row[c] = (row[c] & 0xFF000000u) | (pen & 0x00FFFFFFu);
            } else if (coverage != 0) {
                row[c] = blendCoverage(row[c], pen, coverage);
            }
        }
    }
}

}  // namespace

void DrawText(CImage32& image, const CFont& font, std::string_view text, int x, int y, int w, int h,
              std::uint32_t format) {
    ui::TextBackend* backend = ui::textBackend();
    if (text.empty() || !font.created() || backend == nullptr || image.empty() || w <= 0 || h <= 0) {
        return;
    }
    if (!image.surfaceBacked) {
        image.SetSurfaceBacked(true);
    }
    // What may change: the layout rectangle cut to the clip (which lies
    // inside the image).
    const long long left = std::max<long long>(x, image.clipLeft);
    const long long top = std::max<long long>(y, image.clipTop);
    const long long right = std::min<long long>(static_cast<long long>(x) + w - 1, image.clipRight);
    const long long bottom = std::min<long long>(static_cast<long long>(y) + h - 1, image.clipBottom);
    if (left > right || top > bottom) {
        return;
    }
    const ui::TextBox box{x, y, w, h};
    const ui::TextBox visible{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left + 1),
                              static_cast<int>(bottom - top + 1)};
    const ui::CoverageView view = backend->rasterize(*font.handle(), text, box, format, visible);
    if (view.bits == nullptr || view.width <= 0 || view.height <= 0) {
        return;
    }
    // The backend stays inside `visible`; keep that a fact here too.
    ui::CoverageView cut = view;
    const int cutLeft = std::max(view.left, visible.x);
    const int cutTop = std::max(view.top, visible.y);
    const int cutRight = std::min(view.left + view.width, visible.x + visible.w);
    const int cutBottom = std::min(view.top + view.height, visible.y + visible.h);
    if (cutLeft >= cutRight || cutTop >= cutBottom) {
        return;
    }
    cut.bits = view.bits + static_cast<std::ptrdiff_t>(cutTop - view.top) * view.stride + (cutLeft - view.left);
    cut.left = cutLeft;
    cut.top = cutTop;
    cut.width = cutRight - cutLeft;
    cut.height = cutBottom - cutTop;
    blendMask(image, cut);
}

void DrawTextInClip(CImage32& image, const CFont& font, std::string_view text, std::uint32_t format) {
    DrawText(image, font, text, image.clipLeft, image.clipTop, image.clipRight - image.clipLeft,
             image.clipBottom - image.clipTop, format);
}

TextSize MeasureText(const CFont& font, std::string_view text) {
    ui::TextBackend* backend = ui::textBackend();
    TextSize size;
    if (text.empty() || !font.created() || backend == nullptr) {
        return size;
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        const std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
        const ui::TextExtent extent = backend->measureRun(*font.handle(), line);
        size.width = std::max(size.width, extent.width);
        size.height += extent.height;
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return size;
}

std::string FitTextEnd(const CFont& font, std::string_view text, int width) {
    if (MeasureText(font, text).width <= width) {
        return std::string(text);
    }
    static constexpr std::string_view kEllipsis = "\u2026";
    // Where characters begin; a cut is made only there.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            starts.push_back(i);
        }
    }
    const auto fits = [&](std::size_t characters) {
        std::string candidate(text.substr(0, characters < starts.size() ? starts[characters] : text.size()));
        candidate += kEllipsis;
        return MeasureText(font, candidate).width <= width;
    };
    // The most characters that fit with the ellipsis, by halving.
    std::size_t low = 0;
    std::size_t high = starts.size();
    if (!fits(0)) {
        return {};
    }
    while (low < high) {
        const std::size_t middle = (low + high + 1) / 2;
        if (fits(middle)) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    std::string result(text.substr(0, low < starts.size() ? starts[low] : text.size()));
    // A cut after a space would leave the ellipsis floating.
    while (!result.empty() && result.back() == ' ') {
        result.pop_back();
    }
    return result + std::string(kEllipsis);
}

bool ComposeGlowText(const CFont& font, std::string_view text, int w, int h, std::uint32_t format, CImage32& image,
                     CImage8& glow) {
    if (!image.CreateImage(w, h, true)) {
        return false;
    }
    image.Fill(0xFF000000);
    image.SetPen(0xFFFFFFFF);
    DrawText(image, font, text, 0, 0, w, h, format);
    const int fadeLeft = std::min(32, w);
    image.GradientFill(0, 0, fadeLeft, h, 0xFF000000, 0x00000000, false);
    const int quarter = w / 4;
    image.GradientFill(w - quarter, 0, quarter, h, 0x00000000, 0xFF000000, false);
    image.ExtractBlue(glow);
    if (glow.empty()) {
        return false;
    }
    glow.Soften();
    glow.Soften();
    image.SetAlpha(255);
    image.ColorKey(0xFF000000);
    return true;
}

bool TextStartup() {
    static CFont* mainFont = new CFont();  // lives until the process ends, as the theme does
    if (!mainFont->created() && !CreateMainFont(*mainFont)) {
        return false;
    }
    theme().mainFont = mainFont;
    return true;
}
