#pragma once

#include <cstdint>
#include <functional>

#include "player/cover_set.h"
#include "toolkit/image.h"

// The cover display of the video window while no video shows: the current
// picture at rest at (16, 28) of the video area, 96 x 96, with its
// reflection below it at (16, 132), and the transitions between pictures.
//
// A new set enters in phases 1 -> 2 -> 3 -> 4: it fades in from black as the
// largest square the video area holds (1, 2), shrinks into its resting
// place (3) and its reflection fades in (4). A set of several pictures then
// cycles every 8 s at rest: the display darkens (5), the next picture, drawn
// at random but never the one just shown, takes the cache (6), and the
// display brightens again (7). The picture shown is the cover set's shown
// index, which the other displays of the cover draw.
//
// One step per display tick; `draw` paints the state the last step left.
// Positions are relative to the video area. User-interface thread only.
class CoverAnimation {
public:
    static constexpr int kSize = 96;
    static constexpr int kRestX = 16;
    static constexpr int kRestY = 28;
    static constexpr int kReflectionY = 132;
    static constexpr int kReflectionRows = 76;
    static constexpr int kCacheWidth = 2 * kSize;
    static constexpr std::uint32_t kCycleMs = 8000;

    struct Rect {
        int x = kRestX;
        int y = kRestY;
        int w = kSize;
        int h = kSize;
        bool operator==(const Rect&) const = default;
    };

    // rand() unless replaced (tests pass their own).
    CoverAnimation();
    void setRandomSource(std::function<unsigned()> random) { m_random = std::move(random); }

    // The set was gathered anew (a new current item, or new pictures of the
    // same one): the shown index goes back to 0 and the set enters with the
    // cycling display when a picture was shown before and the set does not
    // hold exactly one, else with the single-picture display. `areaW` x
    // `areaH` is the video area's size.
    void showNewSet(CoverSet& set, int areaW, int areaH, std::uint32_t nowMs);

    // One step; true when the drawing changed.
    bool step(CoverSet& set, std::uint32_t nowMs);
    // Paints into `canvas` with the video area's top-left at (ax, ay), over
    // the black the area was filled with.
    void draw(CImage32& canvas, int ax, int ay);
    // While phases 1 to 3 run the picture may cover the lyric area.
    bool overlapsLyrics() const { return m_drawn >= 1 && m_drawn <= 3; }
    bool animating() const { return m_phase != 0; }
    // Whether a picture is shown at all.
    bool hasPicture() const { return !m_cache.empty(); }

    // State, for tests.
    int phase() const { return m_phase; }
    int counter() const { return m_counter; }
    const Rect& rect() const { return m_rect; }
    int lastIndex() const { return m_last; }
    // Left half: the picture; right half, rows 0 .. 75: its reflection
    // source, the picture's lowest 76 rows mirrored.
    const CImage32& cache() const { return m_cache; }
    // Builds the cache from a picture of the set (any size).
    void buildCache(const CImage32& picture);

private:
    void enterRest(std::uint32_t nowMs);
    void pickNext(CoverSet& set);
    void drawRest(CImage32& canvas, int ax, int ay, int reflectionOpacity);
    void darken(CImage32& canvas, int ax, int ay);

    std::function<unsigned()> m_random;
    int m_phase = 0;
    int m_drawn = 0;  // the phase the last step ran, which `draw` paints
    int m_counter = 0;
    int m_last = 0;
    Rect m_rect;
    std::uint32_t m_restSince = 0;
    CImage32 m_cache;     // 192 x 96 with alpha
    CImage32 m_incoming;  // the new picture at the size it fades in at
    CImage32 m_picture;   // a copy of the set's picture while it settles
};
