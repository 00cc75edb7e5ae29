#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "toolkit/control.h"

// A push button with a centred caption (the base text) and an optional
// drop-down glyph at its right end. It draws itself into its parent's canvas
// at its rectangle and shows that part, so it never flickers against the
// parent's background. User-interface thread only.
class CButton : public CControl {
public:
    std::function<void(int, int)> clickCallback;  // the click point relative to the button
    std::unique_ptr<CImage32> glyph;

    MessageResult WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override;
    virtual void OnClick() {}  // slot 1, called before the callback

    // A shown child of `parentWindow` at the stored rectangle.
    bool CreateButton(CWindowBase* parentWindow);
    void SetClickCallback(std::function<void(int, int)> callback) { clickCallback = std::move(callback); }
    // Builds the drop-down glyph for the button's height.
    void AddGlyph();

    // Draws the button into `target` at (bx, by) in the look of its state;
    // the target's clip rectangle is kept.
    void DrawButton(CImage32& target, int bx, int by) const;
    // Draws into the parent's canvas and shows that rectangle.
    void Paint() override;

private:
};

// The drop-down glyph of a button of height h: a small up and down
// triangle pair, white with alpha, drawn at 8 times the size and halved.
void BuildButtonGlyph(CImage32& image, int buttonHeight);
