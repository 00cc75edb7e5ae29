/*
 * Runs the cover display as a small state machine. showNewSet picks the entry phase, step advances
 * phase and counter once per tick, and draw paints what that step left without changing the state.
 * The counter means transparency in phases 1 and 4 and darkness in phases 5 to 7. The cache holds
 * the finished picture and its reflection, and whether it is empty also decides hasPicture, so the
 * cycle at rest and the way a new set enters both depend on it.
 */
#include "ui/video/cover_animation.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr std::uint32_t kDarkFill = 0x40000000;
constexpr std::uint32_t kOutline = 0x10FFFFFF;
// The reflection starts this transparent and fades out downwards.
constexpr int kReflectionAlpha = 0x60;

// One of x, y, width, height towards its resting value: an eighth of the
// way plus a pixel, never past it.
int settle(int value, int target) {
    const int d = target - value;
    if (d == 0) {
        return value;
    }
    // The extra pixel keeps integer division from stalling near the target: 0 towards 96 moves 13,
    // while 90 towards 96 has d / 8 = 0 and still moves 1. The target is hit exactly, which phase
    // 3 relies on to end.
    const int step = d / 8 + (d > 0 ? 1 : -1);
    return std::abs(step) >= std::abs(d) ? target : value + step;
}

// `picture` drawn into w x h, opaque.
CImage32 stretched(const CImage32& picture, int w, int h) {
    CImage32 out;
    if (!out.CreateImage(w, h, false)) {
        return out;
    }
    // Halving first keeps a large picture from aliasing in the bilinear
    // reduction.
    CImage32 half;
    const CImage32* from = &picture;
    // Stops while the source is still larger than the target: 1000 x 1000 for 96 x 96 goes to 500,
    // 250 and 125, then the stretch does the rest. Each half is finished in next before it
    // replaces the image that from points to.
    while (from->width >= 2 * w && from->height >= 2 * h) {
        CImage32 next;
        next.HalveFrom(*from);
        half = std::move(next);
        from = &half;
    }
    out.StretchBlit(*from, 0, 0, w, h);
    out.SetAlpha(0xFF);
    return out;
}

}  // namespace

CoverAnimation::CoverAnimation() : m_random([] { return static_cast<unsigned>(std::rand()); }) {}

void CoverAnimation::showNewSet(CoverSet& set, int areaW, int areaH, std::uint32_t nowMs) {
    const bool hadPicture = hasPicture();
    set.setShownIndex(0);
    m_last = 0;
    if (set.count() == 0 || set.at(0).empty()) {
        m_cache.Destroy();
        m_incoming.Destroy();
        // m_drawn is cleared along with the phase, so overlapsLyrics turns false at once instead
        // of at the next step.
        m_phase = m_drawn = 0;
        m_restSince = nowMs;
        return;
    }
    // The old cache stays in place here; phase 5 darkens it and phase 6 replaces it.
    if (hadPicture && set.count() != 1) {
        m_phase = 5;
        m_counter = 0;
        return;
    }
    // The largest square the video area holds, so the picture enters
    // undistorted from the whole area.
    const int side = std::max(1, std::min(areaW, areaH));
    // An area of 400 x 230 gives a side of 230 at (85, 0). The lower bound of 1 keeps the size
    // valid for an area without extent.
    m_rect = {(areaW - side) / 2, (areaH - side) / 2, side, side};
    m_picture = set.at(0);
    m_incoming = stretched(m_picture, side, side);
    m_counter = 255;
    m_phase = 1;
}

// Zeroing the counter also matters to the frame still to be painted: the last step of phase 4 or 7
// ends here, and draw then shows the full reflection or no darkening.
void CoverAnimation::enterRest(std::uint32_t nowMs) {
    m_phase = 0;
    m_counter = 0;
    m_restSince = nowMs;
}

void CoverAnimation::pickNext(CoverSet& set) {
    const int n = set.count();
    int index = 0;
    if (n > 1) {
        // Any picture but the one just shown.
        index = static_cast<int>(m_random() % static_cast<unsigned>(n - 1));
        if (index >= m_last) {
            ++index;
        }
    }
    m_last = index;
    set.setShownIndex(index);
    // An empty picture leaves the cache as it was, so the previous picture brightens again
    // although the shown index has moved on.
    if (index < n && !set.at(index).empty()) {
        buildCache(set.at(index));
    }
}

bool CoverAnimation::step(CoverSet& set, std::uint32_t nowMs) {
    if (m_phase == 0) {
        m_drawn = 0;
        // The unsigned difference stays right when the millisecond counter wraps past zero.
        if (set.count() <= 1 || !hasPicture() || nowMs - m_restSince < kCycleMs) {
            return false;
        }
        m_phase = 5;
        m_counter = 0;
    }
    // Taken before the switch, which may already move m_phase on; draw has to paint the phase
    // whose values were computed in this step.
    m_drawn = m_phase;
    switch (m_phase) {
    case 1:
        // Fast at first, then slower: 255 drops to 239, and the added 1 guarantees that zero is
        // reached.
        m_counter -= m_counter / 16 + 1;
        if (m_counter <= 0) {
            m_counter = 0;
            m_phase = 2;
        }
        break;
    case 2:
        ++m_counter;
        m_phase = 3;
        break;
    case 3:
        m_rect = {settle(m_rect.x, kRestX), settle(m_rect.y, kRestY), settle(m_rect.w, kSize), settle(m_rect.h, kSize)};
        // A default Rect is the resting place, so this holds once all four values have arrived.
        // Only now is the cache built, and phase 4 draws from it.
        if (m_rect == Rect{}) {
            buildCache(m_picture);
            m_incoming.Destroy();
            m_counter = 255;
            m_phase = 4;
        }
        break;
    case 4:
        m_counter -= m_counter / 16 + 1;
        if (m_counter <= 0) {
            enterRest(nowMs);
        }
        break;
    case 5:
        // Approaches 48 in shrinking steps, 0, 13, 22 and so on; the added 1 makes it arrive.
        m_counter += (48 - m_counter) / 4 + 1;
        if (m_counter >= 48) {
            m_counter = 48;
            m_phase = 6;
        }
        break;
    case 6:
        // The swap happens at the darkest point, where counter 48 gives a black overlay of alpha
        // 240, so the change hardly shows.
        pickNext(set);
        m_counter = 48;
        m_phase = 7;
        break;
    default:  // 7
        m_counter -= m_counter / 4 + 1;
        if (m_counter <= 0) {
            enterRest(nowMs);
        }
        break;
    }
    return true;
}

// The picture at 96 x 96 with a soft glow of itself drawn slightly larger,
// darkened a little and outlined; to its right the lowest 76 rows of that
// picture mirrored, fading out downwards, which the rest look draws below
// the picture as its reflection.
void CoverAnimation::buildCache(const CImage32& picture) {
    // On failure the cache is left empty, which makes hasPicture false and drawRest paint nothing.
    if (picture.empty() || !m_cache.CreateImage(kCacheWidth, kSize, true)) {
        m_cache.Destroy();
        return;
    }
    m_cache.Fill(0);
    const CImage32 face = stretched(picture, kSize, kSize);
    m_cache.SetClip(0, 0, kSize, kSize);
    m_cache.Blit(face, 0, 0, true);
    m_cache.BlitFade(stretched(picture, kSize + 4, kSize + 4), -2, -2, 64);
    m_cache.BlitFade(stretched(picture, kSize + 2, kSize + 2), -1, -1, 128);
    m_cache.SetPen(kDarkFill);
    m_cache.FillRect(0, 0, kSize, kSize);
    m_cache.SetPen(kOutline);
    m_cache.DrawRect(0, 0, kSize, kSize);
    m_cache.SetAlpha(0xFF);
    // The second copy goes to (96, -20); mirrored, its visible 76 rows start
    // with the picture's bottom row, so they reflect it.
    CImage32 left;
    m_cache.CopyClipTo(left);
    m_cache.SetClip(kSize, 0, kSize, kReflectionRows);
    // The offset is 76 - 96 = -20, so rows 20 to 95 of the picture land on rows 0 to 75.
    m_cache.Blit(left, kSize, kReflectionRows - kSize, true);
    m_cache.resetClip();
    // Swapping 38 row pairs flips the copy in place; only the right half of each row is touched.
    for (int r = 0; r < kReflectionRows / 2; ++r) {
        std::uint32_t* a = m_cache.Row(r) + kSize;
        std::uint32_t* b = m_cache.Row(kReflectionRows - 1 - r) + kSize;
        std::swap_ranges(a, a + kSize, b);
    }
    for (int r = 0; r < kReflectionRows; ++r) {
        // Alpha falls from 96 in row 0 through 48 in row 38 to 1 in row 75.
        const auto alpha = static_cast<std::uint32_t>(kReflectionAlpha * (kReflectionRows - r) / kReflectionRows);
        std::uint32_t* row = m_cache.Row(r) + kSize;
        for (int x = 0; x < kSize; ++x) {
            row[x] = (row[x] & 0x00FFFFFF) | (alpha << 24);
        }
    }
}

void CoverAnimation::drawRest(CImage32& canvas, int ax, int ay, int reflectionOpacity) {
    if (m_cache.empty()) {
        return;
    }
    // Here the clip picks the source half of the cache: the left for the picture, the right for
    // the reflection.
    m_cache.SetClip(0, 0, kSize, kSize);
    canvas.Blit(m_cache, ax + kRestX, ay + kRestY, false);
    m_cache.SetClip(kSize, 0, kSize, kReflectionRows);
    canvas.BlitFade(m_cache, ax + kRestX, ay + kReflectionY, reflectionOpacity);
    m_cache.resetClip();
}

void CoverAnimation::darken(CImage32& canvas, int ax, int ay) {
    // Counter 13 gives alpha 65 and 48 gives 240; zero skips the fill altogether.
    const auto alpha = static_cast<std::uint32_t>(std::clamp(m_counter * 5, 0, 255));
    if (alpha == 0) {
        return;
    }
    canvas.SetPen(alpha << 24);
    canvas.FillRect(ax + kRestX, ay + kRestY, kSize, kSize);
    canvas.FillRect(ax + kRestX, ay + kReflectionY, kSize, kReflectionRows);
}

void CoverAnimation::draw(CImage32& canvas, int ax, int ay) {
    // The phases below and darken change the canvas pen, so it is put back at the end for the
    // caller.
    const std::uint32_t pen = canvas.penColor;
    const int x = ax + m_rect.x;
    const int y = ay + m_rect.y;
    switch (m_drawn) {
    case 0:
        drawRest(canvas, ax, ay, 255);
        break;
    case 1:
        if (!m_incoming.empty()) {
            canvas.SetPen(0xFF000000);
            canvas.FillRect(x, y, m_rect.w, m_rect.h);
            // The strength grows from 16 after the first step to 255, over the black square just
            // filled.
            canvas.BlitTint(m_incoming, x, y, 255 - m_counter);
        }
        break;
    case 2:
        canvas.Blit(m_incoming, x, y, true);
        break;
    case 3:
        canvas.StretchBlit(m_picture, x, y, m_rect.w, m_rect.h);
        canvas.SetPen(kDarkFill);
        canvas.FillRect(x, y, m_rect.w, m_rect.h);
        canvas.SetPen(kOutline);
        canvas.DrawRect(x, y, m_rect.w, m_rect.h);
        break;
    case 4:
        drawRest(canvas, ax, ay, 255 - m_counter);
        break;
    default:  // 5, 6, 7
        drawRest(canvas, ax, ay, 255);
        darken(canvas, ax, ay);
        break;
    }
    canvas.SetPen(pen);
}
