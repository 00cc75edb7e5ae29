#pragma once

#include "toolkit/image.h"

class CSlider;
class PlayerController;
struct Theme;

// What the main window and the mini bar draw alike: the strip's face and the
// seek slider that follows the controller.

// The face of a transport strip: the window colour with the glossy upper
// half and the darker lower half, a black outline and a light top row.
void drawStripFace(CImage32& canvas, const Theme& theme);

// Brings a seek slider (0.2-s units) to the controller's position: enabled
// while media is open, left alone while the user drags its thumb.
void syncSeekSlider(CSlider& slider, const PlayerController& controller);
