/*
 * Draws every small piece as distance shapes filled layer by layer on a Canvas, in pixels of the
 * finished piece. A drawing function picks the canvas size, builds shapes from the helpers, fills
 * them back to front and returns what finish() gives. The order of the fills is therefore part of
 * the picture: rims and shadows come first, bodies next, gloss and symbols last. Nothing is shared
 * between calls except constants, so the pieces can be drawn in any order. Each canvas size has to
 * agree with the rectangle that the sheet layout gives the piece.
 */
#pragma once

// The drawings of the control sheet's pieces. Every function returns the
// piece at its real size, drawn at kScale times and reduced.

#include <cmath>
#include <string>

#include "canvas.h"
#include "font.h"

namespace artwork {

// Shape coordinates are never multiplied by this: playButton opens a 39 x 39 canvas and draws with
// a diameter of 39. Only the sampling gets finer when it changes.
inline constexpr int kScale = 8;
inline constexpr float kPi = 3.14159265f;

// The palette: light glyphs for the dark face, the back-light blue as the
// accent, the high-light red-orange for warnings.
inline Rgba glyphLight() {
    return rgb(0xE4EAF0);
}
inline Rgba glyphDim() {
    return rgb(0x8C96A2);
}
inline Rgba accent() {
    return rgb(0x40C0FF);
}
inline Rgba accentDeep() {
    return rgb(0x1678D2);
}
inline Rgba warning() {
    return rgb(0xFF5A36);
}
inline Rgba gold() {
    return rgb(0xFFC845);
}

// A glyph with a soft dark drop shadow one pixel below, so it reads on any face colour.
inline void glyph(Canvas& c, const Sdf& shape, const Paint& paint, float shadow = 0.55f) {
    // The shadow has to go first so that the shape covers it. Moved down 0.9 and grown 0.35, it
    // shows 0.35 pixel at the sides and 1.25 below, so a glyph needs about that much room above
    // the canvas's lower edge.
    c.fill(grow(shift(shape, 0, 0.9f), 0.35f), rgb(0x000000), shadow);
    c.fill(shape, paint);
}

inline void glyph(Canvas& c, const Sdf& shape, Rgba colour, float shadow = 0.55f) {
    glyph(c, shape, solid(colour), shadow);
}

// A glossy round button of diameter d: dark rim, body gradient, top gloss and
// a faint reflected light at the bottom.
inline void roundButton(Canvas& c, float d, Rgba top, Rgba bottom, Rgba rim) {
    const float r = d / 2, cx = r, cy = r;
    // The radii step inwards to leave rims showing: with d = 39, r is 19.5, the rim disc has
    // radius 19.2 and the body 18.2, so one pixel of rim stays visible around it.
    c.fill(circle(cx, cy, r - 0.3f), rim);
    c.fill(circle(cx, cy, r - 1.3f), vertical(1, d - 1, top, bottom));
    c.fill(ring(cx, cy, r - 1.8f, 0.5f), vertical(0, d, rgb(0xFFFFFF, 0.0f), rgb(0xFFFFFF, 0.22f)));
    // The gloss is the overlap of a slightly smaller disc and one centred higher up. Its lower
    // edge falls 0.4 r below the centre, at y = 27.3 for d = 39, while the gradient has already
    // reached its faint end at r + 1 = 20.5, so that edge hardly shows.
    const Sdf gloss = intersect(circle(cx, cy, r - 2.2f), circle(cx, cy - r * 0.55f, r * 0.95f));
    c.fill(gloss, vertical(2, r + 1, rgb(0xFFFFFF, 0.32f), rgb(0xFFFFFF, 0.02f)));
}

inline void darkRound(Canvas& c, float d) {
    roundButton(c, d, rgb(0x4E5966), rgb(0x171B21), rgb(0x050607, 0.92f));
}
inline void accentRound(Canvas& c, float d) {
    roundButton(c, d, rgb(0x5CCFFF), rgb(0x0F5DB0), rgb(0x041A33, 0.95f));
}

inline Sdf triangleRight(float x0, float y0, float x1, float y1) {
    // The corners are pulled in by 0.8 and the shape is grown back by 0.8, which rounds them while
    // the triangle still fills the given box. The box must be more than 1.6 wide and high, or the
    // pulled-in corners cross.
    return grow(polygon({{x0 + 0.8f, y0 + 0.8f}, {x1 - 0.8f, (y0 + y1) / 2}, {x0 + 0.8f, y1 - 0.8f}}), 0.8f);
}

inline Sdf triangleLeft(float x0, float y0, float x1, float y1) {
    return grow(polygon({{x1 - 0.8f, y0 + 0.8f}, {x0 + 0.8f, (y0 + y1) / 2}, {x1 - 0.8f, y1 - 0.8f}}), 0.8f);
}

// ---------------------------------------------------------------- transport

inline CImage32 playButton(bool pause) {
    Canvas c(39, 39, kScale);
    accentRound(c, 39);
    if (pause) {
        glyph(c, unite(roundBox(13.5f, 12, 17.5f, 27, 1.2f), roundBox(21.5f, 12, 25.5f, 27, 1.2f)), rgb(0xFFFFFF),
              0.35f);
    } else {
        // The box's centre is x = 21.5, right of the button's 19.5, because a triangle's weight
        // lies near its base: a third of the way in is 15 + 13 / 3 = 19.3, so the symbol looks
        // centred.
        glyph(c, triangleRight(15, 11.5f, 28, 27.5f), rgb(0xFFFFFF), 0.35f);
    }
    return c.finish();
}

inline CImage32 stopButton() {
    Canvas c(35, 35, kScale);
    darkRound(c, 35);
    glyph(c, roundBox(12.5f, 12.5f, 22.5f, 22.5f, 1.6f), glyphLight());
    return c.finish();
}

inline CImage32 skipButton(bool next) {
    Canvas c(35, 35, kScale);
    darkRound(c, 35);
    // The two directions mirror each other about x = 17.5 (x becomes 35 - x), so a change to one
    // needs the same in the other. The triangles overlap, one ending at 18.5 and the next starting
    // at 17, and the bar covers the last tip. Uniting them all first gives the symbol a single
    // shadow instead of shadows falling between its parts.
    Sdf shape = next ? unite(triangleRight(10.5f, 11.5f, 18.5f, 23.5f), triangleRight(17, 11.5f, 25, 23.5f))
                     : unite(triangleLeft(16.5f, 11.5f, 24.5f, 23.5f), triangleLeft(10, 11.5f, 18, 23.5f));
    shape = unite(shape, next ? roundBox(24.2f, 11.8f, 26.4f, 23.2f, 0.8f) : roundBox(8.6f, 11.8f, 10.8f, 23.2f, 0.8f));
    glyph(c, shape, glyphLight());
    return c.finish();
}

inline Sdf ejectShape(float cx, float top, float w, float h) {
    // The triangle takes 55% of the height, the gap 18% and the bar the rest. The triangle's base
    // is grown by 0.7 into the gap, so with h = 9.5 the 1.71 pixels of gap leave about one clear
    // pixel.
    const float triH = h * 0.55f;
    return unite(
        grow(polygon({{cx, top + 0.7f}, {cx + w / 2 - 0.7f, top + triH}, {cx - w / 2 + 0.7f, top + triH}}), 0.7f),
        roundBox(cx - w / 2, top + triH + h * 0.18f, cx + w / 2, top + h, 0.7f));
}

inline CImage32 openButton() {
    Canvas c(23, 20, kScale);
    c.fill(roundBox(0.3f, 0.3f, 22.7f, 19.7f, 6), rgb(0x050607, 0.92f));
    c.fill(roundBox(1.3f, 1.3f, 21.7f, 18.7f, 5), vertical(1, 19, rgb(0x4E5966), rgb(0x171B21)));
    // This is the rectangular counterpart of roundButton's gloss: the box cuts the inner body off
    // at y = 9, where the gradient has nearly faded out.
    c.fill(intersect(roundBox(2, 2, 21, 18, 4.5f), box(0, 0, 23, 9)),
           vertical(2, 9, rgb(0xFFFFFF, 0.28f), rgb(0xFFFFFF, 0.03f)));
    glyph(c, ejectShape(11.5f, 5, 10, 9.5f), glyphLight());
    return c.finish();
}

inline CImage32 extensionArrow() {
    Canvas c(11, 12, kScale);
    glyph(c, stroke({{2, 3.2f}, {5.5f, 6.7f}, {9, 3.2f}}, 0.85f), glyphLight());
    glyph(c, stroke({{2, 7.2f}, {5.5f, 10.2f}, {9, 7.2f}}, 0.7f), withAlpha(glyphLight(), 0.55f), 0.3f);
    return c.finish();
}

// ---------------------------------------------------------------- 15 x 15 glyphs

inline Sdf outline(const Sdf& shape, float width) {
    // The band lies wholly inside the shape's edge, so outlining never makes a piece larger. A
    // frame from 1.5 to 13.5 with width 1.1 keeps its outer edge and gets an inner one at 2.6 and
    // 12.4.
    return subtract(shape, grow(shape, -width));
}

inline CImage32 infoWindowIcon() {
    Canvas c(15, 15, kScale);
    const Sdf frame = roundBox(1.5f, 2, 13.5f, 13, 1.8f);
    // Cutting the same frame at y = 5 gives a solid title bar that follows the frame's rounded
    // upper corners.
    glyph(c, unite(outline(frame, 1.1f), intersect(frame, box(0, 0, 15, 5))), glyphLight());
    c.fill(unite(capsule(4.5f, 8, 10.5f, 8, 0.55f), capsule(4.5f, 10.5f, 8.5f, 10.5f, 0.55f)), accent());
    return c.finish();
}

inline CImage32 listWindowIcon() {
    Canvas c(15, 15, kScale);
    // The first bullet seeds the union, so unite has a shape to start from. The loop adds the same
    // circle again at y = 4, which changes nothing.
    Sdf s = circle(3, 4, 1.1f);
    for (const float y : {4.0f, 7.5f, 11.0f}) {
        s = unite(s, unite(circle(3, y, 1.1f), capsule(6, y, 12.5f, y, 0.6f)));
    }
    glyph(c, s, glyphLight());
    return c.finish();
}

inline Sdf speakerShape() {
    return grow(polygon({{2.3f, 5.8f}, {4.6f, 5.8f}, {7.6f, 3}, {7.6f, 12}, {4.6f, 9.2f}, {2.3f, 9.2f}}), 0.5f);
}

inline CImage32 volumeIcon(bool muted) {
    Canvas c(15, 15, kScale);
    if (muted) {
        glyph(c, speakerShape(), glyphDim());
        glyph(c, unite(capsule(9.8f, 5.5f, 13.6f, 9.5f, 0.65f), capsule(13.6f, 5.5f, 9.8f, 9.5f, 0.65f)), warning());
    } else {
        // Both waves share the centre (7.5, 7.5) and have angle ranges symmetric about zero, so
        // they open sideways from the speaker and stay level with it.
        glyph(c,
              unite(speakerShape(),
                    unite(arc(7.5f, 7.5f, 2.8f, 0.6f, -0.9f, 0.9f), arc(7.5f, 7.5f, 5.4f, 0.6f, -0.95f, 0.95f))),
              glyphLight());
    }
    return c.finish();
}

inline CImage32 equaliserIcon() {
    Canvas c(15, 15, kScale);
    const float xs[3] = {3.5f, 7.5f, 11.5f};
    const float knobs[3] = {9, 4.5f, 7.5f};
    for (int i = 0; i < 3; ++i) {
        c.fill(capsule(xs[i], 2, xs[i], 13, 0.5f), withAlpha(glyphLight(), 0.55f));
    }
    // An empty Sdf tests false, so the first knob becomes the union and later ones are added to
    // it; unite never receives an empty shape. The rails are already drawn, so the knobs and their
    // common shadow lie on top.
    Sdf k;
    for (int i = 0; i < 3; ++i) {
        Sdf one = roundBox(xs[i] - 1.9f, knobs[i] - 1.3f, xs[i] + 1.9f, knobs[i] + 1.3f, 0.8f);
        k = k ? unite(k, one) : one;
    }
    glyph(c, k, accent());
    return c.finish();
}

inline CImage32 listManagerIcon() {
    Canvas c(15, 15, kScale);
    // Tab and body are united before the outline is taken. Outlining each alone would draw a line
    // through the folder where they overlap, between y = 4 and 6.
    const Sdf folder = unite(roundBox(1.5f, 4, 13.5f, 12.5f, 1.4f), roundBox(1.5f, 2.5f, 6.8f, 6, 1.1f));
    glyph(c, outline(folder, 1.1f), glyphLight());
    c.fill(unite(capsule(4.5f, 8, 10.5f, 8, 0.5f), capsule(4.5f, 10.2f, 10.5f, 10.2f, 0.5f)), accent());
    return c.finish();
}

// dirX is 1 for a head pointing right and -1 for one pointing left. The base lies size behind the
// tip, and growing adds 0.3 all round: a tip at 13.8 with size 3 puts the base at 10.8, so a
// stroke that ends at 11 runs into the head without a gap.
inline Sdf arrowHead(float tipX, float tipY, float dirX, float size) {
    return grow(
        polygon({{tipX, tipY}, {tipX - dirX * size, tipY - size * 0.8f}, {tipX - dirX * size, tipY + size * 0.8f}}),
        0.3f);
}

inline CImage32 randomIcon() {
    Canvas c(15, 15, kScale);
    // The two paths are each other's reflection about y = 7.5 and cross at (6.5, 7.5).
    const Sdf paths = unite(stroke({{1.8f, 4.5f}, {4.5f, 4.5f}, {8.5f, 10.5f}, {11, 10.5f}}, 0.65f),
                            stroke({{1.8f, 10.5f}, {4.5f, 10.5f}, {8.5f, 4.5f}, {11, 4.5f}}, 0.65f));
    glyph(c, unite(paths, unite(arrowHead(13.8f, 4.5f, 1, 3), arrowHead(13.8f, 10.5f, 1, 3))), accent());
    return c.finish();
}

inline CImage32 sequentialIcon() {
    Canvas c(15, 15, kScale);
    const Sdf s = unite(unite(capsule(1.8f, 4.5f, 10.5f, 4.5f, 0.65f), arrowHead(13.6f, 4.5f, 1, 3)),
                        unite(capsule(1.8f, 10.5f, 10.5f, 10.5f, 0.65f), arrowHead(13.6f, 10.5f, 1, 3)));
    glyph(c, s, glyphLight());
    return c.finish();
}

// Two arrows chasing each other round a rounded loop.
inline Sdf loopShape() {
    // The lower half is the upper one turned by 180 degrees: each point (x, y) becomes (15 - x, 15
    // - y), so the start (2.6, 8.6) matches (12.4, 6.4). Change both halves together.
    const Sdf top = unite(stroke({{2.6f, 8.6f}, {2.6f, 5.6f}, {3.8f, 4.2f}, {10.4f, 4.2f}}, 0.62f),
                          arrowHead(13.4f, 4.2f, 1, 2.7f));
    const Sdf bottom = unite(stroke({{12.4f, 6.4f}, {12.4f, 9.4f}, {11.2f, 10.8f}, {4.6f, 10.8f}}, 0.62f),
                             arrowHead(1.6f, 10.8f, -1, 2.7f));
    return unite(top, bottom);
}

// Mode 0 is the dim loop, and every other value gets the accent colour. Only 2 adds the small
// figure one, which fits between the loop's rows at y = 4.2 and 10.8.
inline CImage32 repeatIcon(int mode) {
    Canvas c(15, 15, kScale);
    if (mode == 0) {
        glyph(c, loopShape(), glyphDim(), 0.4f);
    } else {
        glyph(c, loopShape(), accent());
    }
    if (mode == 2) {
        glyph(c, stroke({{6.5f, 6.7f}, {7.7f, 5.9f}, {7.7f, 9.2f}}, 0.5f), glyphLight(), 0.3f);
    }
    return c.finish();
}

inline CImage32 plusMinusIcon(bool plus) {
    Canvas c(15, 15, kScale);
    Sdf s = capsule(3, 7.5f, 12, 7.5f, 0.9f);
    if (plus) {
        s = unite(s, capsule(7.5f, 3, 7.5f, 12, 0.9f));
    }
    glyph(c, s, glyphLight());
    return c.finish();
}

// A magnifying glass with the accent glint: look the item up again.
inline CImage32 lookupIcon() {
    Canvas c(15, 15, kScale);
    // The handle starts at (9.4, 9.4), about 4.4 from the lens centre and so on the ring of radius
    // 4.0, which joins the two without a gap.
    glyph(c, unite(ring(6.3f, 6.3f, 4.0f, 0.75f), capsule(9.4f, 9.4f, 13, 13, 1.05f)), glyphLight());
    c.fill(arc(6.3f, 6.3f, 2.2f, 0.5f, -2.9f, -1.7f), accent());
    return c.finish();
}

inline CImage32 ejectIcon() {
    Canvas c(15, 15, kScale);
    glyph(c, ejectShape(7.5f, 3, 10, 9.5f), glyphLight());
    return c.finish();
}

inline Sdf starShape(float cx, float cy, float outer, float inner) {
    std::vector<std::pair<float, float>> points;
    for (int i = 0; i < 10; ++i) {
        // Since y grows downwards, -pi / 2 points straight up, and each step turns 36 degrees.
        // Even points lie on the outer radius and odd ones on the inner, so i = 0 gives the top
        // tip (cx, cy - outer).
        const float a = -kPi / 2 + static_cast<float>(i) * kPi / 5;
        const float r = i % 2 == 0 ? outer : inner;
        points.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    return polygon(points);
}

inline CImage32 starIcon(bool full) {
    Canvas c(13, 12, kScale);
    const Sdf star = grow(starShape(6.5f, 6.4f, 5.4f, 2.3f), 0.35f);
    if (full) {
        // This shadow is tighter than the one glyph() draws. The grown star's lower tips already
        // reach about y = 11.1 of 12, and 0.7 + 0.2 more just uses up the canvas.
        c.fill(grow(shift(star, 0, 0.7f), 0.2f), rgb(0x000000), 0.45f);
        c.fill(star, vertical(1, 11, rgb(0xFFE08A), rgb(0xF0A020)));
        c.fill(outline(star, 0.6f), rgb(0xB06A00, 0.55f));
    } else {
        c.fill(star, rgb(0xFFFFFF, 0.08f));
        c.fill(outline(star, 0.9f), withAlpha(glyphDim(), 0.95f));
    }
    return c.finish();
}

// ---------------------------------------------------------------- digits and labels

inline CImage32 timeDigits() {
    Canvas c(78, 7, kScale);
    Sdf all;
    auto add = [&all](const Sdf& s) { all = all ? unite(all, s) : s; };
    for (int d = 0; d < 10; ++d) {
        // Digit d starts at x = 6 d, five grid columns and a gap. Code that reads the strip relies
        // on these places: faceMockup takes the colon from x = 61, three wide, and the minus from
        // x = 67, four wide, and the glyphs are centred in those cells.
        add(glyphShape(largeGlyphs().at(static_cast<char>('0' + d)), 6.0f * static_cast<float>(d), 0, 1, 0.56f));
    }
    add(glyphShape(largeGlyphs().at(':'), 62, 0, 1, 0.62f));
    add(glyphShape(largeGlyphs().at('-'), 67.5f, 0, 1, 0.56f));
    add(glyphShape(largeGlyphs().at('.'), 73, 0, 1, 0.62f));
    c.fill(all, vertical(0, 7, rgb(0xF4F8FB), rgb(0xB8C6D4)));
    return c.finish();
}

inline CImage32 smallDigits() {
    Canvas c(56, 5, kScale);
    // The order of the characters fixes each cell's place: three columns and a gap make 4 pixels,
    // so '+', at index 10, starts at x = 40, and 14 cells fill the width of 56. A character
    // without a small glyph makes at() throw.
    const std::string cells = "0123456789+-.k";
    Sdf all;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        Sdf s = glyphShape(smallGlyphs().at(cells[i]), 4.0f * static_cast<float>(i), 0, 1, 0.52f);
        all = all ? unite(all, s) : s;
    }
    c.fill(all, glyphLight());
    return c.finish();
}

// The caller supplies the width, which should be 6 n - 1 for n letters: 17 for "OFF", 47 for
// "OVERLOAD". At least one letter must have a large glyph, because textShape otherwise returns an
// empty shape.
inline CImage32 label(const std::string& text, int width, Rgba colour) {
    Canvas c(width, 7, kScale);
    c.fill(textShape(text, 0, 0, 1, 0.55f), vertical(0, 7, mixColour(colour, rgb(0xFFFFFF), 0.25f), colour));
    return c.finish();
}

// ---------------------------------------------------------------- bars and decoration

inline CImage32 miniBar() {
    Canvas c(8, 61, kScale);
    c.fill(roundBox(0.3f, 0.3f, 7.7f, 60.7f, 3.6f), rgb(0x050607, 0.9f));
    c.fill(roundBox(1.2f, 1.2f, 6.8f, 59.8f, 2.8f),
           [](float x, float) { return mixColour(rgb(0x4A5562), rgb(0x1A1F26), x / 8.0f); });
    c.fill(capsule(2.2f, 4, 2.2f, 57, 0.45f), rgb(0xFFFFFF, 0.18f));
    for (int i = -2; i <= 2; ++i) {
        // The five dots sit 4 pixels apart around the middle, y = 30.5, and only the middle one is
        // in the accent colour.
        c.fill(circle(4, 30.5f + 4.0f * static_cast<float>(i), 0.95f),
               i == 0 ? accent() : withAlpha(glyphLight(), 0.75f));
    }
    c.fill(grow(polygon({{5, 8}, {5, 13}, {2.8f, 10.5f}}), 0.3f), withAlpha(glyphLight(), 0.8f));
    c.fill(grow(polygon({{5, 48}, {5, 53}, {2.8f, 50.5f}}), 0.3f), withAlpha(glyphLight(), 0.8f));
    return c.finish();
}

inline CImage32 logo() {
    // Drawn along the strip, then turned a quarter to read upwards.
    Canvas c(68, 10, kScale);
    c.fill(grow(polygon({{2, 1.8f}, {8.5f, 5}, {2, 8.2f}}), 0.6f), vertical(1, 9, accent(), accentDeep()));
    // Seven letters take 41 pixels from x = 14, so the gradient, stretched over 52, gets about
    // four fifths of the way to its darker end.
    c.fill(textShape("LUMISTO", 14, 1.5f, 1.0f, 0.62f),
           [](float x, float) { return mixColour(rgb(0xF2F6FA), rgb(0x9FB2C4), (x - 14) / 52.0f); });
    const CImage32 flat = c.finish();
    CImage32 turned;
    turned.CreateImage(flat.height, flat.width, true);
    for (int y = 0; y < turned.height; ++y) {
        for (int x = 0; x < turned.width; ++x) {
            // The bottom row, y = 67, takes column 0 of the flat strip, so the triangle ends up at
            // the bottom and the word reads upwards. Copying finished pixels keeps them exact,
            // with no second smoothing.
            turned.Row(y)[x] = flat.Row(x)[flat.width - 1 - y];
        }
    }
    return turned;
}

inline CImage32 joinHandle() {
    Canvas c(11, 13, kScale);
    // Each link is outlined before the union, the reverse of listManagerIcon, so both contours
    // stay visible where the links cross.
    const Sdf links = unite(outline(roundBox(2.3f, 0.8f, 8.7f, 7.6f, 3.2f), 1.2f),
                            outline(roundBox(2.3f, 5.4f, 8.7f, 12.2f, 3.2f), 1.2f));
    glyph(c, links, glyphLight(), 0.4f);
    return c.finish();
}

inline CImage32 seekTrack() {
    Canvas c(102, 5, kScale);
    c.fill(roundBox(0.2f, 0.4f, 101.8f, 4.6f, 2.1f), rgb(0x000000, 0.78f));
    c.fill(roundBox(0.9f, 1.1f, 101.1f, 3.9f, 1.4f), vertical(1, 4, rgb(0x0A0D11), rgb(0x1E252D)));
    // The box keeps only the part of the edge below y = 3, so light catches the lower lip and the
    // groove looks sunken.
    c.fill(intersect(outline(roundBox(0.2f, 0.4f, 101.8f, 4.6f, 2.1f), 0.5f), box(0, 3, 102, 5)), rgb(0xFFFFFF, 0.22f));
    return c.finish();
}

inline CImage32 volumeTrack() {
    Canvas c(47, 5, kScale);
    // The outer edge has the same left end and the same top and bottom as seekTrack's, so this bar
    // can be laid over that groove.
    c.fill(roundBox(0.2f, 0.4f, 46.8f, 4.6f, 2.1f), rgb(0x02101E, 0.85f));
    c.fill(roundBox(0.9f, 1.0f, 46.1f, 4.0f, 1.5f), vertical(1, 4, rgb(0x7AD8FF), rgb(0x1A7FD8)));
    c.fill(capsule(2, 1.6f, 45, 1.6f, 0.35f), rgb(0xFFFFFF, 0.45f));
    return c.finish();
}

inline CImage32 divider() {
    Canvas c(4, 47, kScale);
    auto fade = [](Rgba col) {
        // The sine is 0 at y = 0 and 47 and 1 halfway, so the line fades out at both ends; the
        // clamp stops it turning negative beyond them. The colour is captured by value because the
        // paint outlives the call to fade.
        return [col](float, float y) { return withAlpha(col, std::sin(kPi * std::clamp(y / 47.0f, 0.0f, 1.0f))); };
    };
    c.fill(box(1, 0.5f, 2, 46.5f), fade(rgb(0x000000, 0.8f)));
    c.fill(box(2, 0.5f, 3, 46.5f), fade(rgb(0xFFFFFF, 0.28f)));
    return c.finish();
}

}  // namespace artwork
