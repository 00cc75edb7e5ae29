/*
 * Paints the shared strip background in layers, the opaque base first and the translucent
 * gradients and lines over it, and copies the controller's state into a seek slider.
 */
#include "ui/transport_strip.h"

#include <algorithm>

#include "player/player_controller.h"
#include "toolkit/slider.h"
#include "toolkit/theme.h"

void drawStripFace(CImage32& canvas, const Theme& theme) {
    const int w = canvas.width;
    const int h = canvas.height;
    canvas.resetClip();
    canvas.Fill(theme.windowColor | 0xFF000000);
    canvas.GradientFill(0, 0, w, h / 2, 0x38FFFFFF, 0x0CFFFFFF, true);
    // Taking h - h / 2 leaves no gap at odd heights: 25 rows split into 12 and 13.
    canvas.GradientFill(0, h / 2, w, h - h / 2, 0x00000000, 0x48000000, true);
    canvas.SetPen(0xFF000000);
    canvas.DrawRect(0, 0, w, h);
    canvas.SetPen(0x50FFFFFF);
    canvas.DrawHLine(1, w - 2, 1);
    canvas.SetPen(0x28FFFFFF);
    canvas.DrawVLine(1, 2, h - 2);
    canvas.DrawVLine(w - 2, 2, h - 2);
}

void syncSeekSlider(CSlider& slider, const PlayerController& controller) {
    if (!slider.Exists()) {
        return;
    }
    if (controller.sliderEnabled()) {
        slider.EnableControl();
    } else {
        slider.Disable();
    }
    if (slider.state == 2) {
        return;  // the user drags the thumb
    }
    // At least 1, so the range is not empty when the controller reports 0. The range is set before
    // the position, which belongs to the new maximum.
    const int maximum = std::max(1, controller.sliderMaximum());
    if (slider.maximum != maximum || slider.minimum != 0) {
        slider.SetRange(0, maximum);
    }
    slider.SetValue(controller.sliderPosition(), false);
}
