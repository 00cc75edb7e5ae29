// The equaliser window's controls, commands and tick. The drawing is in
// equalizer_painting.cpp.

#include "ui/equaliser/equalizer_window.h"

#include <algorithm>

#include "core/i18n.h"
#include "core/settings.h"
#include "playback/audio_scope_filter.h"
#include "playback/audio_transform_filter.h"
#include "playback/playback_graph.h"
#include "toolkit/artwork_layout.h"
#include "toolkit/builtin_images.h"
#include "ui/modal_phase.h"

namespace {

// Posted to the window itself so that a file dialog chosen from the menu
// opens after the menu's own input has ended.
constexpr std::uint32_t kMsgRunCommand = kMsgUser + 61;

// Half-open test: the left and top edges count, the right and bottom do not, so a 9-pixel-wide
// rectangle at x = 10 takes 10 to 18.
bool inside(const ui::Rect& r, int px, int py) {
    return px >= r.x && px < r.x + r.w && py >= r.y && py < r.y + r.h;
}

// The filter of both preset dialogs. The texts are looked up when a dialog
// opens, so they follow the language.
struct PresetFilter {
    FileDialogFilter filter;
    PresetFilter() : filter{tr("Lumisto equaliser presets (*.leq)"), "*.leq"} {}
};

}  // namespace

namespace equaliser_layout {
// Slider 0 has its own column; the bands are evenly spaced from kBandX, so slider 1 stands at
// kBandX and slider 10 at kBandX + 9 * kBandPitch.
int sliderX(int slider) {
    return slider == 0 ? kPreampX : kBandX + kBandPitch * (slider - 1);
}
}  // namespace equaliser_layout

// ---------------------------------------------------------------- slider

MessageResult EqualizerSlider::WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
    switch (message) {
    case kMsgLButtonDblClk:
        // In state 3 the double click and the wheel are swallowed: 0 is returned and neither the
        // window nor CSlider acts on them.
        if (state != 3) {
            m_window.sliderDoubleClicked(m_index);
        }
        return 0;
    case kMsgMouseWheel:
        if (state != 3) {
            // The turn is the signed high word of wparam; without the int16 cast a backward turn
            // of -120 would read as 65416. The division drops part notches, so a delta of 60
            // becomes 0, which sliderWheel ignores.
            const int delta = static_cast<std::int16_t>((wparam >> 16) & 0xFFFF);
            m_window.sliderWheel(m_index, delta / 120);
        }
        return 0;
    case kMsgMouseMove:
        m_window.sliderHovered(m_index);
        return CSlider::WindowProc(message, wparam, lparam);
    default:
        return CSlider::WindowProc(message, wparam, lparam);
    }
}

// State 2 is the one in which the user holds the thumb; a change to another state reports the hold
// as ended.
void EqualizerSlider::OnSliderVisual() {
    m_window.sliderHeld(m_index, state == 2);
}

void EqualizerSlider::OnSliderValue() {
    m_window.sliderMoved(m_index, value);
}

void EqualizerSlider::OnSliderCommit() {
    m_window.sliderCommitted(m_index, value);
}

// The window's background goes under the control first, because the slider is drawn over it and
// the old thumb would otherwise stay visible.
void EqualizerSlider::Paint() {
    m_window.restoreBackground(x, y, width, height);
    CSlider::Paint();
}

void EqualizerPresetButton::Paint() {
    m_window.restoreBackground(x, y, width, height);
    CButton::Paint();
}

// ---------------------------------------------------------------- window

EqualizerWindow::EqualizerWindow(PlaybackGraph& graph)
    : m_graph(graph), m_logic(graph), m_pointer([] { return GetCursorPosition(); }) {
    text = "WIN_EQ";
    // What the window manager sees of the menu (tests find it by it).
    m_menu.windowTitle = "Equaliser Presets";
    // The slider objects live as long as this object, while their platform windows come with
    // createEqualizerWindow. showState can therefore walk them before a window exists.
    for (int i = 0; i < EqualizerLogic::kSliders; ++i) {
        m_sliders[static_cast<std::size_t>(i)] = std::make_unique<EqualizerSlider>(*this, i);
    }
}

// The menu and the child controls give up their platform windows before the window that holds
// them.
EqualizerWindow::~EqualizerWindow() {
    m_menu.DestroyPlatformWindow();
    for (auto& s : m_sliders) {
        s->DestroyPlatformWindow();
    }
    m_presetButton.DestroyPlatformWindow();
    DestroyPlatformWindow();
}

bool EqualizerWindow::createEqualizerWindow(CWindowBase* owner, const CWindowBase& mainWindow, const ui::Rect* stored) {
    namespace L = equaliser_layout;
    windowTitle = tr("Equaliser");
    // The glyph strip and the labels are cut once and kept, so creating the window again after
    // destroyEqualizerWindow reuses them.
    if (m_smallDigits.empty()) {
        m_smallDigits = cutPiece(gearImage, artwork_layout::kSmallDigits);
        m_labelPreamp = cutPiece(gearImage, artwork_layout::kLabelPreamp);
        m_labelOn = cutPiece(gearImage, artwork_layout::kLabelOn);
        m_labelOff = cutPiece(gearImage, artwork_layout::kLabelOff);
        m_labelReset = cutPiece(gearImage, artwork_layout::kLabelReset);
        m_labelOverload = cutPiece(gearImage, artwork_layout::kLabelOverload);
        m_labelEq = cutPiece(gearImage, artwork_layout::kLabelEq);
    }
    // Only the position is taken from the stored rectangle; the size is fixed. Without a usable
    // one the window starts at the main window's lower right corner.
    if (stored != nullptr && stored->w > 0) {
        SetRect(stored->x, stored->y, L::kWidth, L::kHeight);
    } else {
        SetRect(mainWindow.x + mainWindow.width, mainWindow.y + mainWindow.height, L::kWidth, L::kHeight);
    }
    minTrackWidth = L::kWidth;
    minTrackHeight = L::kHeight;
    if (!CreatePopup(nullptr, owner)) {
        return false;
    }
    SetSystemButtons(4);
    ResizeCanvas();
    for (int i = 0; i < EqualizerLogic::kSliders; ++i) {
        EqualizerSlider& s = slider(i);
        s.SetRect(L::sliderX(i), L::kSliderY, 0, 0);
        // One position is one pixel of travel: 61 - 13 = 48.
        s.minThumbLength = L::kThumbLength;
        s.thumbWhenDisabled = true;
        s.CreateSlider(this, L::kSliderLength, false, L::kSliderWidth);
        s.SetThumbLength(L::kThumbLength);
        s.SetRange(0, kEqualizerMaxPosition);
        s.SetValue(m_logic.positions[static_cast<std::size_t>(i)], false);
    }
    m_presetButton.SetRect(L::kPresetButton.x, L::kPresetButton.y, L::kPresetButton.w, L::kPresetButton.h);
    m_presetButton.CreateButton(this);
    m_presetButton.AddGlyph();
    m_presetButton.SetClickCallback([this](int, int) { openPresetMenu(); });

    EqualizerRow custom{};
    // The custom row has to be loaded before selectPreset, since the selection may stand for it
    // and the targets come from the selected row. showState has to come last: it writes power and
    // selection back to the settings, so an earlier call would replace the stored values with the
    // defaults before they were read.
    readEqualizerFile(customEqualizerPath()).applyTo(custom);
    m_logic.custom = custom;
    const Settings& s = settings();
    m_logic.power = s.equalizerPower;
    m_logic.selectPreset(s.equalizerSelect);
    m_logic.applyPower();
    showState();
    return true;
}

// The settings take the power state and the selection, while the custom row goes to its own file;
// both are written while the logic still holds the final values.
void EqualizerWindow::destroyEqualizerWindow() {
    storeSettings();
    writeEqualizerFile(customEqualizerPath(), m_logic.custom);
    m_menu.DestroyPlatformWindow();
    DestroyPlatformWindow();
}

void EqualizerWindow::selectPreset(int n) {
    m_logic.selectPreset(n);
    showState();
}

void EqualizerWindow::applyEqualizerSettings() {
    m_logic.applyEqualizerSettings();
}

void EqualizerWindow::togglePower() {
    m_logic.togglePower();
    showState();
    if (Exists() && IsVisible()) {
        // The whole face is repainted because the meter's colour, the power lamp and the on/off
        // label all depend on the power state.
        Repaint();
    }
}

void EqualizerWindow::storeSettings() {
    settings().equalizerPower = m_logic.power;
    settings().equalizerSelect = m_logic.selected;
}

// Carries the logic's state to the settings, the preset button and the sliders. Call it after a
// change to power, selection or positions; equalizerTick also runs it on each step that moves a
// slider.
void EqualizerWindow::showState() {
    storeSettings();
    const std::string caption = tr(m_logic.selectedName());
    // The caption is compared first so that the button is not painted again on each movement tick.
    if (m_presetButton.text != caption) {
        m_presetButton.text = caption;
        if (m_presetButton.Exists()) {
            m_presetButton.Paint();
        }
    }
    for (int i = 0; i < EqualizerLogic::kSliders; ++i) {
        EqualizerSlider& s = slider(i);
        if (m_logic.power) {
            s.EnableControl();
        } else {
            s.Disable();
        }
        // A slider the user is dragging keeps its own value; writing the logic's position into it
        // would pull the thumb from under the pointer.
        if (s.state != 2) {
            s.SetValue(m_logic.positions[static_cast<std::size_t>(i)], false);
        }
    }
}

void EqualizerWindow::toggleShown() {
    if (!Exists()) {
        return;
    }
    if (IsVisible()) {
        m_menu.CloseMenu();
        Hide(true);
    } else {
        Show();
        RepaintAll();
    }
    // What the window's position file keeps.
    shown = IsVisible();
}

bool EqualizerWindow::CanClose() {
    // The close button hides the window, as control 12 does; it lives on.
    toggleShown();
    return false;
}

bool EqualizerWindow::animating() const {
    // Movement counts even while the window is hidden, because each step also sends gains to the
    // graph. The meter and the fades matter only when they can be seen.
    if (m_logic.moving) {
        return true;
    }
    return Exists() && IsVisible() && m_logic.animating();
}

bool EqualizerWindow::pointerInside() const {
    const ui::Point p = m_pointer();
    return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
}

void EqualizerWindow::equalizerTick() {
    // The movement runs before the visibility test, so a preset chosen while the window is hidden
    // still reaches its targets and is heard.
    if (m_logic.moveStep()) {
        showState();
        if (m_logic.hovered >= 0 && Exists() && IsVisible()) {
            refresh(equaliser_layout::kValueDisplay, &EqualizerWindow::drawValueDisplay);
        }
    }
    if (!Exists() || !IsVisible()) {
        return;
    }
    if (m_logic.power) {
        ScopeSnapshot snapshot;
        m_graph.scopeSnapshot(snapshot);
        // meterStep gives one flag for both values, so the old ones are kept to tell which
        // rectangle needs drawing.
        const int oldPeak = m_logic.peak;
        const int oldLevel = m_logic.level;
        if (m_logic.meterStep(scopeMeterLevel(snapshot), AudioTransformFilter::clipped.load(std::memory_order_relaxed),
                              m_graph.isRunning())) {
            if (m_logic.level != oldLevel) {
                refresh(equaliser_layout::kMeter, &EqualizerWindow::drawMeter);
            }
            if (m_logic.peak != oldPeak) {
                refresh(equaliser_layout::kOverload, &EqualizerWindow::drawOverload);
            }
        }
    }
    if (m_logic.displayStep(pointerInside())) {
        refresh(equaliser_layout::kValueDisplay, &EqualizerWindow::drawValueDisplay);
    }
}

// ---------------------------------------------------------------- sliders

void EqualizerWindow::sliderMoved(int slider, int position) {
    // A drag changes the sound at once but leaves the custom row and the selection alone until
    // sliderCommitted.
    m_logic.setPosition(slider, position);
    if (slider == m_logic.hovered) {
        refresh(equaliser_layout::kValueDisplay, &EqualizerWindow::drawValueDisplay);
    }
}

// setPosition places the slider and sends its gain; commit then records that gain in the custom
// row and selects it. showState follows because the preset's name may have changed.
void EqualizerWindow::sliderCommitted(int slider, int position) {
    m_logic.setPosition(slider, position);
    m_logic.commit(slider, position);
    showState();
}

void EqualizerWindow::sliderDoubleClicked(int slider) {
    m_logic.resetSlider(slider);
    showState();
}

void EqualizerWindow::sliderWheel(int slider, int notches) {
    if (notches == 0) {
        return;
    }
    // Forward (away from the user) is up: louder.
    const int position =
        std::clamp(m_logic.positions[static_cast<std::size_t>(slider)] - notches, 0, kEqualizerMaxPosition);
    // Lower positions are louder, hence the subtraction: one notch forward from 24 gives 23, which
    // is +0.5 dB. Three notches forward from 1 would give -2 and are held at 0.
    sliderCommitted(slider, position);
}

void EqualizerWindow::sliderHovered(int slider) {
    // Mouse moves within the same slider redraw nothing.
    if (m_logic.hovered != slider) {
        m_logic.hovered = slider;
        refresh(equaliser_layout::kValueDisplay, &EqualizerWindow::drawValueDisplay);
    }
}

void EqualizerWindow::sliderHeld(int slider, bool held) {
    if (held) {
        m_logic.held = slider;
    } else if (m_logic.held == slider) {
        // Only the slider that owns the hold may end it; a state change in another one must not
        // release the slider being dragged.
        m_logic.held = -1;
    }
}

// ---------------------------------------------------------------- buttons and menu

int EqualizerWindow::buttonAt(int px, int py) const {
    // The numbers match the ids in drawButtons and the values of m_hover and m_pressed: 1 power, 2
    // reset, 0 neither.
    if (inside(equaliser_layout::kPower, px, py)) {
        return 1;
    }
    return inside(equaliser_layout::kReset, px, py) ? 2 : 0;
}

MessageResult EqualizerWindow::WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
    switch (message) {
    case kMsgMenuSelection:
        // The low word of lparam is the command and the high word the menu's id; selections from
        // other menus are ignored.
        if (wparam == kMenuSelectionWord && static_cast<std::int16_t>((lparam >> 16) & 0xFFFF) == kMenuId) {
            const int command = static_cast<int>(lparam & 0xFFFF);
            if (command == kLoadCommand || command == kSaveCommand) {
                PostWindowMessage(handle, kMsgRunCommand, static_cast<std::uintptr_t>(command), 0);
            } else {
                menuCommand(command);
            }
        }
        return 0;
    case kMsgRunCommand:
        menuCommand(static_cast<int>(wparam));
        return 0;
    case kMsgClose:
        // A close from the window manager hides it, as the close button does.
        CanClose();
        return 0;
    case kMsgMouseMove: {
        // While a button is pressed the hover stays as it was, so dragging across the other button
        // does not light it.
        const int hover = m_pressed != 0 ? m_hover : buttonAt(PointX(lparam), PointY(lparam));
        if (hover != m_hover) {
            m_hover = hover;
            // The clip is 9 pixels wide, so the on/off label, drawn from x + 12, is left alone;
            // togglePower's full repaint renews that one.
            refresh({equaliser_layout::kPower.x, equaliser_layout::kPower.y, 9, 21}, &EqualizerWindow::drawButtons);
        }
        if (m_hover != 0) {
            TrackMouseLeave();
        }
        break;
    }
    case kMsgMouseLeave:
        // Leaving during a press is ignored here; the button-up case works out the hover afresh.
        if (m_hover != 0 && m_pressed == 0) {
            m_hover = 0;
            refresh({equaliser_layout::kPower.x, equaliser_layout::kPower.y, 9, 21}, &EqualizerWindow::drawButtons);
        }
        break;
    case kMsgLButtonDown:
    // The second press of a fast pair arrives as a double click and is handled as an ordinary
    // press, so two quick clicks on power toggle it twice.
    case kMsgLButtonDblClk:
        if (const int button = buttonAt(PointX(lparam), PointY(lparam)); button != 0) {
            m_pressed = button;
            // The capture brings the release here even when the pointer has left the window;
            // without it m_pressed could stay set.
            SetCapture();
            refresh({equaliser_layout::kPower.x, equaliser_layout::kPower.y, 9, 21}, &EqualizerWindow::drawButtons);
            return 0;
        }
        break;
    case kMsgLButtonUp:
        if (m_pressed != 0) {
            ReleaseCapture();
            const int pressed = m_pressed;
            // Cleared before the action, because togglePower repaints the buttons and would
            // otherwise draw this one still pressed.
            m_pressed = 0;
            m_hover = buttonAt(PointX(lparam), PointY(lparam));
            // The action runs only if the release is over the button that was pressed; letting go
            // elsewhere cancels the click.
            if (m_hover == pressed) {
                if (pressed == 1) {
                    togglePower();
                } else {
                    m_logic.reset();
                    showState();
                }
            }
            refresh({equaliser_layout::kPower.x, equaliser_layout::kPower.y, 9, 21}, &EqualizerWindow::drawButtons);
            return 0;
        }
        break;
    default:
        break;
    }
    return CFrameWindow::WindowProc(message, wparam, lparam);
}

// Rebuilt at each opening, so the texts, the check mark and the state of the save item are
// current.
void EqualizerWindow::buildMenu() {
    m_menu.ClearItems();
    m_menu.AddItem(tr("Load from File"), kLoadCommand);
    m_menu.AddItem(tr("Save to File"), kSaveCommand);
    m_menu.AddItem("", CPopupMenu::kSeparatorId);
    m_menu.AddItem(tr(equalizerPresetName(0)), kCustomCommand);
    m_menu.AddItem("", CPopupMenu::kSeparatorId);
    for (int row = 1; row < kEqualizerPresetCount; ++row) {
        m_menu.AddItem(tr(equalizerPresetName(row)), static_cast<std::uint32_t>(kFirstPresetCommand + row - 1));
    }
    m_menu.EnableItem(1, m_logic.canSaveCustom());
    const int checked = m_logic.checkedCommand();
    // Items count from 0 with the separators included: load 0, save 1, custom 3, first named
    // preset 5. Preset 4 has command 303, giving 5 + 3 = 8. A change to the item order must be
    // matched here and in EnableItem above.
    m_menu.checkedItem = checked == kCustomCommand ? 3 : 5 + (checked - kFirstPresetCommand);
    if (m_checkIcon.canvas.empty() && m_checkIcon.canvas.CreateImage(9, 9, true)) {
        // A small tick mark, in white with alpha.
        CImage32& c = m_checkIcon.canvas;
        c.Fill(0);
        c.hasAlpha = true;
        c.SetPen(0xFFFFFFFF);
        // The short stroke runs down from (1,4) to (3,6) and the long one up from (4,5) to (8,1),
        // each doubled one pixel lower; both fit the 9 x 9 image.
        for (int i = 0; i < 3; ++i) {
            c.SetPixel(1 + i, 4 + i);
            c.SetPixel(1 + i, 5 + i);
        }
        for (int i = 0; i < 5; ++i) {
            c.SetPixel(4 + i, 5 - i);
            c.SetPixel(4 + i, 6 - i);
        }
    }
    m_menu.SetIcon(m_menu.checkedItem, &m_checkIcon);
}

void EqualizerWindow::openPresetMenu() {
    if (!Exists()) {
        return;
    }
    buildMenu();
    m_menu.SetPosition(x + equaliser_layout::kPresetButton.x,
                       y + equaliser_layout::kPresetButton.y + equaliser_layout::kPresetButton.h);
    m_menu.Popup(this, handle, kMenuId);
}

void EqualizerWindow::menuCommand(int command) {
    if (command == kLoadCommand) {
        loadFromFile();
    } else if (command == kSaveCommand) {
        saveToFile();
    } else if (m_logic.presetCommand(command)) {
        showState();
        if (Exists() && IsVisible()) {
            Repaint();
        }
    }
}

void EqualizerWindow::loadFromFile() {
    if (!m_hooks.chooseOpenFile) {
        return;
    }
    std::string path;
    {
        // The inner block ends the modal phase as soon as the dialog is done, before the file is
        // read and applied. If the phase cannot start, no dialog opens.
        const ScopedModalPhase phase;
        if (!phase.started()) {
            return;
        }
        const PresetFilter filter;
        path = m_hooks.chooseOpenFile(tr("Load Equaliser Preset File"), {&filter.filter, 1});
    }
    if (path.empty()) {
        return;
    }
    const EqualizerFileValues read = readEqualizerFile(path);
    if (!read.root) {
        return;  // not a preset file: nothing changes
    }
    // The row is filled before selectPreset(0), which selects the custom row and takes the targets
    // from it.
    read.applyTo(m_logic.custom);
    m_logic.selectPreset(0);
    // Loading turns the equaliser on if it was off; the test keeps the toggle from switching it
    // off.
    if (!m_logic.power) {
        m_logic.togglePower();
    }
    showState();
    if (Exists() && IsVisible()) {
        Repaint();
    }
}

void EqualizerWindow::saveToFile() {
    // Checked again although the menu disables the item, because the command arrives as a posted
    // message after the menu was built.
    if (!m_hooks.chooseSaveFile || !m_logic.canSaveCustom()) {
        return;
    }
    // Unlike in loadFromFile, this phase lasts to the end of the function and so covers the
    // failure message too.
    const ScopedModalPhase phase;
    if (!phase.started()) {
        return;
    }
    const PresetFilter filter;
    const std::string path = m_hooks.chooseSaveFile(tr("Save Equaliser Preset File"), {&filter.filter, 1});
    if (path.empty()) {
        return;
    }
    // The user chose this file and expects it written: a failure is said.
    if (!writeEqualizerFile(path, m_logic.custom) && m_hooks.showMessage) {
        m_hooks.showMessage(tr("Equaliser"), trArgs("Cannot write the file %1.", {path}));
    }
}
