#pragma once

#include <cstdint>
#include <functional>

#include "toolkit/control.h"

// A check box: a small box with a tick and the caption (the base text) to
// its right, in the skin's colours and the four control looks. A press and
// a release on it toggle it and call the change callback; a disabled box
// keeps its tick and ignores the mouse. It draws itself into its parent's
// canvas at its rectangle over the window colour, which is what the panels
// it sits on show there; a caption too wide for the box ends in an
// ellipsis. User-interface thread only.
class CCheckBox : public CControl {
public:
    static constexpr int kBoxSize = 13;
    static constexpr int kCaptionGap = 6;  // between the box and the caption

    bool checked = false;
    std::function<void(bool checked)> changeCallback;

    MessageResult WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override;

    // A shown child of `parentWindow` at the stored rectangle.
    bool CreateCheckBox(CWindowBase* parentWindow);
    // Sets the tick; with `notify` a change calls the callback.
    void SetChecked(bool value, bool notify);
    void SetChangeCallback(std::function<void(bool)> callback) { changeCallback = std::move(callback); }

    // Draws the box into `target` at (bx, by) in the look of its state.
    void DrawCheckBox(CImage32& target, int bx, int by) const;
    void Paint() override;
    // The caption as it is drawn in the room the box leaves for it.
    std::string ShownCaption() const;
};
