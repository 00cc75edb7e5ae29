#include "ui/lists/list_icons.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kScale = 8;
constexpr int kBig = kListIconSize * kScale;

constexpr std::uint32_t kFolderBack = 0xFFC8902C;
constexpr std::uint32_t kFolderFront = 0xFFF0C460;
constexpr std::uint32_t kPaper = 0xFFDCE0E8;
constexpr std::uint32_t kPaperLines = 0xFF6C7480;
constexpr std::uint32_t kPlaying = 0xFF58D070;
constexpr std::uint32_t kGlyph = 0xFFE4E8EC;

void fill(CImage32& image, std::uint32_t colour, int x, int y, int w, int h) {
    image.SetPen(colour);
    image.FillRect(x, y, w, h);
}

// Clears a rectangle back to transparent (a pen with alpha 0 draws nothing).
void cut(CImage32& image, int x, int y, int w, int h) {
    for (int yy = std::max(0, y); yy < std::min(image.height, y + h); ++yy) {
        for (int xx = std::max(0, x); xx < std::min(image.width, x + w); ++xx) {
            image.Row(yy)[xx] = 0;
        }
    }
}

// A right-pointing triangle with its left edge at x, centred on cy.
void triangle(CImage32& image, std::uint32_t colour, int x, int cy, int halfHeight) {
    image.SetPen(colour);
    for (int dy = -halfHeight; dy <= halfHeight; ++dy) {
        const int length = (halfHeight - std::abs(dy)) * 7 / 4;
        image.DrawHLine(x, x + length, cy + dy);
    }
}

// A stroke of `thickness` from (x0, y0) to (x1, y1), as squares along it.
void stroke(CImage32& image, std::uint32_t colour, int x0, int y0, int x1, int y1, int thickness) {
    image.SetPen(colour);
    const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int i = 0; i <= steps; ++i) {
        const int px = x0 + (x1 - x0) * i / std::max(1, steps);
        const int py = y0 + (y1 - y0) * i / std::max(1, steps);
        image.FillRect(px - thickness / 2, py - thickness / 2, thickness, thickness);
    }
}

// A sheet with four ruled lines in `ink`.
void page(CImage32& image, std::uint32_t paper, std::uint32_t ink, int x, int w) {
    fill(image, paper, x, 8, w, 104);
    for (int i = 0; i < 4; ++i) {
        fill(image, ink, x + 14, 28 + 20 * i, w - 28, 8);
    }
}

// A white page whose ruled lines are cut out of it (so the looks of a piece
// keep them) and whose lower right corner is cleared for a badge.
void pageWithBadgeRoom(CImage32& image) {
    fill(image, kGlyph, 8, 8, 76, 104);
    for (int i = 0; i < 4; ++i) {
        cut(image, 22, 28 + 20 * i, 48, 8);
    }
    cut(image, 52, 60, 68, 60);
}

void draw(CImage32& big, ListIcon icon) {
    switch (icon) {
    case ListIcon::Category:
        fill(big, kFolderBack, 6, 20, 46, 16);
        fill(big, kFolderBack, 6, 30, 108, 76);
        fill(big, kFolderFront, 6, 44, 108, 62);
        break;
    case ListIcon::Playlist:
        page(big, kPaper, kPaperLines, 20, 80);
        break;
    case ListIcon::PlayingList:
        page(big, kPaper, kPaperLines, 12, 80);
        cut(big, 56, 52, 64, 68);
        triangle(big, kPlaying, 64, 86, 30);
        break;
    case ListIcon::Playing:
        triangle(big, kPlaying, 32, 60, 40);
        break;
    case ListIcon::Create:
        pageWithBadgeRoom(big);
        fill(big, kGlyph, 82, 66, 12, 48);
        fill(big, kGlyph, 64, 84, 48, 12);
        break;
    case ListIcon::Delete:
        pageWithBadgeRoom(big);
        stroke(big, kGlyph, 66, 70, 108, 112, 12);
        stroke(big, kGlyph, 108, 70, 66, 112, 12);
        break;
    case ListIcon::Rename:
        pageWithBadgeRoom(big);
        stroke(big, kGlyph, 66, 110, 110, 66, 14);
        cut(big, 58, 108, 10, 10);
        break;
    }
}

}  // namespace

CImage32 makeListIcon(ListIcon icon) {
    CImage32 big;
    if (!big.CreateImage(kBig, kBig, true)) {
        return {};
    }
    big.Fill(0);
    big.hasAlpha = true;
    draw(big, icon);
    for (int i = 0; i < 3; ++i) {
        big.Halve();
    }
    big.hasAlpha = true;
    return big;
}
