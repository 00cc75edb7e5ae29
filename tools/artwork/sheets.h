/*
 * Builds the larger pictures from the same layered fills and helpers as the small pieces. The
 * house and gear shapes scale with one radius-like argument, and the cover and the icon express
 * their geometry as fractions of the picture size, so one drawing serves several sizes. The system
 * button is fixed at 50 x 50. Each function paints from back to front on its own canvas, and the
 * cover is also made opaque at the end.
 */
#pragma once

// The system-button sheet, the default cover picture and the application icon.

#include <cmath>

#include "pieces.h"

namespace artwork {

inline Sdf houseShape(float cx, float cy, float s) {
    // The roof is 0.34 s above the centre where the walls' corners stand at 0.38 s, and its stroke
    // is thick enough to cover the difference, so walls and roof join at any size.
    const Sdf roof = stroke({{cx - s, cy - 0.05f * s}, {cx, cy - 0.95f * s}, {cx + s, cy - 0.05f * s}}, 0.13f * s);
    const Sdf body =
        outline(roundBox(cx - 0.68f * s, cy - 0.38f * s, cx + 0.68f * s, cy + 0.82f * s, 0.12f * s), 0.2f * s);
    const Sdf door = roundBox(cx - 0.2f * s, cy + 0.2f * s, cx + 0.2f * s, cy + 0.82f * s, 0.06f * s);
    return unite(unite(roof, body), door);
}

inline Sdf gearShape(float cx, float cy, float r) {
    // The teeth start at 0.6 r, inside this 0.72 r disc, so they grow out of it without gaps.
    // Their rounded ends reach 0.86 r + 0.17 r, slightly past r: 12.9 pixels for r = 12.5.
    Sdf teeth = circle(cx, cy, r * 0.72f);
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * kPi / 4;
        const float ca = std::cos(a), sa = std::sin(a);
        const float bx = cx + ca * r * 0.86f, by = cy + sa * r * 0.86f;
        // A tooth: a short thick capsule along the radius.
        teeth = unite(teeth, capsule(cx + ca * r * 0.6f, cy + sa * r * 0.6f, bx, by, r * 0.17f));
    }
    return subtract(teeth, circle(cx, cy, r * 0.32f));
}

inline CImage32 systemButton(bool home, bool lit) {
    Canvas c(50, 50, kScale);
    const Sdf body = roundBox(3, 3, 47, 47, 11);
    if (lit) {
        for (int i = 3; i >= 1; --i) {
            // Three faint layers grown by 2.7, 1.8 and 0.9 pixels overlap, so the glow is
            // strongest next to the body. The widest one reaches x = 0.3, just inside the canvas.
            // The body must follow, as it covers the middle of them.
            c.fill(grow(body, static_cast<float>(i) * 0.9f), withAlpha(accent(), 0.12f));
        }
    }
    c.fill(body, rgb(0x050607, 0.92f));
    c.fill(grow(body, -1), vertical(4, 46, lit ? rgb(0x5A6775) : rgb(0x47515D), lit ? rgb(0x1F252D) : rgb(0x161A20)));
    c.fill(intersect(grow(body, -2), box(0, 0, 50, 22)), vertical(4, 22, rgb(0xFFFFFF, 0.26f), rgb(0xFFFFFF, 0.02f)));
    c.fill(intersect(outline(grow(body, -1), 0.7f), box(0, 30, 50, 50)),
           vertical(30, 47, rgb(0xFFFFFF, 0), rgb(0xFFFFFF, 0.14f)));
    const Rgba colour = lit ? rgb(0xFFFFFF) : glyphLight();
    if (home) {
        glyph(c, houseShape(25, 25.5f, 11), colour, 0.5f);
    } else {
        glyph(c, gearShape(25, 25, 12.5f), colour, 0.5f);
    }
    if (lit) {
        c.fill(capsule(16, 41.5f, 34, 41.5f, 0.9f), accent());
    }
    return c.finish();
}

// The default cover: a record on a dark stage with the accent label.
inline CImage32 defaultPicture(int size) {
    // The work grows with the square of size times scale, so this large picture takes 16 samples
    // per pixel where the small pieces take 64.
    const int scale = 4;
    Canvas c(size, size, scale);
    const float s = static_cast<float>(size);
    const float cx = s / 2, cy = s / 2;
    c.fill(box(0, 0, s, s), [=](float x, float y) {
        const float d = std::hypot(x - cx * 0.8f, y - cy * 0.55f) / s;
        return mixColour(rgb(0x34414F), rgb(0x0B0E12), d * 1.25f);
    });
    const float r = s * 0.40f;
    c.fill(circle(cx + s * 0.012f, cy + s * 0.025f, r + s * 0.01f), rgb(0x000000, 0.45f));
    c.fill(circle(cx, cy, r), rgb(0x0D0F12));
    // Grooves and the sheen that light leaves on them.
    for (float g = r * 0.40f; g < r * 0.97f; g += s * 0.0105f) {
        // The grooves start just outside the label, which ends at 0.36 r. Their spacing is a
        // fraction of the size, so there are about 22 of them at any size.
        c.fill(ring(cx, cy, g, s * 0.0016f), rgb(0x2A3038, 0.55f));
    }
    c.fill(subtract(circle(cx, cy, r * 0.97f), circle(cx, cy, r * 0.38f)), [=](float x, float y) {
        const float a = std::atan2(y - cy, x - cx);
        // The absolute value gives two opposite streaks, at 0.75 radian and half a turn from it.
        // The twelfth power keeps them narrow: 30 degrees off the peak only about 0.18 is left.
        const float sheen = std::pow(std::fabs(std::cos(a - 0.75f)), 12.0f);
        return rgb(0xCFE6FF, 0.16f * sheen);
    });
    c.fill(ring(cx, cy, r - s * 0.002f, s * 0.003f), rgb(0x59636E, 0.7f));
    const float lr = r * 0.36f;
    c.fill(circle(cx, cy, lr), radial(cx - lr * 0.4f, cy - lr * 0.5f, lr * 1.8f, rgb(0x7FDCFF), rgb(0x0F5CB4)));
    c.fill(ring(cx, cy, lr * 0.93f, s * 0.0018f), rgb(0xFFFFFF, 0.35f));
    // A pair of beamed notes on the label.
    const float u = lr / 10;
    // The notes are measured in tenths of the label radius. Each stem starts 1.65 u right of its
    // head's centre and is 8.2 u long, and the second note sits 1.2 u higher, which is also the
    // slope of the beam; move a head, its stem and the beam's end together.
    const Sdf notes = unite(
        unite(grow(shift(intersect(circle(0, 0, 1.9f * u), circle(0, 0, 1.9f * u)), cx - 3.2f * u, cy + 3.6f * u), 0),
              grow(shift(circle(0, 0, 1.9f * u), cx + 3.6f * u, cy + 2.4f * u), 0)),
        unite(unite(box(cx - 1.55f * u, cy - 4.6f * u, cx - 0.75f * u, cy + 3.6f * u),
                    box(cx + 5.25f * u, cy - 5.8f * u, cx + 6.05f * u, cy + 2.4f * u)),
              polygon({{cx - 1.55f * u, cy - 4.6f * u},
                       {cx + 6.05f * u, cy - 5.8f * u},
                       {cx + 6.05f * u, cy - 3.7f * u},
                       {cx - 1.55f * u, cy - 2.5f * u}})));
    c.fill(shift(notes, 0.25f * u, 0.35f * u), rgb(0x06284D, 0.45f));
    c.fill(notes, rgb(0xFFFFFF));
    CImage32 out = c.finish();
    // The cover is stored as a JPEG, which has no alpha, so pixels and flag are both set to opaque
    // and agree with each other.
    out.SetAlpha(255);
    out.hasAlpha = false;
    return out;
}

// The application icon: a luminous rounded square holding a record ring and
// a play triangle; small sizes drop the ring.
inline CImage32 appIcon(int size) {
    // Small icons get finer sampling, as single pixels matter more there: 16 pixels are drawn at
    // 256, and 64 at 1024, as is a size of 256.
    const int scale = size <= 64 ? 16 : 4;
    Canvas c(size, size, scale);
    const float s = static_cast<float>(size);
    const float m = s * 0.055f;
    const Sdf body = roundBox(m, m, s - m, s - m, s * 0.22f);
    c.fill(grow(shift(body, 0, s * 0.02f), s * 0.01f), rgb(0x000000, 0.35f));
    c.fill(body, vertical(m, s - m, rgb(0x5AD2FF), rgb(0x1346B8)));
    // The circle's centre lies above the icon, and its lowest point is -0.35 s + 0.85 s = 0.5 s,
    // so the gloss ends in a curve at mid-height, where its gradient ends too.
    c.fill(intersect(grow(body, -s * 0.03f), circle(s * 0.5f, -s * 0.35f, s * 0.85f)),
           vertical(m, s * 0.5f, rgb(0xFFFFFF, 0.35f), rgb(0xFFFFFF, 0.04f)));
    const float cx = s * 0.5f, cy = s * 0.5f;
    if (size >= 32) {
        c.fill(ring(cx, cy, s * 0.30f, s * 0.028f), rgb(0xFFFFFF, 0.9f));
    }
    // With the ring, the triangle must stay inside it: its tip reaches about 0.19 s against a ring
    // at 0.30 s. Without the ring it can be half as large again.
    const float t = size >= 32 ? s * 0.16f : s * 0.24f;
    const Sdf play =
        grow(polygon({{cx - t * 0.75f, cy - t}, {cx + t * 1.05f, cy}, {cx - t * 0.75f, cy + t}}), s * 0.02f);
    c.fill(shift(play, 0, s * 0.015f), rgb(0x0A2A66, 0.35f));
    c.fill(play, rgb(0xFFFFFF));
    return c.finish();
}

}  // namespace artwork
