/*
 * Runs the small volume window that slides open beside the main window, stays while it is in use
 * and narrows away again. One signed counter drives the slide: volumePopUpTick moves it towards
 * zero, and width and opacity are derived from it. Input from the mute button, the slider and the
 * wheel goes to the controller first, and the face is then redrawn from the controller's values.
 * compose draws that face in one pass and records the volume and mute state it showed, which lets
 * the tick notice changes made elsewhere. The free functions at the end forward to the one
 * installed instance.
 */
#include "ui/popups/volume_popup.h"

#include <algorithm>
#include <string>
#include <utility>

#include "player/player_controller.h"
#include "toolkit/artwork_layout.h"
#include "toolkit/builtin_images.h"
#include "toolkit/theme.h"

namespace {

VolumePopUp* g_popUp = nullptr;

// The right and bottom edges are outside: the button at x 8 with width 15 covers columns 8 to 22.
bool contains(const ui::Rect& r, int px, int py) {
    return px >= r.x && px < r.x + r.w && py >= r.y && py < r.y + r.h;
}

}  // namespace

namespace volume_popup {

// A quarter of the rest plus one goes at each tick, so the slide starts fast and slows: 150, 112,
// 83, 62, 46 and so on to 0 after 14 ticks. The extra one keeps it moving below 4, and from a
// positive counter the result is never negative, which would mean closing.
int openingStep(int counter) {
    return counter - (counter >> 2) - 1;
}

// The counter is negated before the shift so that a non-negative number is shifted: -150 gives
// -150 + 18 + 1 = -131. From -7 on it climbs by one a tick and reaches 0 exactly.
int closingStep(int counter) {
    return counter + ((-counter) >> 3) + 1;
}

// Both formulas agree where closing begins because the two widths differ by kSlide: counter 46
// gives 212 - 46 = 166, and after subtracting 150, -104 gives 62 + 104 = 166.
int widthFor(int counter) {
    return counter < 0 ? kOpenWidth - counter : kFullWidth - counter;
}

// Starts at 210 for counter -150 and falls to 61 at -1, so the window is still faintly visible
// just before it is destroyed.
int closingOpacity(int counter) {
    return std::min(255, 60 - counter);
}

// Integer division makes the image grow in steps: 7 columns at volume 0, 11 at 50 and 15 at 100,
// the full width of kButtonRect.
int speakerColumns(int volume) {
    return volume / 12 + 7;
}

}  // namespace volume_popup

MessageResult CVolumeSlider::WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
    // The pop-up's own paint draws the slider; the tree's second call to
    // the children would only draw it again without the overlay.
    if (message == kMsgPaint) {
        return 0;
    }
    // The wheel works over the whole pop-up, the slider included.
    if (message == kMsgMouseWheel) {
        return m_popUp.WindowProc(message, wparam, lparam);
    }
    return CSlider::WindowProc(message, wparam, lparam);
}

void CVolumeSlider::OnSliderValue() {
    m_popUp.sliderChanged(value);
}

// While compose runs, the slider draws itself; asking for a repaint there would request the face
// that is already being drawn.
void CVolumeSlider::Paint() {
    if (m_popUp.m_composing) {
        CSlider::Paint();
    } else if (!m_popUp.m_placing) {
        m_popUp.Repaint();
    }
}

VolumePopUp::VolumePopUp(PlayerController& controller, CWindowBase& mainWindow, std::function<void()> repaintMain,
                         std::function<void()> volumeHighlight)
    : m_controller(controller),
      m_main(mainWindow),
      m_repaintMain(std::move(repaintMain)),
      m_volumeHighlight(std::move(volumeHighlight)),
      m_pointer([] { return GetCursorPosition(); }) {
    text = "Speaker Window";
    windowTitle = text;
    cutPieces();
}

VolumePopUp::~VolumePopUp() {
    DestroyPlatformWindow();
    // Another pop-up may have been installed since; its pointer must survive this destructor.
    if (g_popUp == this) {
        g_popUp = nullptr;
    }
}

void VolumePopUp::cutPieces() {
    // The sheet is freed after start-up; pieces cut once are kept.
    if (m_speaker.empty()) {
        m_speaker = cutPiece(gearImage, artwork_layout::kVolume);
        m_speakerMuted = cutPiece(gearImage, artwork_layout::kVolumeMuted);
        m_digits = cutPiece(gearImage, artwork_layout::kTimeDigits);
    }
}

void VolumePopUp::openVolumePopUp() {
    if (Exists()) {
        return;
    }
    cutPieces();
    // The object outlives its window, so state left from the previous showing is reset before a
    // new one is created.
    slideCounter = volume_popup::kSlide;
    idleCounter = 0;
    buttonHover = false;
    buttonPressed = false;
    opacity = 255;
    m_hovered = false;
    m_anchorX = m_main.x + m_main.width - 55;
    const int w = volume_popup::widthFor(slideCounter);
    const ui::Rect screen = GetScreenRect();
    const int px = screen.w > 0 ? std::min(m_anchorX, screen.x + screen.w - w) : m_anchorX;
    SetRect(px, m_main.y + 45, w, volume_popup::kHeight);
    if (!CreatePopup(nullptr, &m_main)) {
        return;
    }
    ResizeCanvas();
    slider.SetRange(0, 100);
    slider.SetValue(m_controller.volume, false);
    slider.SetRect(kSliderX, kSliderY, w - 60, kSliderThickness);
    slider.CreateSlider(this, w - 60, true, kSliderThickness);
    Show();
    Activate();
    Repaint();
}

void VolumePopUp::volumePopUpTick() {
    if (!Exists()) {
        return;
    }
    if (slideCounter > 0) {
        // Called for its effect on the slider; the result is not needed because this branch
        // repaints anyway.
        showsStaleVolume();
        slideCounter = volume_popup::openingStep(slideCounter);
        placeForWidth(volume_popup::widthFor(slideCounter));
        Repaint();
    } else if (slideCounter < 0) {
        slideCounter = volume_popup::closingStep(slideCounter);
        if (slideCounter >= 0) {
            slideCounter = 0;
            DestroyPlatformWindow();
            return;
        }
        opacity = volume_popup::closingOpacity(slideCounter);
        placeForWidth(volume_popup::widthFor(slideCounter));
        Repaint();
    } else if (placeForWidth(width) || showsStaleVolume()) {
        Repaint();
    }
    // A held tick only pauses the idle count. Opening the pop-up and moving the mouse over it set
    // it back to zero.
    const bool held = pointerInside() || buttonHover || buttonPressed || slider.state == 1 || slider.state == 2;
    if (!held) {
        ++idleCounter;
        // The 28th tick without a hold starts the closing; a pop-up already closing is left alone.
        if (idleCounter > volume_popup::kIdleLimit && slideCounter >= 0) {
            // Closing starts first, so the activation moving to the main
            // window finds the pop-up already closing.
            startClosing();
            m_main.Activate();
        }
    }
}

void VolumePopUp::startClosing() {
    if (!Exists() || slideCounter < 0) {
        return;
    }
    // compose applies the opacity only to a layered surface, so this must precede the repaint for
    // the fade to show.
    SetLayered(true);
    // From the current width: a pop-up still widening narrows from where it is.
    slideCounter -= volume_popup::kSlide;
    opacity = volume_popup::closingOpacity(slideCounter);
    Repaint();
}

bool VolumePopUp::placeForWidth(int w) {
    // The pop-up stays beside the main window while that moves (a drag
    // takes it along as one of the group).
    m_anchorX = m_main.x + m_main.width - 55;
    const int py = m_main.y + 45;
    const ui::Rect screen = GetScreenRect();
    const int px = screen.w > 0 ? std::min(m_anchorX, screen.x + screen.w - w) : m_anchorX;
    if (px == x && py == y && w == width) {
        return false;
    }
    // Keeps a repaint caused by the slider's new size from drawing a half-placed window.
    m_placing = true;
    SetRect(px, py, w, volume_popup::kHeight);
    slider.SetSize(std::max(1, w - 60), kSliderThickness);
    m_placing = false;
    return true;
}

// The volume may change elsewhere while the pop-up is open (the main
// window's wheel, the keyboard); the slider follows unless it is dragged.
bool VolumePopUp::showsStaleVolume() {
    if (slider.state != 2 && slider.value != m_controller.volume) {
        slider.SetValue(m_controller.volume, false);
    }
    return m_shownVolume != m_controller.volume || m_shownMute != m_controller.mute;
}

bool VolumePopUp::pointerInside() const {
    if (m_hovered) {
        return true;
    }
    if (!m_pointer) {
        return false;
    }
    // No move message need arrive when the window slides under a resting pointer, so the position
    // is polled as well.
    const ui::Point p = m_pointer();
    return contains({x, y, width, height}, p.x, p.y);
}

void VolumePopUp::sliderChanged(int value) {
    // While the track is shorter than the thumb the slider cannot tell a
    // position from its value (every position reads as 0); the volume keeps.
    if (slider.TrackLength() <= slider.thumbLength) {
        slider.SetValue(m_controller.volume, false);
        return;
    }
    // The controller is set before any repaint, because compose reads the volume from there.
    m_controller.setVolume(value);
    if (m_volumeHighlight) {
        m_volumeHighlight();
    }
    if (m_repaintMain) {
        m_repaintMain();
    }
    Repaint();
}

MessageResult VolumePopUp::WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
    switch (message) {
    case kMsgPaint:
        compose();
        return 0;
    case kMsgActivate:
        if (wparam == 0) {
            startClosing();
        }
        return 0;
    case kMsgMouseMove:
        onMouseMove(PointX(lparam), PointY(lparam));
        return 0;
    case kMsgMouseLeave:
        m_hovered = false;
        if (buttonHover) {
            buttonHover = false;
            Repaint();
        }
        return 0;
    case kMsgLButtonDown:
    // On Windows a double click replaces the second press, so it must count as one for two quick
    // clicks to toggle mute twice.
    case kMsgLButtonDblClk:
        onButton(true, PointX(lparam), PointY(lparam));
        return 0;
    case kMsgLButtonUp:
        onButton(false, PointX(lparam), PointY(lparam));
        return 0;
    case kMsgMouseWheel: {
        // The high word is signed: 0xFF88 becomes -120, one notch down. Turns smaller than 120
        // give zero notches and are dropped, not added up.
        const int delta = static_cast<std::int16_t>((wparam >> 16) & 0xFFFF);
        const int notches = delta / 120;
        if (notches != 0) {
            m_controller.volumeStep(notches);
            slider.SetValue(m_controller.volume, false);
            if (m_repaintMain) {
                m_repaintMain();
            }
            Repaint();
        }
        return 0;
    }
    default:
        return CWindowBase::WindowProc(message, wparam, lparam);
    }
}

void VolumePopUp::onMouseMove(int mx, int my) {
    idleCounter = 0;
    if (!m_hovered) {
        m_hovered = true;
        TrackMouseLeave();
    }
    const bool over = contains(kButtonRect, mx, my);
    if (over != buttonHover) {
        buttonHover = over;
        Repaint();
    }
}

void VolumePopUp::onButton(bool down, int mx, int my) {
    const bool over = contains(kButtonRect, mx, my);
    if (down) {
        if (over) {
            buttonPressed = true;
            // With the mouse captured, the release arrives here even outside the window, so
            // buttonPressed cannot stay set. Only a release over the button toggles mute.
            SetCapture();
            Repaint();
        }
        return;
    }
    if (!buttonPressed) {
        return;
    }
    buttonPressed = false;
    ReleaseCapture();
    buttonHover = over;
    if (over) {
        m_controller.toggleMute();
        if (m_repaintMain) {
            m_repaintMain();
        }
    }
    Repaint();
}

void VolumePopUp::drawNumber(int value, int right, int top) {
    if (m_digits.empty()) {
        return;
    }
    const std::string digits = std::to_string(value);
    const int advance = 7;
    // Right-aligned: 100 takes three digits and starts 21 pixels left of `right`. The value must
    // not be negative, as a minus sign has no column in the digit strip.
    int px = right - advance * static_cast<int>(digits.size());
    for (const char c : digits) {
        const int d = c - '0';
        m_digits.SetClip(d * artwork_layout::kTimeDigitWidth, 0, artwork_layout::kTimeDigitWidth, m_digits.height);
        canvas.Blit(m_digits, px, top, false);
        px += advance;
    }
    m_digits.resetClip();
}

// Background, button, number, slider, then the overlay over all of it and,
// while closing, the window's opacity.
void VolumePopUp::compose() {
    if (canvas.empty() || canvas.width != width || canvas.height != height) {
        ResizeCanvas();
        if (canvas.empty()) {
            return;
        }
    }
    canvas.resetClip();
    canvas.Fill(theme->windowColor | 0xFF000000u);
    const PieceLook look = buttonPressed ? PieceLook::Pressed : (buttonHover ? PieceLook::Hover : PieceLook::Normal);
    if (m_controller.mute) {
        if (!m_speakerMuted.empty()) {
            drawPiece(canvas, m_speakerMuted, kButtonRect.x, kButtonRect.y, look);
        }
    } else if (!m_speaker.empty()) {
        const int columns = std::min(m_speaker.width, volume_popup::speakerColumns(m_controller.volume));
        m_speaker.SetClip(0, 0, columns, m_speaker.height);
        drawPiece(canvas, m_speaker, kButtonRect.x, kButtonRect.y, look);
        m_speaker.resetClip();
    }
    drawNumber(m_controller.volume, width - 9, kButtonRect.y + 4);
    // Recorded only once the face is really drawn; showsStaleVolume compares against these.
    m_shownVolume = m_controller.volume;
    m_shownMute = m_controller.mute;
    if (slider.Exists()) {
        m_composing = true;
        slider.CSlider::Paint();
        m_composing = false;
    }
    canvas.resetClip();
    const std::uint32_t skin = theme->glossColor & 0x00FFFFFFu;
    canvas.GradientFill(0, 0, width, height, skin | 0x40000000u, skin | 0x10000000u, true);
    // The drawing above may leave mixed alpha values, so the face is made opaque first. When
    // layered, the opacity replaces that and must be set before Premultiply, which scales the
    // colours by it.
    canvas.SetAlpha(0xFF);
    if (surface != nullptr && surface->isLayered()) {
        canvas.SetAlpha(static_cast<std::uint8_t>(std::clamp(opacity, 0, 255)));
        canvas.Premultiply();
    }
}

void installVolumePopUp(VolumePopUp* popUp) {
    g_popUp = popUp;
}

VolumePopUp* volumePopUp() {
    return g_popUp;
}

void openVolumePopUp() {
    if (g_popUp != nullptr) {
        g_popUp->openVolumePopUp();
    }
}

void volumePopUpTick() {
    if (g_popUp != nullptr) {
        g_popUp->volumePopUpTick();
    }
}
