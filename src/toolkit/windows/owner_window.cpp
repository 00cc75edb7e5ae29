/*
 * Runs the window that stands for the application in the task bar and the tray, and turns what
 * happens to it into callbacks. Create gives it an icon and shows it; AddTrayIcon routes clicks
 * back through SendWindowMessage, so tray clicks, menu selections and window events all meet in
 * WindowProc. From there they leave through the on... functions, each of which may be unset. The
 * decoded icon in m_icon is shared by the window and the tray icon and is loaded by whichever
 * needs it first.
 */
#include "toolkit/windows/owner_window.h"

#include "platform/image_decoder.h"
#include "core/i18n.h"
#include "toolkit/builtin_images.h"

namespace {

// The largest icon that decodes, as a straight-alpha image.
bool loadAppIcon(CImage32& icon) {
    std::vector<IconImage> images = appIconImages();
    // Going from the back yields the largest image only while the list runs from small to large.
    // One that fails to decode or allocate gives way to the next.
    for (auto it = images.rbegin(); it != images.rend(); ++it) {
        const DecodedIcon decoded = decodeIconPng(it->png);
        if (decoded.width < 1 || !icon.CreateImage(decoded.width, decoded.height, true)) {
            continue;
        }
        for (int y = 0; y < decoded.height; ++y) {
            const std::uint32_t* source = &decoded.pixels[static_cast<std::size_t>(y * decoded.width)];
            std::copy(source, source + decoded.width, icon.Row(y));
        }
        return true;
    }
    return false;
}

}  // namespace

ui::Rect OwnerWindow::DefaultRect() {
    const ui::Rect screen = GetScreenRect();
    // Only the screen's size counts, not its origin. On a 1920 x 1080 screen this gives x 755 -
    // 119 = 636 and y 506 + 50 = 556.
    return {(screen.w - 410) / 2 - 119, (screen.h - 68) / 2 + 50, 410, 68};
}

OwnerWindow::~OwnerWindow() {
    // The tray callback holds `this`, so the icon goes before the window it reports to.
    RemoveTrayIcon();
    m_menu.DestroyPlatformWindow();
    DestroyPlatformWindow();
}

bool OwnerWindow::Create() {
    if (Exists()) {
        return true;
    }
    // The title, rectangle and icon are set before CreatePopup, so the platform window starts out
    // with them.
    text = "Lumisto";
    const ui::Rect r = DefaultRect();
    SetRect(r.x, r.y, r.w, r.h);
    if (m_icon.empty()) {
        loadAppIcon(m_icon);
    }
    // Without a decodable icon the window still needs its task-bar entry:
    // a one-pixel image stands in and the application's icon shows.
    if (m_icon.empty()) {
        m_icon.CreateImage(1, 1, true);
    }
    if (!CreatePopup(&m_icon, nullptr)) {
        return false;
    }
    ShowWithoutActivation();
    return true;
}

void OwnerWindow::Follow(int px, int py, int pw, int ph) {
    // Unchanged rectangles are dropped, so this can be called on every move of the main window at
    // little cost.
    if (Exists() && (px != x || py != y || pw != width || ph != height)) {
        SetRect(px, py, pw, ph);
    }
}

void OwnerWindow::ResetPosition() {
    if (!Exists()) {
        return;
    }
    // Showing and restoring come first, so the default rectangle is applied to a normal window and
    // not to a minimised one.
    if (!IsVisible() || IsMinimized()) {
        ShowWithoutActivation();
        Restore();
    }
    const ui::Rect r = DefaultRect();
    SetRect(r.x, r.y, r.w, r.h);
}

bool OwnerWindow::AddTrayIcon() {
    ui::WindowSystem* system = ui::windowSystem();
    // A second call keeps the existing icon and reports success; without a window system the
    // answer is false.
    if (m_tray != nullptr || system == nullptr) {
        return m_tray != nullptr;
    }
    if (m_icon.empty()) {
        loadAppIcon(m_icon);
    }
    // The clicks arrive as the tray callback with the button-up message, as
    // every tray icon reports them to its owner.
    m_tray = system->createTrayIcon(m_icon.empty() ? nullptr : &m_icon, "Lumisto", [this](ui::MouseButton button) {
        if (button == ui::MouseButton::Left || button == ui::MouseButton::Right) {
            const std::intptr_t code = button == ui::MouseButton::Left ? kMsgLButtonUp : kMsgRButtonUp;
            // The icon can be there without the window, before Create for instance; such clicks
            // are dropped.
            if (Exists()) {
                SendWindowMessage(handle, kMsgTrayCallback, 0, code);
            }
        }
    });
    return m_tray != nullptr;
}

void OwnerWindow::RemoveTrayIcon() {
    // The menu belongs to the icon and must not stay open without it.
    m_menu.CloseMenu();
    m_tray.reset();
}

bool OwnerWindow::TrayHostAvailable() const {
    return m_tray != nullptr && m_tray->hostAvailable();
}

void OwnerWindow::OpenTrayMenu() {
    if (m_menu.IsOpen()) {
        return;
    }
    // The items are rebuilt at each opening, so tr gives the texts of the language in use at that
    // moment.
    m_menu.ClearItems();
    m_menu.AddItem(tr("Reset window positions"), kCmdResetPositions);
    m_menu.AddItem("", CPopupMenu::kSeparatorId);
    m_menu.AddItem(tr("Settings"), kCmdSettings);
    m_menu.AddItem("", CPopupMenu::kSeparatorId);
    m_menu.AddItem(tr("Exit"), kCmdExit);
    const ui::Point cursor = GetCursorPosition();
    m_menu.SetPosition(cursor.x - 30, cursor.y - 80);
    // The choice comes back as kMsgMenuSelection with the menu id in the upper half: Settings
    // arrives as (9 << 16) | 402.
    m_menu.Popup(this, handle, kTrayMenuId);
}

MessageResult OwnerWindow::WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
    switch (message) {
    case kMsgPaint:
        if (!canvas.empty()) {
            canvas.resetClip();
            // The alpha byte is forced on because the theme colour may lack it, and the window
            // must be opaque.
            canvas.Fill(theme != nullptr ? (theme->windowColor | 0xFF000000u) : 0xFF000000u);
            Present();
        }
        return 0;
    // Closing is only requested: the message stops here without reaching the base class, and the
    // callback decides what follows.
    case kMsgClose:
        if (onCloseRequest) {
            onCloseRequest();
        }
        return 0;
    case kMsgActivate:
        if (wparam != 0 && onActivated) {
            onActivated();
        }
        break;
    case kMsgSize:
        // m_minimized tells a real restore from an ordinary resize, such as one made by Follow;
        // only the first size message after a minimise calls onRestored.
        if (wparam == kSizeMinimized) {
            m_minimized = true;
            if (onMinimized) {
                onMinimized();
            }
        } else if (m_minimized) {
            m_minimized = false;
            if (onRestored) {
                onRestored();
            }
        }
        break;
    case kMsgMouseWheel:
        if (onWheel) {
            // The upper half is signed: 0xFF88 becomes -120, one notch backwards.
            onWheel(static_cast<std::int16_t>((wparam >> 16) & 0xFFFF));
        }
        return 0;
    case kMsgTrayCallback:
        if (lparam == kMsgLButtonUp && onTrayClick) {
            onTrayClick();
        } else if (lparam == kMsgRButtonUp) {
            OpenTrayMenu();
        }
        return 0;
    case kMsgMenuSelection: {
        const auto selection = static_cast<std::uint32_t>(lparam);
        // Both the signature word and the menu id must match, so a selection from another menu is
        // swallowed and not run as a tray command.
        if (wparam != kMenuSelectionWord || (selection >> 16) != static_cast<std::uint32_t>(kTrayMenuId)) {
            return 0;
        }
        const int command = static_cast<int>(selection & 0xFFFF);
        if (command == kCmdExit) {
            if (onCloseRequest) {
                onCloseRequest();
            }
        } else if (onTrayCommand) {
            onTrayCommand(command);
        }
        return 0;
    }
    default:
        break;
    }
    return CWindowBase::WindowProc(message, wparam, lparam);
}
