/*
 * Paints the theme's panels, frames, boxes and icons by stacking solid fills with translucent
 * gradients and lines. Later layers go over earlier ones, so the order of calls is part of the
 * result, as in DrawDialogBackground with its panel, frame and caption. DrawIcon alone restores
 * the caller's pen; the other helpers leave it changed.
 */
#include "toolkit/draw_helpers.h"

#include "toolkit/text.h"

void DrawPanelBackground(CImage32& canvas, const Theme& theme, bool bandsOnly) {
    const int w = canvas.width;
    const int h = canvas.height;
    const std::uint32_t wc = theme.windowColor;
    const std::uint32_t g = theme.glossColor;
    canvas.SetPen(wc);
    if (bandsOnly) {
        // The four strips meet without overlap: at h = 200 the title takes rows 1 to 21, the sides
        // 22 to 168 and the bottom 169 to 198. The middle keeps what the canvas held.
        canvas.FillRect(1, 1, w - 2, 21);
        canvas.FillRect(1, h - 31, w - 2, 30);
        canvas.FillRect(1, 22, 4, h - 53);
        canvas.FillRect(w - 5, 22, 4, h - 53);
    } else {
        canvas.FillRect(1, 1, w - 2, h - 2);
    }
    const int inner = w - 2;
    const int half = inner / 2;
    // The right half takes the odd pixel: w = 101 gives 99 inner columns, split 49 and 50. The
    // gloss rises to the seam and falls away after it.
    canvas.GradientFill(1, 1, half, 20, g, g + 0x30000000, false);
    canvas.GradientFill(1 + half, 1, inner - half, 20, g + 0x30000000, g, false);
    canvas.GradientFill(1, h - 21, half, 20, g, g + 0x20000000, false);
    canvas.GradientFill(1 + half, h - 21, inner - half, 20, g + 0x20000000, g, false);
    // The window colour fades in from zero alpha, so the gloss laid just above sinks into it
    // towards row 20; drawn before that gloss, it would hide nothing.
    canvas.GradientFill(1, 10, inner, 11, wc & 0x00FFFFFF, wc, true);
    canvas.GradientFill(1, h - 16, inner, 15, wc, wc & 0x00FFFFFF, true);
    canvas.GradientFill(1, 1, inner, 10, g + 0x40000000, g + 0x10000000, true);
    canvas.GradientFill(1, 11, inner, 10, 0x20000000, 0x00000000, true);
    canvas.GradientFill(1, h - 13, inner, 12, g, g + 0x38000000, true);
}

void DrawFrameLines(CImage32& canvas) {
    const int w = canvas.width;
    const int h = canvas.height;
    canvas.SetPen(0xFF000000);
    canvas.DrawRect(0, 0, w, h);
    canvas.SetPen(0x60FFFFFF);
    canvas.DrawRect(1, 1, w - 2, h - 2);
    canvas.SetPen(0x10FFFFFF);
    canvas.DrawRect(2, 2, w - 4, h - 4);
}

void DrawDialogBackground(CImage32& canvas, const Theme& theme, std::string_view caption) {
    const int w = canvas.width;
    DrawPanelBackground(canvas, theme);
    DrawFrameLines(canvas);
    if (theme.mainFont != nullptr) {
        canvas.SetPen(theme.windowColor + 0x808080);
        // Centred over the full width but cut at w - 80, the caption leaves about 40 pixels at
        // each side: at w = 300 it spans at most 220.
        DrawText(canvas, *theme.mainFont, ElideText(*theme.mainFont, caption, w - 80), 0, 0, w, 20, kDtCaption);
    }
}

void DrawDialogFace(CImage32& canvas, const Theme& theme, std::string_view caption, bool twoButtons) {
    const int w = canvas.width;
    const int h = canvas.height;
    DrawDialogBackground(canvas, theme, caption);
    // The buttons are 100 x 21 at y = h - 32: OK at w - 129 alone, or at
    // w - 228 beside Cancel at w - 129.
    const int left = twoButtons ? w - 228 : w - 129;
    canvas.SetPen(0x30FFFFFF);
    // One pixel around the buttons: 102 wide for OK alone, 201 for the pair, which is 199 wide
    // because the two share a column.
    canvas.DrawRect(left - 1, h - 33, w - 129 + 100 - left + 2, 21 + 2);
}

void DrawStatusBand(CImage32& canvas, const Theme& theme) {
    const int w = canvas.width;
    const int h = canvas.height;
    const std::uint32_t g = theme.glossColor;
    canvas.SetPen(g + 0x30000000);
    canvas.DrawHLine(2, w - 3, h - 29);
    canvas.SetPen(0x10000000);
    canvas.DrawHLine(3, w - 5, h - 30);
    canvas.GradientFill(2, h - 28, w - 4, 13, g + 0x60000000, g + 0x28000000, true);
}

void DrawInsetBox(CImage32& canvas, const Theme& theme, int x, int y, int w, int h) {
    canvas.SetPen(0x80000000);
    // The surround reaches past the given rectangle: with x = 10 and w = 50 the outer lines stand
    // in columns 7 and 62, so the caller leaves three columns and two rows free around it.
    canvas.FillRect(x - 1, y - 1, w + 2, h + 2);
    canvas.SetPen(0x40FFFFFF);
    canvas.DrawRect(x - 2, y - 2, w + 4, h + 4);
    canvas.SetPen(0x08FFFFFF);
    canvas.DrawVLine(x - 3, y - 2, y + h + 1);
    canvas.DrawVLine(x + w + 2, y - 2, y + h + 1);
    const std::uint32_t b = theme.backLightColor;
    canvas.GradientFill(x, y, w, h, b + 0x40000000, b + 0x80000000, true);
    // The box's own edge: a faint light line.
    canvas.SetPen(0x20FFFFFF);
    canvas.DrawRect(x, y, w, h);
}

void DrawSmallCaptionButton(CImage32& canvas, const Theme& theme, int x, int y, int kind) {
    const int w = 2 * theme.systemButtonWidth + 3;
    const int h = 14;
    const std::uint32_t g = theme.glossColor;
    // Hover adds the strongest gloss and pressed the weakest; an unknown kind looks normal.
    const std::uint32_t alpha = kind == 1 ? 0x50000000 : (kind == 2 ? 0x20000000 : 0x30000000);
    canvas.SetPen(theme.windowColor);
    canvas.FillRect(x + 1, y + 1, w - 2, h - 2);
    canvas.GradientFill(x + 1, y + 1, w - 2, 7, g + alpha, g, true);
    canvas.GradientFill(x + 1, y + 8, w - 2, 6, g, g + alpha, true);
    const int third = w / 3;
    canvas.GradientFill(x, y, third, h, 0x10000000, 0x00000000, false);
    canvas.GradientFill(x + w - third, y, third, h, 0x00000000, 0x10000000, false);
    canvas.SetPen(0x10FFFFFF);
    canvas.DrawRect(x, y, w, h);
    canvas.SetPen(g + 0x20000000);
    canvas.DrawHLine(x + 1, x + w - 2, y + 1);
    canvas.DrawHLine(x + 1, x + w - 2, y + h - 2);
}

void DrawIcon(CImage32& canvas, const Theme& theme, const CImage32& icon, int x, int y, IconLook look) {
    // The tinted looks set their colour through the pen, so the caller's is kept here and put back
    // at the end.
    const std::uint32_t savedPen = canvas.penColor;
    switch (look) {
    case IconLook::Normal:
        canvas.BlitFade(icon, x, y, 144);
        break;
    case IconLook::Bright:
        canvas.BlitFade(icon, x, y, 208);
        break;
    case IconLook::Dimmed:
        canvas.SetPen(theme.windowColor + 0x202020);
        canvas.BlitTint(icon, x, y, 48);
        break;
    case IconLook::Dark:
        canvas.SetPen(theme.windowColor + 0x303030);
        canvas.BlitTint(icon, x, y, 96);
        break;
    case IconLook::HalfDark:
        canvas.SetPen(theme.windowColor + 0x303030);
        canvas.BlitTint(icon, x, y, 208);
        break;
    case IconLook::Active:
        canvas.SetPen(theme.highLightColor);
        canvas.BlitTint(icon, x, y + 1, 0);
        break;
    }
    canvas.SetPen(savedPen);
}
