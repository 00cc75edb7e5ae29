/*
 * Cuts sprites out of an artwork sheet and paints them in one of three looks, each derived at draw
 * time from the same sprite.
 */
#include <cstdint>

#include "toolkit/artwork_layout.h"

void drawPiece(CImage32& target, const CImage32& sprite, int x, int y, PieceLook look) {
    switch (look) {
    case PieceLook::Normal:
        target.Blit(sprite, x, y, false);
        break;
    case PieceLook::Hover: {
        target.Blit(sprite, x, y, false);
        CImage32 glow;
        sprite.CopyClipTo(glow);
        for (int row = 0; row < glow.height; ++row) {
            std::uint32_t* p = glow.Row(row);
            for (int col = 0; col < glow.width; ++col) {
                // Only the alpha is scaled, colour stays: an opaque pixel gets 255 * 96 >> 8 = 95,
                // a transparent one stays 0 and adds no glow.
                const std::uint32_t a = ((p[col] >> 24) * kHoverStrength) >> 8;
                p[col] = (p[col] & 0x00FFFFFF) | a << 24;
            }
        }
        glow.hasAlpha = true;
        target.BlitAdd(glow, x, y);
        break;
    }
    case PieceLook::Pressed: {
        // The pen belongs to the target, so the caller's colour is put back after the tint.
        const std::uint32_t pen = target.penColor;
        target.SetPen(0xFF000000);
        target.BlitTint(sprite, x, y + 1, kPressedTint);
        target.SetPen(pen);
        break;
    }
    }
}

CImage32 cutPiece(const CImage32& sheet, const ImageRect& rect) {
    CImage32 piece;
    if (sheet.empty() || !piece.CreateImage(rect.width, rect.height, true)) {
        return piece;
    }
    piece.Fill(0);
    // Shifting the sheet by the negative corner brings the rectangle to (0, 0): for kPause the
    // sheet lands at (-39, 0).
    piece.Blit(sheet, -rect.left, -rect.top, true);
    piece.hasAlpha = true;
    return piece;
}
