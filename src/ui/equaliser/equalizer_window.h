#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "platform/file_dialog_filter.h"
#include "platform/window_system.h"
#include "toolkit/button.h"
#include "toolkit/frame_window.h"
#include "toolkit/popup_menu.h"
#include "toolkit/slider.h"
#include "ui/equaliser/equalizer_logic.h"

class EqualizerWindow;
class PlaybackGraph;

// Where the window's pieces stand (window coordinates).
namespace equaliser_layout {
inline constexpr int kWidth = 238;
inline constexpr int kHeight = 126;
inline constexpr ui::Rect kPower{77, 101, 9, 9};
inline constexpr ui::Rect kReset{77, 113, 9, 9};
inline constexpr ui::Rect kPresetButton{120, 101, 114, 21};
inline constexpr int kPreampX = 17;
inline constexpr int kBandX = 59;  // band i at kBandX + 17 i
inline constexpr int kBandPitch = 17;
inline constexpr int kSliderY = 23;
inline constexpr int kSliderWidth = 16;
inline constexpr int kSliderLength = 61;
inline constexpr int kThumbLength = 13;
inline constexpr ui::Rect kMeter{1, 25, 8, 64};
inline constexpr ui::Rect kValueDisplay{6, 100, 68, 9};
inline constexpr ui::Rect kOverload{6, 113, 60, 9};
// The x of slider i (0 the preamplifier).
int sliderX(int slider);
}  // namespace equaliser_layout

// One of the eleven vertical sliders: positions 0 (top, +12 dB) to 48
// (-12 dB), one pixel per position. It hands its drags, commits, double
// clicks and wheel turns to the window, and repaints over the window's
// clean background.
class EqualizerSlider final : public CSlider {
public:
    EqualizerSlider(EqualizerWindow& window, int index) : m_window(window), m_index(index) { doubleClick = true; }
    MessageResult WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override;
    void OnSliderVisual() override;
    void OnSliderValue() override;
    void OnSliderCommit() override;
    void Paint() override;

private:
    EqualizerWindow& m_window;
    int m_index;
};

// The preset button, repainted over the window's clean background.
class EqualizerPresetButton final : public CButton {
public:
    explicit EqualizerPresetButton(EqualizerWindow& window) : m_window(window) {}
    void Paint() override;

private:
    EqualizerWindow& m_window;
};

// What the window asks of the rest of the program.
struct EqualizerWindowHooks {
    // The open dialog for one existing file and the save dialog (which adds
    // no extension); the chosen path, empty when cancelled. They run inside
    // the window's modal phase.
    std::function<std::string(const std::string& title, std::span<const FileDialogFilter> filters)> chooseOpenFile;
    std::function<std::string(const std::string& title, std::span<const FileDialogFilter> filters)> chooseSaveFile;
    // The skinned message box with one OK button.
    std::function<void(const std::string& caption, const std::string& message)> showMessage;
};

// The equaliser window ("WIN_EQ"): a 238 x 126 frame with the power and
// reset buttons, the preset button with its menu, eleven vertical sliders
// (preamplifier and ten bands), a level meter in the back-light colour, an
// overload lamp and a value display. Created hidden at start-up; control 12
// of the main window and its close button show and hide it. Its tick moves
// the sliders (heard as they move) and, while it is shown, runs the meter
// and the display. User-interface thread only.
class EqualizerWindow : public CFrameWindow {
public:
    // Menu commands.
    static constexpr int kFirstPresetCommand = 300;
    static constexpr int kCustomCommand = 330;
    static constexpr int kLoadCommand = 331;
    static constexpr int kSaveCommand = 332;
    static constexpr std::int16_t kMenuId = 6;

    explicit EqualizerWindow(PlaybackGraph& graph);
    ~EqualizerWindow() override;

    void setHooks(EqualizerWindowHooks hooks) { m_hooks = std::move(hooks); }
    const EqualizerWindowHooks& hooks() const { return m_hooks; }
    // Where the pointer is, in screen coordinates; GetCursorPosition unless
    // replaced (tests place it themselves).
    void setPointerSource(std::function<ui::Point()> source) { m_pointer = std::move(source); }

    // Creates the window hidden with its top-left corner on the bottom-right
    // corner of `mainWindow` (or at `stored`, a saved rectangle), reads the
    // custom row from "lumisto.leq", selects the stored preset and applies
    // the stored power state.
    bool createEqualizerWindow(CWindowBase* owner, const CWindowBase& mainWindow, const ui::Rect* stored = nullptr);
    // Writes the custom row to "lumisto.leq" (silently: a failure loses
    // nothing else) and destroys the window.
    void destroyEqualizerWindow();
    void selectPreset(int n);
    void applyEqualizerSettings();
    void togglePower();
    // Every 40 ms.
    void equalizerTick();
    // Control 12 and the close button: shown becomes hidden and back.
    void toggleShown();
    // A command of the preset menu, as its selection delivers it.
    void menuCommand(int command);
    // Opens the preset menu under the preset button.
    void openPresetMenu();
    // Whether a tick would change anything: the sliders move, or, while the
    // window is shown, its meter, lamp or display still change.
    bool animating() const;

    EqualizerLogic& logic() { return m_logic; }
    const EqualizerLogic& logic() const { return m_logic; }
    EqualizerSlider& slider(int i) { return *m_sliders[static_cast<std::size_t>(i)]; }
    CButton& presetButton() { return m_presetButton; }
    CPopupMenu& presetMenu() { return m_menu; }
    // 0 none, 1 the power button, 2 the reset button.
    int hoverButton() const { return m_hover; }

    MessageResult WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override;
    bool CanClose() override;
    bool CanMinimize() override { return false; }
    bool CanMaximize() override { return false; }
    void PaintBackground() override;

    // The clean background (without the sliders, buttons, meter or display)
    // is put back under a rectangle of the canvas before it is drawn alone.
    void restoreBackground(int rx, int ry, int rw, int rh);

private:
    friend class EqualizerSlider;
    void sliderMoved(int slider, int position);
    void sliderCommitted(int slider, int position);
    void sliderDoubleClicked(int slider);
    void sliderWheel(int slider, int notches);
    void sliderHovered(int slider);
    void sliderHeld(int slider, bool held);
    void loadFromFile();
    void saveToFile();
    // The sliders, the button's caption and the settings follow the state.
    void showState();
    void storeSettings();
    void buildMenu();
    void ensureBackground();
    void drawButtons();
    void drawMeter();
    void drawOverload();
    void drawValueDisplay();
    void drawSmallText(const std::string& text, int px, int py, int opacity);
    // Draws one part alone over the clean background and shows only its
    // rectangle.
    void refresh(const ui::Rect& r, void (EqualizerWindow::*draw)());
    int buttonAt(int px, int py) const;
    bool pointerInside() const;

    PlaybackGraph& m_graph;
    EqualizerLogic m_logic;
    EqualizerWindowHooks m_hooks;
    std::function<ui::Point()> m_pointer;
    std::array<std::unique_ptr<EqualizerSlider>, EqualizerLogic::kSliders> m_sliders;
    EqualizerPresetButton m_presetButton{*this};
    CPopupMenu m_menu;
    CWindowBase m_checkIcon;  // its canvas is the menu's check mark
    CImage32 m_background;
    std::uint32_t m_backgroundColours[2] = {0, 0};  // window and back-light colour it was drawn in
    CImage32 m_smallDigits;
    CImage32 m_labelPreamp, m_labelOn, m_labelOff, m_labelReset, m_labelOverload, m_labelEq;
    int m_hover = 0;
    int m_pressed = 0;
};
