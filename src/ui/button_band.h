#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/image.h"
#include "toolkit/window_base.h"

// What a window with a ButtonBand tells it of its buttons.
class ButtonBandOwner {
public:
    // Where a button lies in the window.
    virtual ImageRect bandButtonRect(int button) const = 0;
    virtual bool bandButtonEnabled(int button) const = 0;
    // The button under the pointer changed (-1: none): the floating help.
    virtual void bandButtonHovered(int button) = 0;
    // The button was released over after a press on it (enabled or not).
    virtual void bandButtonPressed(int button) = 0;

protected:
    ~ButtonBandOwner() = default;
};

// The glyph buttons in the bottom band of a list window: hit-tested in
// their order, the hovered one highlighted (and captured while pressed), a
// disabled one faded, and a button acts when the mouse is released over the
// one it was pressed on. The band's background is kept when the window
// paints, so that the buttons repaint alone. User-interface thread only.
class ButtonBand {
public:
    static constexpr int kHeight = 28;

    ButtonBand(CWindowBase& window, ButtonBandOwner& owner, int count);

    // The buttons' pictures, in their order (an empty one draws nothing).
    std::vector<CImage32> pieces;

    int buttonAt(int px, int py) const;
    int hover() const { return m_hover; }
    int pressed() const { return m_pressed; }
    void setHover(int button);

    // The window's mouse messages (move, leave, presses, release); true
    // when the band used the message (a leave is always left to the window).
    bool handleMouse(std::uint32_t message, int px, int py);

    // After the window painted its frame: the band's background is kept
    // and the buttons drawn over it.
    void paintOverFrame();
    // The buttons drawn again over the kept background, and shown.
    void present();

private:
    void paint();

    CWindowBase& m_window;
    ButtonBandOwner& m_owner;
    int m_count;
    int m_hover = -1;
    int m_pressed = -1;
    CImage32 m_background;
};
