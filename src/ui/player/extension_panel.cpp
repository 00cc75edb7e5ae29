/*
 * Slides a small two-button panel out from under the main window's lower edge and back. open and
 * close only set the wanted state; tick moves the height and the button fades one step toward it
 * and asks for a repaint, so it has to be called repeatedly while animating() is true. follow
 * keeps the panel at the main window's position and width. Pointer messages are translated to rows
 * of the full-height face, which compose draws whole and shows from the bottom up, and clicks
 * leave through the hooks.
 */
#include "ui/player/extension_panel.h"

#include <algorithm>
#include <string_view>

#include "ui/player/player_controls.h"
#include "core/settings.h"
#include "library/folder_entries.h"
#include "toolkit/builtin_images.h"

namespace al = artwork_layout;

namespace {

constexpr int kButtonTop = 9;
constexpr int kHomeLeft = 29;
constexpr int kSettingsLeft = 87;
constexpr int kButtonSize = 50;
constexpr std::uint8_t kBodyAlpha = 224;

// The home page is a web page: an address of another scheme from an edited
// configuration (file:, a desktop handler) is not handed to the desktop's
// opener, which would start whatever program claims it.
bool isWebAddress(const std::string& url) {
    const auto startsWith = [&url](std::string_view prefix) {
        return url.size() > prefix.size() &&
               equalsIgnoringAsciiCase(std::string_view(url).substr(0, prefix.size()), prefix);
    };
    return startsWith("http://") || startsWith("https://");
}

}  // namespace

ExtensionPanel::ExtensionPanel() {
    text = "WIN_EXTENSION";
}

// The button pieces are cut once here. The main window's rectangle is copied, not referenced;
// follow compares against this copy later.
bool ExtensionPanel::create(CWindowBase* owner, const CWindowBase& mainWindow) {
    m_home = cutPiece(systemButtonImage, al::kHomeButton);
    m_settings = cutPiece(systemButtonImage, al::kSettingsButton);
    m_homeLit = cutPiece(systemButtonImage, al::kHomeButtonLit);
    m_settingsLit = cutPiece(systemButtonImage, al::kSettingsButtonLit);
    // The limits have to allow a single pixel, the height the window is created with.
    minTrackWidth = 1;
    minTrackHeight = 1;
    maxTrackHeight = kFullHeight;
    m_mainX = mainWindow.x;
    m_mainY = mainWindow.y;
    m_mainW = mainWindow.width;
    m_mainH = mainWindow.height;
    // Created at one pixel and hidden: the slide gives it its height.
    SetRect(m_mainX, m_mainY + m_mainH, std::max(m_mainW, 1), 1);
    if (!CreatePopup(nullptr, owner)) {
        return false;
    }
    SetSystemButtons(0);
    SetLayered(true);
    ApplySizeLimits();
    ResizeCanvas();
    Hide(false);
    // m_height is the slide's own position and may be 0, while the real window is never lower than
    // one pixel.
    m_height = 0;
    return true;
}

void ExtensionPanel::open() {
    m_open = true;
}

void ExtensionPanel::close() {
    m_open = false;
}

void ExtensionPanel::follow(const CWindowBase& mainWindow) {
    if (mainWindow.x == m_mainX && mainWindow.y == m_mainY && mainWindow.width == m_mainW &&
        mainWindow.height == m_mainH) {
        return;
    }
    // Moved along with the main window, the panel shows the same face.
    if (mainWindow.width != m_mainW) {
        m_dirty = true;
    }
    m_mainX = mainWindow.x;
    m_mainY = mainWindow.y;
    m_mainW = mainWindow.width;
    m_mainH = mainWindow.height;
    // A hidden panel only remembers the new rectangle; the slide places it when it opens.
    if (m_height > 0) {
        applyGeometry();
    }
}

void ExtensionPanel::applyGeometry() {
    if (!Exists()) {
        return;
    }
    const int w = std::max(m_mainW, 1);
    const int h = std::max(m_height, 1);
    const bool sized = w != width || h != height;
    SetRect(m_mainX, m_mainY + m_mainH, w, h);
    // The canvas is renewed only when the size changed or none exists, so following a moved main
    // window stays cheap.
    if (sized || canvas.empty()) {
        ResizeCanvas();
        m_dirty = true;
    }
}

// Expects coordinates of the full face, not of the partly visible window; callers add the offset
// first. The result is 1 for home, 2 for settings and 0 for neither.
int ExtensionPanel::buttonAt(int px, int py) {
    if (py < kButtonTop || py >= kButtonTop + kButtonSize) {
        return 0;
    }
    if (px >= kHomeLeft && px < kHomeLeft + kButtonSize) {
        return 1;
    }
    if (px >= kSettingsLeft && px < kSettingsLeft + kButtonSize) {
        return 2;
    }
    return 0;
}

bool ExtensionPanel::animating() const {
    const bool sliding = m_open ? m_height < kFullHeight : m_height > 0;
    // Each fade is finished at 255 for the hovered button and at 0 for the other.
    return m_dirty || sliding || m_alpha[0] != (m_hover == 1 ? 255 : 0) || m_alpha[1] != (m_hover == 2 ? 255 : 0);
}

void ExtensionPanel::tick() {
    bool changed = m_dirty;
    if (m_open && m_height < kFullHeight) {
        // Each step covers a seventh of the remaining way, so the slide slows toward its end; the
        // extra 1 keeps it moving once the division gives 0. With a full height of 68 it goes 0,
        // 10, 19 and so on.
        m_height = std::min(kFullHeight, m_height + (kFullHeight - m_height) / 7 + 1);
        changed = true;
        applyGeometry();
        // Shown only after the geometry is set, so the panel does not appear at its old place, and
        // without taking the activation from another window.
        if (Exists() && !IsVisible()) {
            ShowWithoutActivation();
        }
    } else if (!m_open && m_height > 0) {
        m_height -= m_height / 7 + 1;
        changed = true;
        // One pixel is the smallest window, so the slide ends here by hiding it. Hover, press and
        // fades are reset too, so the next opening starts with unlit buttons.
        if (m_height <= 1) {
            m_height = 0;
            m_hover = 0;
            m_pressed = 0;
            m_alpha[0] = m_alpha[1] = 0;
            if (Exists()) {
                Hide(false);
            }
        } else {
            applyGeometry();
        }
    }
    for (int b = 0; b < 2; ++b) {
        const int before = m_alpha[b];
        m_alpha[b] = fadeToward(before, m_hover == b + 1);
        if (m_alpha[b] != before) {
            changed = true;
        }
    }
    if (changed && m_height > 0) {
        // Cleared before the repaint, so a mark set during painting is kept for the next tick.
        // While the panel is hidden the mark stays.
        m_dirty = false;
        Repaint();
    }
}

void ExtensionPanel::setHover(int button) {
    // Without a change the help hook is not called again, however many moves arrive over one
    // button.
    if (button == m_hover) {
        return;
    }
    m_hover = button;
    if (m_hooks.showHelp) {
        // Home passes 3 and settings 4; 0 stands for no button.
        m_hooks.showHelp(kHelpArea, button == 0 ? 0 : button + 2);
    }
}

MessageResult ExtensionPanel::WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
    // The face is drawn from the bottom up: while the panel slides, its top
    // rows are hidden under the main window's edge.
    const int offset = kFullHeight - height;
    switch (message) {
    case kMsgPaint:
        compose();
        return 0;
    case kMsgMouseMove:
        TrackMouseLeave();
        setHover(buttonAt(PointX(lparam), PointY(lparam) + offset));
        return 0;
    case kMsgLButtonDown:
    case kMsgLButtonDblClk:
        m_pressed = buttonAt(PointX(lparam), PointY(lparam) + offset);
        if (m_pressed != 0) {
            // The capture brings the release here even when the pointer has left the panel.
            SetCapture();
        }
        return 0;
    case kMsgLButtonUp: {
        ReleaseCapture();
        const int under = buttonAt(PointX(lparam), PointY(lparam) + offset);
        const int pressed = m_pressed;
        // The press is cleared before a hook runs, so whatever the hook opens does not find a
        // button still held.
        m_pressed = 0;
        setHover(under);
        // A button acts only when press and release fall on the same one; sliding off before
        // releasing does nothing.
        if (pressed != 0 && pressed == under) {
            if (pressed == 1 && m_hooks.openUrl && isWebAddress(settings().homePage)) {
                m_hooks.openUrl(settings().homePage);
            } else if (pressed == 2 && m_hooks.openSettings) {
                m_hooks.openSettings();
            }
        }
        return 0;
    }
    case kMsgMouseLeave:
        // While a button is held the hover stays; the release sets it from the pointer's position.
        if (m_pressed == 0) {
            setHover(0);
        }
        return 0;
    case kMsgMouseWheel:
        if (m_hooks.wheel) {
            // The upper half of wparam is a signed step: 0xFF88 becomes -120.
            m_hooks.wheel(static_cast<std::int16_t>((wparam >> 16) & 0xFFFF));
        }
        return 0;
    default:
        break;
    }
    return CFrameWindow::WindowProc(message, wparam, lparam);
}

void ExtensionPanel::PaintBackground() {
    compose();
}

// Composes the full 68-row face with straight alpha, shows its bottom rows
// and presents the premultiplied result.
void ExtensionPanel::compose() {
    if (!Exists() || canvas.empty() || width <= 0) {
        return;
    }
    const Theme& t = *theme;
    const int w = width;
    const int h = kFullHeight;
    CImage32 face;
    if (!face.CreateImage(w, h, true)) {
        return;
    }
    face.Fill(t.windowColor | 0xFF000000);
    face.GradientFill(0, 0, w, h, 0x18FFFFFF, 0x00FFFFFF, true);
    face.GradientFill(0, h - 16, w, 16, 0x00000000, 0x40000000, true);
    // A dark edge with a soft inner highlight, open at the top where the
    // panel meets the main window.
    face.SetPen(0xFF000000);
    face.DrawVLine(0, 0, h - 1);
    face.DrawVLine(w - 1, 0, h - 1);
    face.DrawHLine(0, w - 1, h - 1);
    face.SetPen(0x30FFFFFF);
    face.DrawVLine(1, 0, h - 3);
    face.DrawVLine(w - 2, 0, h - 3);
    face.DrawHLine(2, w - 3, h - 2);
    face.SetPen(0x60000000);
    face.DrawHLine(1, w - 2, 0);

    const CImage32* normal[2] = {&m_home, &m_settings};
    const CImage32* lit[2] = {&m_homeLit, &m_settingsLit};
    const int left[2] = {kHomeLeft, kSettingsLeft};
    for (int b = 0; b < 2; ++b) {
        // The held button drops by one row, but only while the pointer is over it.
        const int by = kButtonTop + (m_pressed == b + 1 && m_hover == b + 1 ? 1 : 0);
        if (!normal[b]->empty()) {
            face.Blit(*normal[b], left[b], by, false);
        }
        if (!lit[b]->empty()) {
            // The lit picture goes over the normal one with the fade's current strength, so the
            // two blend while hovering starts or ends.
            face.BlitFade(*lit[b], left[b], by, m_alpha[b]);
        }
    }
    // Translucent body with rounded bottom corners.
    face.SetAlpha(kBodyAlpha);
    face.SetAlphaHLine(0, 1, h - 1, 0);
    face.SetAlphaHLine(w - 2, w - 1, h - 1, 0);
    face.SetAlphaVLine(0, h - 2, h - 2, 0);
    face.SetAlphaVLine(w - 1, h - 2, h - 2, 0);

    canvas.resetClip();
    // The negative offset pushes the upper rows out of the canvas: at height 20 of 68 the face
    // starts at -48 and its last 20 rows show.
    canvas.Blit(face, 0, height - h, true);
    canvas.Premultiply();
    PresentLayered();
}
