#pragma once

// A small stroke font for the artwork: capitals and digits as polylines on a
// 5 x 7 grid (the time digits, the labels and the logo) and digits on a 3 x 5
// grid (the equaliser's small strip). Grid point (gx, gy) is the centre of a
// pixel, so one-pixel strokes stay crisp on straight runs and only corners and
// diagonals get soft edges.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "canvas.h"

namespace artwork {

using Polyline = std::vector<std::pair<float, float>>;
using Glyph = std::vector<Polyline>;

inline const std::map<char, Glyph>& largeGlyphs() {
    static const Polyline kRing = {{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}};
    static const std::map<char, Glyph> glyphs = {
        {'0', {kRing}},
        {'1', {{{1, 1}, {2, 0}, {2, 6}}}},
        {'2', {{{0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 2}, {0, 6}, {4, 6}}}},
        {'3',
         {{{0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {2, 3}}, {{3, 3}, {4, 4}, {4, 5}, {3, 6}, {1, 6}, {0, 5}}}},
        {'4', {{{3, 6}, {3, 0}, {0, 4}, {4, 4}}}},
        {'5', {{{4, 0}, {0, 0}, {0, 3}, {3, 3}, {4, 4}, {4, 5}, {3, 6}, {1, 6}, {0, 5}}}},
        {'6', {{{3, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 4}, {3, 3}, {0, 3}}}},
        {'7', {{{0, 0}, {4, 0}, {4, 1}, {1.5f, 6}}}},
        {'8',
         {{{1, 3},
           {0, 2},
           {0, 1},
           {1, 0},
           {3, 0},
           {4, 1},
           {4, 2},
           {3, 3},
           {1, 3},
           {0, 4},
           {0, 5},
           {1, 6},
           {3, 6},
           {4, 5},
           {4, 4},
           {3, 3}}}},
        {'9', {{{4, 3}, {1, 3}, {0, 2}, {0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}}}},
        {':', {{{0, 1.5f}}, {{0, 4.5f}}}},
        {'-', {{{0, 3}, {2, 3}}}},
        {'.', {{{0, 6}}}},
        {'A', {{{0, 6}, {0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 6}}, {{0, 3.5f}, {4, 3.5f}}}},
        {'D', {{{0, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {0, 6}, {0, 0}}}},
        {'E', {{{4, 0}, {0, 0}, {0, 6}, {4, 6}}, {{0, 3}, {3, 3}}}},
        {'F', {{{4, 0}, {0, 0}, {0, 6}}, {{0, 3}, {3, 3}}}},
        {'I', {{{1, 0}, {3, 0}}, {{2, 0}, {2, 6}}, {{1, 6}, {3, 6}}}},
        {'L', {{{0, 0}, {0, 6}, {4, 6}}}},
        {'M', {{{0, 6}, {0, 0}, {2, 3}, {4, 0}, {4, 6}}}},
        {'N', {{{0, 6}, {0, 0}, {4, 6}, {4, 0}}}},
        {'O', {kRing}},
        {'P', {{{0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {0, 3}}}},
        {'Q', {kRing, {{2.5f, 4.5f}, {4, 6}}}},
        {'R', {{{0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {0, 3}}, {{2, 3}, {4, 6}}}},
        {'S', {{{4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 2}, {1, 3}, {3, 3}, {4, 4}, {4, 5}, {3, 6}, {1, 6}, {0, 5}}}},
        {'T', {{{0, 0}, {4, 0}}, {{2, 0}, {2, 6}}}},
        {'U', {{{0, 0}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 0}}}},
        {'V', {{{0, 0}, {0, 2}, {2, 6}, {4, 2}, {4, 0}}}},
    };
    return glyphs;
}

inline const std::map<char, Glyph>& smallGlyphs() {
    static const std::map<char, Glyph> glyphs = {
        {'0', {{{0, 0}, {2, 0}, {2, 4}, {0, 4}, {0, 0}}}},
        {'1', {{{0, 1}, {1, 0}, {1, 4}}}},
        {'2', {{{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 4}, {2, 4}}}},
        {'3', {{{0, 0}, {2, 0}, {2, 4}, {0, 4}}, {{0, 2}, {2, 2}}}},
        {'4', {{{0, 0}, {0, 2}, {2, 2}}, {{2, 0}, {2, 4}}}},
        {'5', {{{2, 0}, {0, 0}, {0, 2}, {2, 2}, {2, 4}, {0, 4}}}},
        {'6', {{{2, 0}, {0, 0}, {0, 4}, {2, 4}, {2, 2}, {0, 2}}}},
        {'7', {{{0, 0}, {2, 0}, {2, 4}}}},
        {'8', {{{0, 0}, {2, 0}, {2, 4}, {0, 4}, {0, 0}}, {{0, 2}, {2, 2}}}},
        {'9', {{{2, 2}, {0, 2}, {0, 0}, {2, 0}, {2, 4}, {0, 4}}}},
        {'+', {{{0, 2}, {2, 2}}, {{1, 1}, {1, 3}}}},
        {'-', {{{0, 2}, {2, 2}}}},
        {'.', {{{1, 4}}}},
        {'k', {{{0, 0}, {0, 4}}, {{2, 1}, {0, 3}}, {{1, 2}, {2, 4}}}},
    };
    return glyphs;
}

// The glyph as one shape at (x, y) (the grid's top-left pixel), each grid
// unit `unit` pixels, strokes of halfWidth.
inline Sdf glyphShape(const Glyph& glyph, float x, float y, float unit, float halfWidth) {
    Sdf shape;
    for (const Polyline& line : glyph) {
        Polyline placed;
        for (const auto& [gx, gy] : line) {
            placed.emplace_back(x + (gx + 0.5f) * unit, y + (gy + 0.5f) * unit);
        }
        Sdf part = stroke(placed, halfWidth);
        shape = shape ? unite(shape, part) : part;
    }
    return shape ? shape : Sdf([](float, float) { return 1.0f; });
}

// A line of capitals: 5-unit letters with a 1-unit gap.
inline Sdf textShape(const std::string& text, float x, float y, float unit, float halfWidth) {
    Sdf shape;
    float at = x;
    for (const char c : text) {
        const auto it = largeGlyphs().find(c);
        if (it != largeGlyphs().end()) {
            Sdf part = glyphShape(it->second, at, y, unit, halfWidth);
            shape = shape ? unite(shape, part) : part;
        }
        at += 6 * unit;
    }
    return shape;
}

}  // namespace artwork
