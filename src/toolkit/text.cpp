/*
 * Turns strings into coverage masks through the platform's text backend and blends the image's pen
 * colour through them. DrawText rasterises anew at each call and asks just for the part inside the
 * clip; CTextCache::Draw rasterises a string once at the origin, keeps the inked part and replays
 * it at each position. Both start in backendToDraw, which refuses calls with nothing to draw, and
 * end in blendMask, which relies on them to have cut the mask to the clip. Measuring and
 * shortening use the same backend without touching an image, and ComposeGlowText builds on
 * DrawText.
 */
#include "toolkit/text.h"

#include <algorithm>
#include <string>
#include <vector>

#include "toolkit/image_kernels.h"
#include "toolkit/theme.h"

namespace {

// Does no bounds test of its own: the view must already lie inside the image, or rows outside it
// would be written. Both callers cut the view to the clip first.
void blendMask(CImage32& image, const ui::CoverageView& view) {
    for (int r = 0; r < view.height; ++r) {
        image_kernels::blendCoverageRow(image.Row(view.top + r) + view.left,
                                        view.bits + static_cast<std::ptrdiff_t>(r) * view.stride, view.width,
                                        image.penColor);
    }
}

// The text backend when there is something to draw (the image made
// surface-backed first), else null.
ui::TextBackend* backendToDraw(CImage32& image, const CFont& font, std::string_view text, int w, int h) {
    ui::TextBackend* backend = ui::textBackend();
    if (text.empty() || !font.created() || backend == nullptr || image.empty() || w <= 0 || h <= 0) {
        return nullptr;
    }
    // Comes before the callers read the clip or a row address, so what they take from the image
    // dates from after the switch.
    if (!image.surfaceBacked) {
        image.SetSurfaceBacked(true);
    }
    return backend;
}

}  // namespace

void DrawText(CImage32& image, const CFont& font, std::string_view text, int x, int y, int w, int h,
              std::uint32_t format) {
    ui::TextBackend* backend = backendToDraw(image, font, text, w, h);
    if (backend == nullptr) {
        return;
    }
    // What may change: the layout rectangle cut to the clip (which lies
    // inside the image).
    const long long left = std::max<long long>(x, image.clipLeft);
    const long long top = std::max<long long>(y, image.clipTop);
    // Inclusive, like clipRight: x = 10 and w = 5 give 14. The sum is made in long long because x
    // + w may not fit an int.
    const long long right = std::min<long long>(static_cast<long long>(x) + w - 1, image.clipRight);
    const long long bottom = std::min<long long>(static_cast<long long>(y) + h - 1, image.clipBottom);
    if (left > right || top > bottom) {
        return;
    }
    // The layout uses the whole rectangle and not its visible part, so centred text stays in place
    // when the clip covers half of it.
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
    // Exclusive from here on, unlike the edges above: a view at left 4 with width 6 ends at 10.
    const int cutRight = std::min(view.left + view.width, visible.x + visible.w);
    const int cutBottom = std::min(view.top + view.height, visible.y + visible.h);
    if (cutLeft >= cutRight || cutTop >= cutBottom) {
        return;
    }
    // Skips the rows and columns cut off at the top and left. The stride stays that of the full
    // view, so with view.top 5 and cutTop 8 the pointer moves on by three strides.
    cut.bits = view.bits + static_cast<std::ptrdiff_t>(cutTop - view.top) * view.stride + (cutLeft - view.left);
    cut.left = cutLeft;
    cut.top = cutTop;
    cut.width = cutRight - cutLeft;
    cut.height = cutBottom - cutTop;
    blendMask(image, cut);
}

// Neither the position nor the pen colour is part of the key, so one mask serves a string wherever
// and in whatever colour it is drawn. Entries are kept in order of use, the latest in front, and
// the one at the back goes when the capacity is exceeded.
void CTextCache::Draw(CImage32& image, const CFont& font, std::string_view text, int x, int y, int w, int h,
                      std::uint32_t format) {
    ui::TextBackend* backend = backendToDraw(image, font, text, w, h);
    if (backend == nullptr) {
        return;
    }
    std::string key;
    key.reserve(text.size() + 32);
    // Appends the raw bytes of a fixed-size value. The four numbers thus fill a prefix of constant
    // length, and text that follows cannot be mistaken for part of them.
    const auto append = [&key](std::uintptr_t v) { key.append(reinterpret_cast<const char*>(&v), sizeof v); };
    append(reinterpret_cast<std::uintptr_t>(font.handle()));
    append(static_cast<std::uintptr_t>(static_cast<std::uint32_t>(w)));
    append(static_cast<std::uintptr_t>(static_cast<std::uint32_t>(h)));
    append(format);
    key.append(text);
    auto found = m_index.find(key);
    if (found == m_index.end()) {
        const ui::TextBox box{0, 0, w, h};
        // The visible part is the whole box and not the current clip; a mask cut to the clip of
        // the first draw would be wrong for later ones.
        const ui::CoverageView view = backend->rasterize(*font.handle(), text, box, format, box);
        Entry entry;
        entry.key = key;
        // Kept cut to the inked pixels: the rasteriser's margins around the
        // glyphs would only be walked over again at every draw.
        int inkLeft = view.width;
        int inkRight = -1;
        int inkTop = view.height;
        int inkBottom = -1;
        // Without bits the loop does not run and inkRight stays -1, the mark for "no ink".
        for (int r = 0; view.bits != nullptr && r < view.height; ++r) {
            const std::uint8_t* row = view.bits + static_cast<std::ptrdiff_t>(r) * view.stride;
            for (int c = 0; c < view.width; ++c) {
                if (row[c] != 0) {
                    inkLeft = std::min(inkLeft, c);
                    inkRight = std::max(inkRight, c);
                    inkTop = std::min(inkTop, r);
                    inkBottom = r;
                }
            }
        }
        // Text without ink, such as blanks, still gets an entry, with empty coverage, so it is not
        // rasterised again at the next draw.
        if (inkRight >= 0) {
            // Relative to the layout box: a view starting at 2 whose first inked column is 3 gives
            // 5. Drawing adds x and y.
            entry.left = view.left + inkLeft;
            entry.top = view.top + inkTop;
            entry.width = inkRight - inkLeft + 1;
            entry.height = inkBottom - inkTop + 1;
            entry.coverage.resize(static_cast<std::size_t>(entry.width) * static_cast<std::size_t>(entry.height));
            for (int r = 0; r < entry.height; ++r) {
                std::copy_n(view.bits + static_cast<std::ptrdiff_t>(inkTop + r) * view.stride + inkLeft, entry.width,
                            entry.coverage.begin() + static_cast<std::ptrdiff_t>(r) * entry.width);
            }
        }
        m_entries.push_front(std::move(entry));
        found = m_index.emplace(key, m_entries.begin()).first;
        // The new entry is already in front, so with a capacity of at least 1 the one dropped is
        // an older one and `found` stays valid.
        if (m_entries.size() > m_capacity) {
            // Must precede pop_back, as the key is read from the entry about to go.
            m_index.erase(m_entries.back().key);
            m_entries.pop_back();
        }
    } else if (found->second != m_entries.begin()) {
        // Moves the list node without copying, so the iterator held by the index stays valid.
        m_entries.splice(m_entries.begin(), m_entries, found->second);
    }
    const Entry& entry = *found->second;
    if (entry.coverage.empty()) {
        return;
    }
    // The coverage at its place, cut to the image's clip.
    const int left = std::max(x + entry.left, image.clipLeft);
    const int top = std::max(y + entry.top, image.clipTop);
    // The clip's last column is inclusive, and + 1 makes it an exclusive edge: clipRight 99 gives
    // 100.
    const int right = std::min(x + entry.left + entry.width, image.clipRight + 1);
    const int bottom = std::min(y + entry.top + entry.height, image.clipBottom + 1);
    if (left >= right || top >= bottom) {
        return;
    }
    ui::CoverageView cut;
    cut.left = left;
    cut.top = top;
    cut.width = right - left;
    cut.height = bottom - top;
    cut.stride = entry.width;
    cut.bits = entry.coverage.data() + static_cast<std::ptrdiff_t>(top - y - entry.top) * entry.width +
               (left - x - entry.left);
    blendMask(image, cut);
}

// The index holds iterators into the list, so the two must be emptied together.
void CTextCache::Clear() {
    m_entries.clear();
    m_index.clear();
}

// With a clip of columns 0 to 99 the width passed on is 99, and the text is laid out in columns 0
// to 98.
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
        // What follows the last line feed is measured too, even when empty: "a\n" counts as two
        // lines.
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

std::string ElideText(const CFont& font, std::string_view text, int width) {
    if (MeasureText(font, text).width <= width) {
        return std::string(text);
    }
    // The character starts of `text`: a cut never splits a UTF-8 sequence.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are passed over: of the bytes C3 A9
        // ("é") just the first is a start.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            starts.push_back(i);
        }
    }
    // starts[kept] is the byte at which the first dropped character begins, so exactly `kept`
    // characters lie before it. Blanks before the "…" are removed.
    const auto cut = [&](std::size_t kept) {
        std::string_view start = text.substr(0, starts[kept]);
        while (!start.empty() && start.back() == ' ') {
            start.remove_suffix(1);
        }
        return std::string(start) + "\u2026";
    };
    // cut(0) is the "…" alone. That it fits is what lets the search begin with lo = 0.
    if (starts.empty() || MeasureText(font, cut(0)).width > width) {
        return {};
    }
    // Widths grow with the length: halve towards the longest beginning that
    // fits (`lo` characters always do).
    std::size_t lo = 0;
    // The whole text is known to be too wide, so at least one character is dropped.
    std::size_t hi = starts.size() - 1;
    while (lo < hi) {
        // Rounded up so that the loop ends: with lo = 3 and hi = 4, rounding down would try 3
        // again and leave lo unchanged.
        const std::size_t mid = (lo + hi + 1) / 2;
        if (MeasureText(font, cut(mid)).width <= width) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    return cut(lo);
}

bool ComposeGlowText(const CFont& font, std::string_view text, int w, int h, std::uint32_t format, CImage32& image,
                     CImage8& glow) {
    if (!image.CreateImage(w, h, true)) {
        return false;
    }
    // White text on black makes each colour channel equal to the text's coverage, which is why one
    // channel is enough for the glow.
    image.Fill(0xFF000000);
    image.SetPen(0xFFFFFFFF);
    DrawText(image, font, text, 0, 0, w, h, format);
    // An image narrower than 32 columns fades over its whole width.
    const int fadeLeft = std::min(32, w);
    image.GradientFill(0, 0, fadeLeft, h, 0xFF000000, 0x00000000, false);
    // For w = 200 the right fade covers the 50 columns from 150 on.
    const int quarter = w / 4;
    image.GradientFill(w - quarter, 0, quarter, h, 0x00000000, 0xFF000000, false);
    // Taken after the fades, so the glow fades as well, and before the alpha steps below, which
    // concern `image` alone.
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

// The font object survives a failed attempt, so a later call tries to create it again; the theme
// is given the pointer just after success.
bool TextStartup() {
    static CFont* mainFont = new CFont();  // lives until the process ends, as the theme does
    if (!mainFont->created() && !CreateMainFont(*mainFont)) {
        return false;
    }
    theme().mainFont = mainFont;
    return true;
}
