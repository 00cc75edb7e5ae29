#pragma once

#include <cstdint>
#include <functional>

#include "platform/window_system.h"
#include "toolkit/image.h"
#include "toolkit/slider.h"
#include "toolkit/window_base.h"

class PlayerController;
class VolumePopUp;

// The pop-up's volume slider. The pop-up composes its whole face, the
// slider included, in one pass (the final gradient and the closing fade lie
// over everything), so the slider's own repaints ask the pop-up for one.
class CVolumeSlider final : public CSlider {
public:
    explicit CVolumeSlider(VolumePopUp& popUp) : m_popUp(popUp) {}
    MessageResult WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override;
    void OnSliderValue() override;
    void Paint() override;

private:
    VolumePopUp& m_popUp;
};

// Pure steps of the slide, for the tick and for tests.
namespace volume_popup {
inline constexpr int kOpenWidth = 62;
inline constexpr int kFullWidth = 212;
inline constexpr int kHeight = 23;
inline constexpr int kSlide = 150;
inline constexpr int kIdleLimit = 27;  // ticks; passing it closes (about 1.1 s)
// Opening (c > 0): c - (c >> 2) - 1.
int openingStep(int counter);
// Closing (c < 0): c + (-c >> 3) + 1.
int closingStep(int counter);
// 212 - c while opening or open, 62 - c while closing.
int widthFor(int counter);
// 60 - c while closing, at most 255.
int closingOpacity(int counter);
// The columns of the speaker image shown at `volume` (0..100): volume / 12 + 7.
int speakerColumns(int volume);
}  // namespace volume_popup

// The volume pop-up ("Speaker Window"): a small window that slides open
// next to the main window with a mute button and a volume slider, and
// closes by itself once the pointer stays away for about a second or when
// it loses activation. The assembly runs volumePopUpTick every 40 ms; the
// main window opens it from its volume control and its wheel.
// User-interface thread only.
class VolumePopUp : public CWindowBase {
public:
    // `repaintMain` repaints the main window; `volumeHighlight` starts its
    // volume display highlight. The main window must outlive the pop-up.
    VolumePopUp(PlayerController& controller, CWindowBase& mainWindow, std::function<void()> repaintMain,
                std::function<void()> volumeHighlight);
    ~VolumePopUp() override;

    // Creates and shows the pop-up when it does not exist; an open pop-up
    // keeps its slide state.
    void openVolumePopUp();
    void volumePopUpTick();
    // Where the pointer is, in screen coordinates; GetCursorPosition unless
    // replaced (tests place it themselves).
    void setPointerSource(std::function<ui::Point()> source) { m_pointer = std::move(source); }

    MessageResult WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override;

    // State: 150 when opening, down to 0 while widening, negative while closing.
    int slideCounter = 0;
    int idleCounter = 0;  // ticks since the pointer was last over the window
    bool buttonHover = false;
    bool buttonPressed = false;
    int opacity = 255;  // while closing
    CVolumeSlider slider{*this};

    // The mute button's image rectangle in the window.
    static constexpr ui::Rect kButtonRect{8, 4, 15, 15};
    static constexpr int kSliderX = 28;
    static constexpr int kSliderY = 8;
    static constexpr int kSliderThickness = 7;

private:
    friend class CVolumeSlider;
    void cutPieces();
    void startClosing();
    // Places the window at width `w`, kept on the screen; true when it moved or changed size.
    bool placeForWidth(int w);
    void compose();
    void drawNumber(int value, int right, int top);
    void sliderChanged(int value);
    bool pointerInside() const;
    // Brings the slider to the controller's volume; true when the face shows another volume or mute state.
    bool showsStaleVolume();
    void onMouseMove(int mx, int my);
    void onButton(bool down, int mx, int my);

    PlayerController& m_controller;
    CWindowBase& m_main;
    std::function<void()> m_repaintMain;
    std::function<void()> m_volumeHighlight;
    std::function<ui::Point()> m_pointer;
    CImage32 m_speaker;
    CImage32 m_speakerMuted;
    CImage32 m_digits;
    int m_shownVolume = -1;
    bool m_shownMute = false;
    int m_anchorX = 0;  // the left edge next to the main window
    bool m_composing = false;
    bool m_placing = false;  // the caller repaints once the window is placed
    bool m_hovered = false;  // the pointer moved over the window and has not left
};

// The program's one pop-up; each call does nothing while none is installed
// (set by the assembly at start-up, null at shutdown).
void installVolumePopUp(VolumePopUp* popUp);
VolumePopUp* volumePopUp();
void openVolumePopUp();
void volumePopUpTick();
