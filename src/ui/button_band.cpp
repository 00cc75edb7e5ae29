/*
 * Runs a row of picture buttons along the bottom of a window. Mouse messages change two indices,
 * m_hover and m_pressed (-1 for none), and painting works out each button's look from them.
 * Rectangles and enabled states are asked of the owner each time they are needed. The window calls
 * paintOverFrame after painting its frame, which keeps the clean background that later repaints
 * start from.
 */
#include "ui/button_band.h"

#include "toolkit/artwork_layout.h"

namespace {

constexpr int kDisabledOpacity = 80;

}  // namespace

// Painting indexes `pieces` up to `count`, so whoever fills the pictures must not shrink the
// vector.
ButtonBand::ButtonBand(CWindowBase& window, ButtonBandOwner& owner, int count)
    : pieces(static_cast<std::size_t>(count)), m_window(window), m_owner(owner), m_count(count) {}

int ButtonBand::buttonAt(int px, int py) const {
    // The right and bottom edges are outside: left 10 and width 20 take 10 to 29. Where rectangles
    // overlap, the lower index wins.
    for (int b = 0; b < m_count; ++b) {
        const ImageRect r = m_owner.bandButtonRect(b);
        if (px >= r.left && px < r.left + r.width && py >= r.top && py < r.top + r.height) {
            return b;
        }
    }
    return -1;
}

void ButtonBand::setHover(int button) {
    if (button == m_hover) {
        return;
    }
    m_hover = button;
    m_owner.bandButtonHovered(button);
    present();
}

bool ButtonBand::handleMouse(std::uint32_t message, int px, int py) {
    switch (message) {
    case kMsgMouseMove:
        // Hover is frozen during a press, so the button keeps its pressed look when the pointer
        // slides off.
        if (m_pressed < 0) {
            setHover(buttonAt(px, py));
        }
        if (m_hover >= 0 || m_pressed >= 0) {
            m_window.TrackMouseLeave();
            return true;
        }
        return false;
    case kMsgMouseLeave:
        if (m_pressed < 0) {
            setHover(-1);
        }
        return false;
    case kMsgLButtonDown:
    case kMsgLButtonDblClk:
        // The button comes from the last hover, not from px and py. A double click counts as a
        // press, so quick clicking loses none.
        if (m_hover < 0) {
            return false;
        }
        m_pressed = m_hover;
        m_window.SetCapture();
        present();
        return true;
    case kMsgLButtonUp: {
        if (m_pressed < 0) {
            return false;
        }
        m_window.ReleaseCapture();
        const int pressedButton = m_pressed;
        m_pressed = -1;
        const int under = buttonAt(px, py);
        setHover(under);
        // Needed although setHover paints: after an ordinary click the hover is unchanged and
        // setHover returns early, leaving the pressed look.
        present();
        if (under == pressedButton) {
            m_owner.bandButtonPressed(pressedButton);
        }
        return true;
    }
    default:
        return false;
    }
}

void ButtonBand::paintOverFrame() {
    CImage32& canvas = m_window.canvas;
    if (canvas.empty()) {
        return;
    }
    const int top = m_window.height - kHeight;
    // Copied before the buttons are drawn, or they would become part of the background. In a
    // window 400 high, canvas row 372 lands in row 0.
    m_background.CreateImage(m_window.width, kHeight, false);
    if (!m_background.empty()) {
        m_background.Blit(canvas, 0, -top, true);
    }
    paint();
}

void ButtonBand::paint() {
    CImage32& canvas = m_window.canvas;
    if (canvas.empty()) {
        return;
    }
    // After a change of width the old copy no longer fits and is skipped until paintOverFrame
    // takes a new one.
    if (!m_background.empty() && m_background.width == m_window.width) {
        canvas.Blit(m_background, 0, m_window.height - kHeight, true);
    }
    for (int b = 0; b < m_count; ++b) {
        const CImage32& piece = pieces[static_cast<std::size_t>(b)];
        if (piece.empty()) {
            continue;
        }
        const ImageRect r = m_owner.bandButtonRect(b);
        if (!m_owner.bandButtonEnabled(b)) {
            canvas.BlitFade(piece, r.left, r.top, kDisabledOpacity);
            continue;
        }
        PieceLook look = PieceLook::Normal;
        if (m_pressed == b && m_hover == b) {
            look = PieceLook::Pressed;
        } else if (m_hover == b || m_pressed == b) {
            look = PieceLook::Hover;
        }
        drawPiece(canvas, piece, r.left, r.top, look);
    }
}

void ButtonBand::present() {
    if (!m_window.Exists() || m_window.canvas.empty()) {
        return;
    }
    paint();
    m_window.PresentRect(0, m_window.height - kHeight, m_window.width, kHeight);
}
