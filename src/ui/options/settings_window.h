#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "toolkit/button.h"
#include "toolkit/check_box.h"
#include "toolkit/frame_window.h"
#include "ui/options/settings_layout.h"

// What the settings window asks of the rest of the program.
struct SettingsWindowHooks {
    // The main owner window and every window of the group stay above other
    // windows, or no longer do (X11 keeps the flag per window).
    std::function<void(bool topmost)> setTopmost;
    // The floating help is switched off: any shown help goes.
    std::function<void()> hideHelp;
};

// The settings window ("Settings"): the three colour rows, previewed on the
// live skin as they are chosen, and five options. "OK" keeps the colours
// and stores everything in the settings; "Cancel" and closing bring the
// colours of the opening back. It exists only while open, inside a modal
// phase of the program. User-interface thread only.
class SettingsWindow : public CFrameWindow {
public:
    SettingsWindow();
    ~SettingsWindow() override;

    void setHooks(SettingsWindowHooks hooks) { m_hooks = std::move(hooks); }
    const SettingsWindowHooks& hooks() const { return m_hooks; }

    // Opens the window centred on the screen, owned by `owner`, unless a
    // modal phase is already active (then nothing happens and the result is
    // false).
    bool openSettings(CWindowBase* owner);
    // The two buttons.
    void confirm();
    void cancel();
    bool isOpen() const { return Exists(); }

    // State while open, for the painting and for tests.
    std::array<int, 3> chosen{};      // the index shown as chosen in rows 1-3
    std::array<int, 3> remembered{};  // the indexes at opening, for Cancel
    settings_layout::SwatchHit hovered;
    int pressedRow = 0;
    CCheckBox& option(int i) { return *m_boxes[static_cast<std::size_t>(i)]; }
    CButton& okButton() { return m_ok; }
    CButton& cancelButton() { return m_cancel; }

    MessageResult WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override;
    bool CanClose() override;
    bool CanMinimize() override { return false; }
    bool CanMaximize() override { return false; }
    void PaintBackground() override;

private:
    void close();
    void onMouseMove(int px, int py);
    void onButtonDown(int px, int py);
    void onButtonUp(int px, int py);
    void setHovered(settings_layout::SwatchHit hit);
    void drawSwatches();
    void refreshSwatches();

    SettingsWindowHooks m_hooks;
    std::array<std::unique_ptr<CCheckBox>, settings_layout::kOptions> m_boxes;
    CButton m_ok;
    CButton m_cancel;
    bool m_phase = false;  // this window began the modal phase
};
