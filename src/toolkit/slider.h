#pragma once

#include <cstdint>

#include "toolkit/control.h"

// A slider, also the scroll bar of lists: a capsule track with a capsule
// thumb, drawn from an antialiased disc and ring, over its parent's pixels
// unless opaque. The value always lies within minimum..maximum, and the
// thumb within 0..L - thumb length, L being the track length (the width of
// a horizontal slider, the height of a vertical one). Values set without a
// window are kept and shown once it exists. User-interface thread only.
class CSlider : public CControl {
public:
    bool horizontal = true;
    bool opaque = false;  // false: the parent's canvas shows under the slider
    // A disabled slider normally hides its thumb; with this set it shows it
    // faintly, so a setting that cannot be changed now is still seen.
    bool thumbWhenDisabled = false;
    int thickness = 0;
    int maximum = 255;
    int minimum = 0;
    int value = 0;
    int dragOffset = 0;  // thumb position minus the pointer at the start of a drag
    int minThumbLength = 16;
    int thumbPos = 0;
    int thumbLength = 24;
    CImage32 trackDisc;
    CImage32 thumbRing;

    MessageResult WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override;
    virtual void OnSliderVisual() {}  // slot 1: state or thumb changed
    virtual void OnSliderValue() {}   // slot 2: value changed
    virtual void OnSliderCommit() {}  // slot 3: released or track clicked

    // length x thickness (horizontal) or thickness x length, as a shown child.
    bool CreateSlider(CWindowBase* parentWindow, int length, bool isHorizontal, int sliderThickness);
    void SetRange(int a, int b);
    void SetValue(int v, bool notify);
    void SetThumbPos(int p);
    void SetThumbLength(int n);
    // Scroll-bar use: the thumb shows the visible share of the total.
    void SetPageProportion(int total, int visible);

    int TrackLength() const { return horizontal ? width : height; }
    // Composes the canvas (building the disc and ring first when needed)
    // and presents it.
    void Paint() override;

private:
    void buildImages();
    void buildCapsule(const CImage32& source, int length, CImage32& capsule);
    void drawCapsule(const CImage32& capsule, int start, int mode, int amount);
    void onMouseMove(int along);
    void onLeftButtonDown(int along);
    void onLeftButtonUp();
    void onMouseLeave();
    int m_imageThickness = 0;
    CImage32 m_trackCapsule;
    CImage32 m_thumbCapsule;
};

// The disc and ring of a slider of this thickness, built at 8 times the size
// and halved three times (thickness x thickness, with alpha).
void BuildSliderDisc(CImage32& image, int thickness);
void BuildSliderRing(CImage32& image, int thickness);
