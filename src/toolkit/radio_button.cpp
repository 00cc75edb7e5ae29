/*
 * Draws and drives a round option button with a caption. Messages go first to TrackClick; a
 * finished click checks the button and runs onChecked, and what it does not take is handled as
 * painting, enabling or base class work. Paint lays the background into the canvas and lets
 * DrawRadio put mark, dot and caption on top. A click leaves the neighbours alone; clearing them
 * is the work of CheckRadio.
 */
#include "toolkit/radio_button.h"

#include "toolkit/slider.h"
#include "toolkit/text.h"

namespace {

constexpr int kDotSize = 7;

// The mark's opacity and the caption's colour for a state.
int markOpacity(int state) {
    switch (state) {
    case 1:
        return 200;
    case 2:
        return 120;
    case 3:
        return 60;
    default:
        return 150;
    }
}

// The offset is added to the whole colour at once, so no byte may overflow into the next: a window
// colour of 0x202020 gives 0xB0B0B0 in state 0.
std::uint32_t captionColour(int state, std::uint32_t w) {
    switch (state) {
    case 1:
        return w + 0xB0B0B0;
    case 3:
        return w + 0x303030;
    default:
        return w + 0x909090;
    }
}

}  // namespace

bool CRadioButton::CreateRadio(CWindowBase* parentWindow) {
    if (!CreateChild(parentWindow)) {
        return false;
    }
    Show();
    return true;
}

void CRadioButton::SetChecked(bool value) {
    if (checked == value) {
        return;
    }
    checked = value;
    redraw();
}

void CheckRadio(const std::vector<CRadioButton*>& group, CRadioButton* chosen) {
    // Read before the loop, because SetChecked changes the flag. The callback waits until after
    // the loop and so sees the group already updated.
    const bool fresh = chosen != nullptr && !chosen->checked;
    for (CRadioButton* radio : group) {
        if (radio != nullptr) {
            radio->SetChecked(radio == chosen);
        }
    }
    if (fresh && chosen->onChecked) {
        chosen->onChecked();
    }
}

MessageResult CRadioButton::WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
    bool clicked = false;
    if (TrackClick(message, lparam, clicked)) {
        if (clicked && !checked) {
            // The flag is set before the callback, so a CheckRadio call made from there for this
            // button does not run onChecked a second time.
            SetChecked(true);
            if (onChecked) {
                onChecked();
            }
        }
        return 0;
    }
    switch (message) {
    case kMsgPaint:
        Paint();
        return 0;
    case kMsgEnable:
        if (wparam != 0) {
            EnableControl();
        } else {
            Disable();
        }
        redraw();
        return 0;
    default:
        return CWindowBase::WindowProc(message, wparam, lparam);
    }
}

// Over a copy of the parent's pixels, as a slider draws, so redrawing never
// adds to what was drawn before.
void CRadioButton::Paint() {
    if (!Exists() || width <= 0 || height <= 0) {
        return;
    }
    if (canvas.empty() || canvas.width != width || canvas.height != height) {
        ResizeCanvas();
        if (canvas.empty()) {
            return;
        }
    }
    canvas.resetClip();
    if (parent != nullptr && !parent->canvas.empty()) {
        // The control lies at (x, y) in its parent, so the negative offset brings the pixels
        // beneath it to the canvas origin.
        canvas.Blit(parent->canvas, -x, -y, true);
    } else {
        canvas.Fill(theme->windowColor);
    }
    DrawRadio(canvas, 0, 0);
    Present();
}

void CRadioButton::DrawRadio(CImage32& target, int bx, int by) {
    if (width <= 0 || height <= 0) {
        return;
    }
    if (m_ring.empty()) {
        BuildSliderRing(m_ring, kMarkSize);
        BuildSliderDisc(m_dot, kDotSize);
    }
    // The target may be another window's image, so its clip and pen are put back at the end.
    const ImageRect savedClip{target.clipLeft, target.clipTop, target.clipWidth(), target.clipHeight()};
    const std::uint32_t savedPen = target.penColor;
    target.SetClip(bx, by, width, height);
    const std::uint32_t w = theme->windowColor;
    const int markTop = by + (height - kMarkSize) / 2;
    if (!m_ring.empty()) {
        target.BlitFade(m_ring, bx, markTop, markOpacity(state));
    }
    if (checked && !m_dot.empty()) {
        // (13 - 7) / 2 = 3 pixels on each side centre the dot in the mark.
        const int inset = (kMarkSize - kDotSize) / 2;
        target.SetPen(state == 3 ? w + 0x404040 : theme->highLightColor);
        target.BlitTint(m_dot, bx + inset, markTop + inset, 0);
    }
    if (theme->mainFont != nullptr && !text.empty()) {
        const int textX = bx + kMarkSize + kCaptionGap;
        const int textW = width - kMarkSize - kCaptionGap;
        target.SetPen(captionColour(state, w));
        DrawText(target, *theme->mainFont, ElideText(*theme->mainFont, text, textW), textX, by, textW, height,
                 kDtSingleLine | kDtVCenter | kDtNoPrefix);
    }
    target.SetClip(savedClip);
    target.SetPen(savedPen);
}
