/*
 * Implements a slider that keeps a value and a thumb position in step, and builds the round images
 * it is drawn from. SetValue derives the thumb from the value; SetThumbPos, used by the mouse
 * handlers, derives the value from the thumb. The `state` field steers both input and look: 0
 * idle, 1 hovered, 2 dragged, 3 disabled. Paint keeps the round images and the capsules cut from
 * them between calls, and lays track, thumb and a sheen over the background.
 */
#include "toolkit/slider.h"

#include <algorithm>

namespace {

constexpr int kDrawFade = 0;
constexpr int kDrawTint = 1;

// Builds an image of 8 x thickness pixels a side from `colourAt(squared
// distance from the centre, r)` and halves it three times.
template <typename ColourAt>
void buildRound(CImage32& image, int thickness, ColourAt colourAt) {
    // The shape is drawn with a hard edge at eight times the size and then reduced: a thickness of
    // 13 goes from 104 through 52 and 26 to 13.
    const int n = 8 * thickness;
    if (thickness <= 0 || !image.CreateImage(n, n, true)) {
        image.Destroy();
        return;
    }
    const int r = n / 2;
    for (int row = 0; row < n; ++row) {
        std::uint32_t* pixels = image.Row(row);
        const long long d = row - r;
        for (int column = 0; column < n; ++column) {
            const long long c = column - r;
            pixels[column] = colourAt(c * c + d * d, r);
        }
    }
    for (int i = 0; i < 3; ++i) {
        image.Halve();
    }
}

}  // namespace

void BuildSliderDisc(CImage32& image, int thickness) {
    buildRound(image, thickness, [](long long distance, int r) {
        return distance < static_cast<long long>(r) * r ? 0xC0FFFFFFu : 0x00FFFFFFu;
    });
}

void BuildSliderRing(CImage32& image, int thickness) {
    // Measured at the eightfold size, so the rim ends up 1 pixel wide for thin sliders and just
    // under 2 for others.
    const int inset = thickness < 10 ? 8 : 15;
    buildRound(image, thickness, [inset](long long distance, int r) {
        const long long inner = static_cast<long long>(r - inset) * (r - inset);
        if (distance < inner) {
            return 0x40FFFFFFu;
        }
        return distance < static_cast<long long>(r) * r ? 0xC0FFFFFFu : 0x00FFFFFFu;
    });
}

bool CSlider::CreateSlider(CWindowBase* parentWindow, int length, bool isHorizontal, int sliderThickness) {
    horizontal = isHorizontal;
    thickness = sliderThickness;
    if (horizontal) {
        SetRect(x, y, length, thickness);
    } else {
        SetRect(x, y, thickness, length);
    }
    if (!CreateChild(parentWindow)) {
        return false;
    }
    ResizeCanvas();
    // Places the thumb on the new track without notifying, since creation is not a change of
    // value.
    SetValue(value, false);
    Show();
    return true;
}

void CSlider::SetRange(int a, int b) {
    // The bounds may come in either order. A value outside the new range is pulled in and reported
    // through OnSliderValue.
    maximum = std::max(a, b);
    minimum = std::min(a, b);
    SetValue(std::clamp(value, minimum, maximum), true);
}

void CSlider::SetValue(int v, bool notify) {
    v = std::clamp(v, minimum, maximum);
    if (v != value) {
        value = v;
        if (notify) {
            OnSliderValue();
        }
    }
    const int travel = TrackLength() - thumbLength;
    const long long span = static_cast<long long>(maximum) - minimum;
    // With a travel of 180 and a range of 0 to 100, value 25 puts the thumb at 45. An empty range
    // has no span to divide by and keeps the thumb at 0.
    long long position = span < 1 ? 0 : static_cast<long long>(travel) * (value - minimum) / span;
    // A track shorter than the thumb keeps the thumb at 0.
    position = std::max<long long>(0, std::min<long long>(position, travel));
    if (position != thumbPos) {
        thumbPos = static_cast<int>(position);
        redraw();
        if (notify) {
            OnSliderVisual();
        }
    }
}

void CSlider::SetThumbPos(int p) {
    const int travel = TrackLength() - thumbLength;
    p = std::max(0, std::min(p, travel));
    const long long span = static_cast<long long>(maximum) - minimum;
    long long v = travel < 1 ? minimum : minimum + span * p / travel;
    v = std::clamp<long long>(v, minimum, maximum);
    const bool moved = p != thumbPos;
    const bool changed = v != value;
    // The thumb stays where it was put and is not recomputed from the rounded value, so it follows
    // the pointer smoothly. With a travel of 180 and a range of 0 to 10, position 100 gives value
    // 5, though SetValue(5) would place it at 90. Both fields are stored before the callbacks,
    // which therefore see a matching pair.
    thumbPos = p;
    value = static_cast<int>(v);
    if (moved) {
        redraw();
        OnSliderVisual();
    }
    if (changed) {
        OnSliderValue();
    }
}

void CSlider::SetThumbLength(int n) {
    // The track length is applied last, so it wins over the minimum when the track is very short.
    thumbLength = std::min(TrackLength(), std::max(n, minThumbLength));
    // The travel changed: the thumb goes where the value puts it.
    SetValue(value, false);
}

void CSlider::SetPageProportion(int total, int visible) {
    if (total != 0) {
        // Showing 50 of 200 on a track of 300 gives 50 * 300 / 200 - 1 = 74. The product is formed
        // in 64 bits before dividing.
        SetThumbLength(static_cast<int>(static_cast<long long>(visible) * TrackLength() / total - 1));
    }
}

MessageResult CSlider::WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
    switch (message) {
    case kMsgSize: {
        const MessageResult result = CWindowBase::WindowProc(message, wparam, lparam);
        // The travel depends on the track's length, so after the base class has handled the new
        // size the thumb is placed again from the unchanged value.
        SetValue(value, true);
        return result;
    }
    case kMsgPaint:
    case kMsgEnable:
        handlePaintAndEnable(message, wparam);
        return 0;
    case kMsgMouseMove:
        onMouseMove(horizontal ? PointX(lparam) : PointY(lparam));
        return 0;
    case kMsgLButtonDown:
    case kMsgLButtonDblClk:
        onLeftButtonDown(horizontal ? PointX(lparam) : PointY(lparam));
        return 0;
    case kMsgLButtonUp:
        onLeftButtonUp();
        return 0;
    case kMsgMouseLeave:
        onMouseLeave();
        return 0;
    default:
        return CWindowBase::WindowProc(message, wparam, lparam);
    }
}

// `along` is the pointer's coordinate along the track relative to the
// slider's start, the difference of the two screen coordinates.
void CSlider::onMouseMove(int along) {
    if (state == 0) {
        state = 1;
        redraw();
        OnSliderVisual();
        // Leaving has to be requested here, because the leave message is what takes state 1 back
        // to 0.
        TrackMouseLeave();
    } else if (state == 2) {
        SetThumbPos(dragOffset + along);
    }
}

void CSlider::onLeftButtonDown(int along) {
    if (state == 3) {
        return;
    }
    if (along < thumbPos || along >= thumbPos + thumbLength) {
        // A press beside the thumb centres it on the pointer: at 100 with a thumb of 20 it goes to
        // 90. This commits at once and starts no drag, so the state and the capture stay
        // untouched.
        SetThumbPos(along - thumbLength / 2);
        OnSliderVisual();
        OnSliderCommit();
        return;
    }
    SetCapture();
    state = 2;
    redraw();
    OnSliderVisual();
    // Keeps the grabbed spot under the pointer: a thumb at 40 pressed at 46 stores -6, and moving
    // to 60 puts it at 54.
    dragOffset = thumbPos - along;
}

void CSlider::onLeftButtonUp() {
    if (state == 3) {
        return;
    }
    ReleaseCapture();
    // Only a drag commits on release; a press beside the thumb has done so already.
    if (state == 2) {
        state = 0;
        redraw();
        OnSliderVisual();
        OnSliderCommit();
    }
}

void CSlider::onMouseLeave() {
    // A drag goes on when the pointer leaves; state 2 ends with the button's release.
    if (state == 1) {
        state = 0;
        redraw();
        OnSliderVisual();
    }
}

void CSlider::buildImages() {
    BuildSliderDisc(trackDisc, thickness);
    BuildSliderRing(thumbRing, thickness);
    m_imageThickness = thickness;
}

// A capsule of `length` pixels along the track, cut from the round image
// one column (row, when vertical) at a time: the image's first half at the
// start, its middle repeated, its first half mirrored at the end. The
// capsules are kept between paints and rebuilt when a length changes, so a
// paint draws each with one blit.
void CSlider::buildCapsule(const CImage32& source, int length, CImage32& capsule) {
    const int t = thickness;
    if (length <= 0 || source.empty() || !capsule.CreateImage(horizontal ? length : t, horizontal ? t : length, true)) {
        capsule.Destroy();
        return;
    }
    const int half = t / 2;
    for (int i = 0; i < length; ++i) {
        // With thickness 6 and length 10 the source columns run 0 1 2, 3 3 3 3, 2 1 0.
        int column = half;
        if (i < half) {
            column = i;
        } else if (i >= length - half) {
            column = length - i - 1;
        }
        for (int k = 0; k < t; ++k) {
            if (horizontal) {
                capsule.Row(k)[i] = source.Row(k)[column];
            } else {
                capsule.Row(i)[k] = source.Row(column)[k];
            }
        }
    }
}

void CSlider::drawCapsule(const CImage32& capsule, int start, int mode, int amount) {
    if (capsule.empty()) {
        return;
    }
    const int px = horizontal ? start : 0;
    const int py = horizontal ? 0 : start;
    if (mode == kDrawTint) {
        canvas.BlitTint(capsule, px, py, amount);
    } else {
        canvas.BlitFade(capsule, px, py, amount);
    }
}

void CSlider::Paint() {
    if (width <= 0 || height <= 0) {
        return;
    }
    if (canvas.empty() || canvas.width != width || canvas.height != height) {
        ResizeCanvas();
        if (canvas.empty()) {
            return;
        }
    }
    // The capsule checks below compare only lengths, so a new thickness has to discard both
    // capsules here.
    if (trackDisc.empty() || m_imageThickness != thickness) {
        buildImages();
        m_trackCapsule.Destroy();
        m_thumbCapsule.Destroy();
    }
    const int length = TrackLength();
    const int along = horizontal ? 0 : 1;
    if (m_trackCapsule.empty() || (along == 0 ? m_trackCapsule.width : m_trackCapsule.height) != length) {
        buildCapsule(trackDisc, length, m_trackCapsule);
    }
    if (m_thumbCapsule.empty() || (along == 0 ? m_thumbCapsule.width : m_thumbCapsule.height) != thumbLength) {
        buildCapsule(thumbRing, thumbLength, m_thumbCapsule);
    }
    canvas.resetClip();
    if (opaque || parent == nullptr || parent->canvas.empty()) {
        canvas.Fill(theme->windowColor);
    } else {
        canvas.Blit(parent->canvas, -x, -y, true);
    }
    const int trackOpacity = state == 3 ? 16 : (state == 0 ? 64 : 80);
    drawCapsule(m_trackCapsule, 0, kDrawFade, trackOpacity);
    if ((state != 3 || thumbWhenDisabled) && !m_thumbCapsule.empty()) {
        if (state == 3) {
            drawCapsule(m_thumbCapsule, thumbPos, kDrawFade, 32);
        } else if (state == 2) {
            // The pen supplies the tint's colour and must be set before the blit.
            canvas.SetPen(theme->highLightColor);
            drawCapsule(m_thumbCapsule, thumbPos, kDrawTint, 32);
        } else {
            drawCapsule(m_thumbCapsule, thumbPos, kDrawFade, state == 1 ? 128 : 64);
        }
        const int firstHalf = thumbLength / 2;
        if (horizontal) {
            canvas.GradientFill(thumbPos, 0, firstHalf, thickness, 0x00FFFFFF, 0x28FFFFFF, false);
            // The second half takes the remainder, so an odd length leaves no gap: 21 splits into
            // 10 and 11. The white brightens towards the middle and fades again.
            canvas.GradientFill(thumbPos + firstHalf, 0, thumbLength - firstHalf, thickness, 0x28FFFFFF, 0x00FFFFFF,
                                false);
        } else {
            canvas.GradientFill(0, thumbPos, thickness, firstHalf, 0x00FFFFFF, 0x28FFFFFF, true);
            canvas.GradientFill(0, thumbPos + firstHalf, thickness, thumbLength - firstHalf, 0x28FFFFFF, 0x00FFFFFF,
                                true);
        }
    }
    Present();
}
