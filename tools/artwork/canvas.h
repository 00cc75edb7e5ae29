#pragma once

// Supersampled vector drawing for the artwork generator. A Canvas holds a
// CImage32 at `scale` times the piece size; shapes are signed distance
// functions in piece pixels (negative inside) and are tested at every sample
// centre, so edges are hard at the sample level. finish() reduces the samples
// with CImage32::Halve, which averages the visible samples and gives soft
// edges, exactly as the toolkit makes its own glyphs.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "toolkit/image.h"

namespace artwork {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;  // straight, 0..1
};

inline Rgba rgb(std::uint32_t hex, float alpha = 1.0f) {
    return Rgba{static_cast<float>((hex >> 16) & 0xFF) / 255.0f, static_cast<float>((hex >> 8) & 0xFF) / 255.0f,
                static_cast<float>(hex & 0xFF) / 255.0f, alpha};
}

inline Rgba mixColour(Rgba a, Rgba b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return Rgba{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

inline Rgba withAlpha(Rgba c, float a) {
    return Rgba{c.r, c.g, c.b, c.a * a};
}

using Sdf = std::function<float(float, float)>;
using Paint = std::function<Rgba(float, float)>;

// ---------------------------------------------------------------- shapes

inline Sdf circle(float cx, float cy, float r) {
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}

inline Sdf ring(float cx, float cy, float r, float halfWidth) {
    return [=](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - halfWidth; };
}

// Axis-aligned box from (x0, y0) to (x1, y1) with corner radius r.
inline Sdf roundBox(float x0, float y0, float x1, float y1, float r) {
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hw = (x1 - x0) / 2 - r, hh = (y1 - y0) / 2 - r;
    return [=](float x, float y) {
        const float qx = std::fabs(x - cx) - hw, qy = std::fabs(y - cy) - hh;
        return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
    };
}

inline Sdf box(float x0, float y0, float x1, float y1) {
    return roundBox(x0, y0, x1, y1, 0.0f);
}

// A segment with round caps, halfWidth on either side.
inline Sdf capsule(float ax, float ay, float bx, float by, float halfWidth) {
    return [=](float x, float y) {
        const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
        const float len2 = dx * dx + dy * dy;
        const float h = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f) : 0.0f;
        return std::hypot(px - dx * h, py - dy * h) - halfWidth;
    };
}

// A simple polygon (any winding), exact distance.
inline Sdf polygon(std::vector<std::pair<float, float>> v) {
    return [v = std::move(v)](float x, float y) {
        float d = 1e9f;
        bool inside = false;
        for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
            const float ex = v[j].first - v[i].first, ey = v[j].second - v[i].second;
            const float wx = x - v[i].first, wy = y - v[i].second;
            const float h = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
            d = std::min(d, std::hypot(wx - ex * h, wy - ey * h));
            if ((v[i].second > y) != (v[j].second > y) &&
                x < (v[j].first - v[i].first) * (y - v[i].second) / (v[j].second - v[i].second) + v[i].first) {
                inside = !inside;
            }
        }
        return inside ? -d : d;
    };
}

// A polyline stroked with round joins and caps.
inline Sdf stroke(std::vector<std::pair<float, float>> points, float halfWidth) {
    return [points = std::move(points), halfWidth](float x, float y) {
        float d = 1e9f;
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            d = std::min(d, capsule(points[i].first, points[i].second, points[i + 1].first, points[i + 1].second,
                                    halfWidth)(x, y));
        }
        if (points.size() == 1) {
            d = circle(points[0].first, points[0].second, halfWidth)(x, y);
        }
        return d;
    };
}

// A ring between angles a0 and a1 (radians, clockwise from the positive x
// axis with y downwards), with round ends.
inline Sdf arc(float cx, float cy, float r, float halfWidth, float a0, float a1) {
    return [=](float x, float y) {
        float a = std::atan2(y - cy, x - cx);
        while (a < a0) {
            a += 2 * static_cast<float>(M_PI);
        }
        if (a <= a1) {
            return std::fabs(std::hypot(x - cx, y - cy) - r) - halfWidth;
        }
        const float e0 = std::hypot(x - (cx + r * std::cos(a0)), y - (cy + r * std::sin(a0)));
        const float e1 = std::hypot(x - (cx + r * std::cos(a1)), y - (cy + r * std::sin(a1)));
        return std::min(e0, e1) - halfWidth;
    };
}

inline Sdf unite(Sdf a, Sdf b) {
    return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}
inline Sdf intersect(Sdf a, Sdf b) {
    return [=](float x, float y) { return std::max(a(x, y), b(x, y)); };
}
inline Sdf subtract(Sdf a, Sdf b) {
    return [=](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}
// The shape grown (positive) or shrunk (negative) by d pixels.
inline Sdf grow(Sdf a, float d) {
    return [=](float x, float y) { return a(x, y) - d; };
}
inline Sdf shift(Sdf a, float dx, float dy) {
    return [=](float x, float y) { return a(x - dx, y - dy); };
}

// ---------------------------------------------------------------- paints

inline Paint solid(Rgba c) {
    return [=](float, float) { return c; };
}

inline Paint vertical(float y0, float y1, Rgba top, Rgba bottom) {
    return [=](float, float y) { return mixColour(top, bottom, (y - y0) / (y1 - y0)); };
}

inline Paint radial(float cx, float cy, float r, Rgba inner, Rgba outer) {
    return [=](float x, float y) { return mixColour(inner, outer, std::hypot(x - cx, y - cy) / r); };
}

// ---------------------------------------------------------------- canvas

class Canvas {
public:
    Canvas(int w, int h, int scale) : m_width(w), m_height(h), m_scale(scale) {
        m_image.CreateImage(w * scale, h * scale, true);
        m_image.Fill(0);
    }

    int width() const { return m_width; }
    int height() const { return m_height; }

    // Paints the samples inside `shape` with `paint`, composited over what is
    // there ("over" with straight alpha), at `opacity`.
    void fill(const Sdf& shape, const Paint& paint, float opacity = 1.0f) {
        const float inv = 1.0f / static_cast<float>(m_scale);
        for (int sy = 0; sy < m_image.height; ++sy) {
            std::uint32_t* row = m_image.Row(sy);
            const float y = (static_cast<float>(sy) + 0.5f) * inv;
            for (int sx = 0; sx < m_image.width; ++sx) {
                const float x = (static_cast<float>(sx) + 0.5f) * inv;
                if (shape(x, y) >= 0) {
                    continue;
                }
                Rgba c = paint(x, y);
                c.a *= opacity;
                row[sx] = over(c, row[sx]);
            }
        }
    }

    void fill(const Sdf& shape, Rgba colour, float opacity = 1.0f) { fill(shape, solid(colour), opacity); }

    // Removes coverage inside `shape` (a punched hole).
    void erase(const Sdf& shape) {
        const float inv = 1.0f / static_cast<float>(m_scale);
        for (int sy = 0; sy < m_image.height; ++sy) {
            for (int sx = 0; sx < m_image.width; ++sx) {
                if (shape((static_cast<float>(sx) + 0.5f) * inv, (static_cast<float>(sy) + 0.5f) * inv) < 0) {
                    m_image.Row(sy)[sx] = 0;
                }
            }
        }
    }

    // The piece at its real size.
    CImage32 finish() const {
        CImage32 out(m_image);
        for (int s = m_scale; s > 1; s /= 2) {
            out.Halve();
        }
        out.hasAlpha = true;
        return out;
    }

private:
    static std::uint32_t over(Rgba s, std::uint32_t d) {
        const float da = static_cast<float>(d >> 24) / 255.0f;
        const float dr = static_cast<float>((d >> 16) & 0xFF) / 255.0f;
        const float dg = static_cast<float>((d >> 8) & 0xFF) / 255.0f;
        const float db = static_cast<float>(d & 0xFF) / 255.0f;
        const float sa = std::clamp(s.a, 0.0f, 1.0f);
        const float oa = sa + da * (1 - sa);
        if (oa <= 0) {
            return 0;
        }
        auto channel = [&](float sc, float dc) {
            const float v = (sc * sa + dc * da * (1 - sa)) / oa;
            return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
        };
        return static_cast<std::uint32_t>(std::lround(oa * 255.0f)) << 24 | channel(s.r, dr) << 16 |
               channel(s.g, dg) << 8 | channel(s.b, db);
    }

    int m_width;
    int m_height;
    int m_scale;
    CImage32 m_image;
};

}  // namespace artwork
