/*
 * Draws the system-button icons and the scroll arrows from lines and rectangles into images the
 * caller owns. Each builder derives a pixel size from its argument, clears the image through
 * startGlyph, draws with the pen and, for the slanted shapes, halves the result to smooth the
 * edges. A size that is too small or a failed allocation leaves the image empty, which
 * DrawSystemButtons skips.
 */
#include "toolkit/glyphs.h"

namespace {

bool startGlyph(CImage32& image, int w, int h, std::uint32_t colour) {
    if (!image.CreateImage(w, h, true)) {
        return false;
    }
    image.resetClip();
    // CreateImage does not clear pixels and may reuse the old buffer, so the glyph has to start
    // from full transparency.
    image.Fill(0);
    image.SetPen(colour);
    return true;
}

// Rows of a triangle of side n pointing up (or down), drawn at 8 times the
// glyph's size and halved three times for its antialiased edges.
void buildArrow(CImage32& image, int arrowSize, std::uint32_t colour, bool up) {
    // The three halvings bring the side to arrowSize - 11: size 17 draws 48 pixels and ends at 6,
    // and 11 or less gives no arrow.
    const int n = 8 * arrowSize - 88;
    if (n < 8 || !startGlyph(image, n, n, colour)) {
        image.Destroy();
        return;
    }
    for (int i = 0; i < n; ++i) {
        // Row i spans about i pixels around the middle; counting rows from the bottom turns the
        // triangle over.
        image.DrawHLine(n / 2 - i / 2, n / 2 + i / 2, up ? i : n - 1 - i);
    }
    image.Halve();
    image.Halve();
    image.Halve();
}

}  // namespace

void BuildMinimizeIcon(CImage32& image, int buttonHeight, std::uint32_t colour) {
    const int side = buttonHeight - 8;
    if (side < 1 || !startGlyph(image, side, 2, colour)) {
        image.Destroy();
        return;
    }
    image.FillRect(0, 0, side, 2);
}

void BuildMaximizeIcon(CImage32& image, int buttonHeight, std::uint32_t colour) {
    const int side = buttonHeight - 8;
    if (side < 1 || !startGlyph(image, side, side, colour)) {
        image.Destroy();
        return;
    }
    image.DrawRect(0, 0, side, side);
    // The second, inset rectangle makes the outline two pixels thick.
    image.DrawRect(1, 1, side - 2, side - 2);
}

void BuildCloseIcon(CImage32& image, int buttonHeight, std::uint32_t colour) {
    // Twice the final side: a button height of 14 draws 12 pixels, which Halve brings to 6.
    const int side = 2 * (buttonHeight - 8);
    if (side < 2 || !startGlyph(image, side, side, colour)) {
        image.Destroy();
        return;
    }
    // Both diagonals, three pixels thick, at double size; the pixels that
    // fall outside are clipped.
    static constexpr int kOffsets[5][2] = {{0, 0}, {1, 0}, {0, 1}, {2, 0}, {0, 2}};
    for (int i = 0; i < side; ++i) {
        for (const auto& offset : kOffsets) {
            const int px = i + offset[0];
            const int py = i + offset[1];
            image.SetPixel(px, py);
            image.SetPixel(side - 1 - px, py);
        }
    }
    image.Halve();
}

void BuildUpArrow(CImage32& image, int arrowSize, std::uint32_t colour) {
    buildArrow(image, arrowSize, colour, true);
}

void BuildDownArrow(CImage32& image, int arrowSize, std::uint32_t colour) {
    buildArrow(image, arrowSize, colour, false);
}
