#pragma once

#include <functional>
#include <vector>

#include "toolkit/control.h"

// A radio button: a round mark with its caption (the base text) to the
// right, cut with an ellipsis when it is wider than the control. A click
// checks it; the buttons of one choice are kept exclusive by CheckRadio.
// Like a slider it draws over a copy of its parent's pixels into its own
// canvas. User-interface thread only.
class CRadioButton : public CControl {
public:
    static constexpr int kMarkSize = 13;
    static constexpr int kCaptionGap = 5;

    bool checked = false;
    // After a click checked it (not when it was checked already).
    std::function<void()> onChecked;

    // A shown child of `parentWindow` at the stored rectangle.
    bool CreateRadio(CWindowBase* parentWindow);
    void SetChecked(bool value);

    MessageResult WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override;
    // Composes the canvas over the parent's pixels and presents it.
    void Paint() override;
    // Draws the button into `target` at (bx, by) in the look of its state.
    void DrawRadio(CImage32& target, int bx, int by);

private:
    CImage32 m_ring;
    CImage32 m_dot;
};

// Checks `chosen` and clears the others of the group; the chosen one's
// onChecked runs when it was not checked before.
void CheckRadio(const std::vector<CRadioButton*>& group, CRadioButton* chosen);
