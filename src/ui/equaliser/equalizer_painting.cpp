// The equaliser window's face: a clean background drawn once per colour
// (panel, title, scale and labels, the meter's box), and over it the parts
// that change: the power and reset buttons, the meter, the overload lamp
// and the value display. Each changing part can be drawn alone over the
// background and shown by its rectangle only, so a meter tick touches 8 x 64
// pixels.

#include <algorithm>

#include "core/i18n.h"
#include "toolkit/artwork_layout.h"
#include "toolkit/text.h"
#include "toolkit/theme.h"
#include "ui/equaliser/equalizer_window.h"

namespace L = equaliser_layout;

namespace {

constexpr int kSmallCell = artwork_layout::kSmallDigitWidth;

int cellOf(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    switch (c) {
    case '+':
        return artwork_layout::kSmallPlus;
    case '-':
        return artwork_layout::kSmallMinus;
    case '.':
        return artwork_layout::kSmallPoint;
    case 'k':
        return artwork_layout::kSmallK;
    default:
        return -1;
    }
}

}  // namespace

void EqualizerWindow::restoreBackground(int rx, int ry, int rw, int rh) {
    ensureBackground();
    if (canvas.empty() || m_background.empty()) {
        return;
    }
    canvas.SetClip(rx, ry, rw, rh);
    canvas.Blit(m_background, 0, 0, true);
    canvas.resetClip();
}

void EqualizerWindow::refresh(const ui::Rect& r, void (EqualizerWindow::*draw)()) {
    if (!Exists() || !IsVisible() || canvas.empty()) {
        return;
    }
    restoreBackground(r.x, r.y, r.w, r.h);
    canvas.SetClip(r.x, r.y, r.w, r.h);
    (this->*draw)();
    canvas.resetClip();
    PresentRect(r.x, r.y, r.w, r.h);
}

void EqualizerWindow::drawSmallText(const std::string& digits, int px, int py, int opacity) {
    if (m_smallDigits.empty()) {
        return;
    }
    for (const char c : digits) {
        const int cell = cellOf(c);
        if (cell >= 0) {
            m_smallDigits.SetClip(cell * kSmallCell, 0, kSmallCell, m_smallDigits.height);
            canvas.BlitFade(m_smallDigits, px, py, opacity);
        }
        px += smallTextWidth(std::string(1, c));
    }
    m_smallDigits.resetClip();
}

void EqualizerWindow::ensureBackground() {
    if (canvas.empty()) {
        return;
    }
    const Theme& t = *theme;
    if (!m_background.empty() && m_background.width == width && m_background.height == height &&
        m_backgroundColours[0] == t.windowColor && m_backgroundColours[1] == t.backLightColor) {
        return;
    }
    // Drawn in the canvas with the frame's own look, then kept.
    canvas.resetClip();
    CFrameWindow::PaintBackground();
    const std::uint32_t label = t.windowColor + 0x808080;
    if (t.mainFont != nullptr) {
        canvas.SetPen(label);
        DrawText(canvas, *t.mainFont, ElideText(*t.mainFont, tr("Equaliser"), width - 80), 0, 1, width, 18, kDtCaption);
    }
    if (!m_labelEq.empty()) {
        canvas.BlitFade(m_labelEq, 8, 7, 160);
    }
    // The meter's well: it stands against the frame, so it is drawn inside
    // its own rectangle rather than as an inset box around it.
    canvas.SetPen(0x90000000);
    canvas.FillRect(L::kMeter.x + 1, L::kMeter.y - 1, L::kMeter.w, L::kMeter.h + 2);
    canvas.GradientFill(L::kMeter.x + 2, L::kMeter.y, L::kMeter.w - 2, L::kMeter.h, t.backLightColor + 0x20000000,
                        t.backLightColor + 0x40000000, true);
    canvas.SetPen(0x30FFFFFF);
    canvas.DrawVLine(L::kMeter.x + L::kMeter.w, L::kMeter.y - 1, L::kMeter.y + L::kMeter.h);
    // The scale between the preamplifier and the bands, and the labels
    // under the sliders.
    drawSmallText("+12", 37, L::kSliderY + 2, 150);
    drawSmallText("0", 44, L::kSliderY + 28, 150);
    drawSmallText("-12", 38, L::kSliderY + 54, 150);
    canvas.SetPen(0x18FFFFFF);
    canvas.DrawHLine(L::kBandX - 2, L::kBandX + 10 * L::kBandPitch - 3, L::kSliderY + 30);
    if (!m_labelPreamp.empty()) {
        canvas.BlitFade(m_labelPreamp, L::kPreampX + L::kSliderWidth / 2 - m_labelPreamp.width / 2,
                        L::kSliderY + L::kSliderLength + 4, 150);
    }
    for (int i = 1; i < EqualizerLogic::kSliders; ++i) {
        const std::string name = equalizerSliderLabel(i);
        drawSmallText(name, L::sliderX(i) + L::kSliderWidth / 2 - smallTextWidth(name) / 2,
                      L::kSliderY + L::kSliderLength + 5, 150);
    }
    // The bottom row: a divider over the controls.
    canvas.SetPen(0x10FFFFFF);
    canvas.DrawHLine(4, width - 5, L::kPower.y - 5);
    canvas.SetPen(0x20000000);
    canvas.DrawHLine(4, width - 5, L::kPower.y - 6);
    if (!m_labelReset.empty()) {
        canvas.BlitFade(m_labelReset, L::kReset.x + 12, L::kReset.y + 1, 144);
    }
    if (m_background.CreateImage(width, height, false)) {
        m_background.Blit(canvas, 0, 0, true);
    }
    m_backgroundColours[0] = t.windowColor;
    m_backgroundColours[1] = t.backLightColor;
}

void EqualizerWindow::PaintBackground() {
    ensureBackground();
    if (canvas.empty() || m_background.empty()) {
        return;
    }
    canvas.Blit(m_background, 0, 0, true);
    drawButtons();
    drawMeter();
    drawOverload();
    drawValueDisplay();
}

// A 9 x 9 square button: the power lamp lights in the click colour while
// the equaliser is on; hover lightens, a press darkens.
void EqualizerWindow::drawButtons() {
    const Theme& t = *theme;
    const ui::Rect buttons[2] = {L::kPower, L::kReset};
    for (int b = 0; b < 2; ++b) {
        const ui::Rect& r = buttons[b];
        const int id = b + 1;
        std::uint32_t face = t.windowColor + 0x303030;
        if (m_pressed == id) {
            face = t.windowColor + 0x181818;
        } else if (m_hover == id) {
            face = t.windowColor + 0x505050;
        }
        canvas.SetPen(face);
        canvas.FillRect(r.x, r.y, r.w, r.h);
        canvas.GradientFill(r.x, r.y, r.w, r.h / 2, t.glossColor + 0x40000000, t.glossColor + 0x08000000, true);
        canvas.SetPen(0xC0000000);
        canvas.DrawRect(r.x, r.y, r.w, r.h);
        if (id == 1) {
            canvas.SetPen(m_logic.power ? (t.highLightColor | 0xFF000000) : (t.windowColor + 0x202020));
            canvas.FillRect(r.x + 2, r.y + 2, r.w - 4, r.h - 4);
            if (m_logic.power) {
                canvas.SetPen(0x60FFFFFF);
                canvas.SetPixel(r.x + 3, r.y + 3);
            }
        }
    }
    const CImage32& state = m_logic.power ? m_labelOn : m_labelOff;
    if (!state.empty()) {
        canvas.BlitFade(state, L::kPower.x + 12, L::kPower.y + 1, m_logic.power ? 220 : 144);
    }
}

// The level from the bottom, every other row lit in the back-light colour
// (brighter towards the top); grey while the equaliser is off.
void EqualizerWindow::drawMeter() {
    const Theme& t = *theme;
    const ui::Rect& m = L::kMeter;
    const std::uint32_t colour = m_logic.power ? (t.backLightColor & 0x00FFFFFF) : 0x00808080;
    for (int row = 0; row < m.h; row += 2) {
        const int fromBottom = m.h - 1 - row;
        const bool lit = fromBottom < m_logic.level;
        const std::uint32_t alpha = lit ? 0x70u + static_cast<std::uint32_t>(fromBottom) * 2 : 0x14u;
        canvas.SetPen(colour | (std::min(alpha, 0xFFu) << 24));
        canvas.DrawHLine(m.x + 2, m.x + m.w - 1, m.y + row);
    }
}

// The lamp glows by the peak counter and fades with it.
void EqualizerWindow::drawOverload() {
    const Theme& t = *theme;
    const ui::Rect& r = L::kOverload;
    const int peak = m_logic.peak;
    const auto glow = static_cast<std::uint32_t>(peak * 255 / EqualizerLogic::kPeakMax);
    canvas.SetPen(0x30000000);
    canvas.FillRect(r.x + 2, r.y + 2, 5, 5);
    if (peak > 0) {
        canvas.SetPen((t.highLightColor & 0x00FFFFFF) | (glow << 24));
        canvas.FillRect(r.x + 2, r.y + 2, 5, 5);
    }
    canvas.SetPen(0x20FFFFFF);
    canvas.DrawRect(r.x + 1, r.y + 1, 7, 7);
    if (!m_labelOverload.empty()) {
        canvas.BlitFade(m_labelOverload, r.x + 11, r.y + 1, 48 + static_cast<int>(glow) * 3 / 4);
    }
}

// The hovered slider's label and gain, at the opacity of the two fades.
void EqualizerWindow::drawValueDisplay() {
    const int slider = m_logic.hovered;
    const int opacity = std::min(255, 2 * m_logic.displayFade + m_logic.changeFade);
    if (slider < 0 || opacity <= 0) {
        return;
    }
    const ui::Rect& r = L::kValueDisplay;
    if (slider == 0) {
        if (!m_labelPreamp.empty()) {
            canvas.BlitFade(m_labelPreamp, r.x + 2, r.y + 1, opacity);
        }
    } else {
        drawSmallText(equalizerSliderLabel(slider), r.x + 2, r.y + 2, opacity);
    }
    const std::string value = equalizerValueText(m_logic.positions[static_cast<std::size_t>(slider)]);
    drawSmallText(value, r.x + r.w - 2 - smallTextWidth(value), r.y + 2, opacity);
}
