#include "toolkit/windows/owner_window.h"

#include "platform/image_decoder.h"
#include "toolkit/builtin_images.h"

namespace {

// The largest icon that decodes, as a straight-alpha image.
bool loadAppIcon(CImage32& icon) {
    std::vector<IconImage> images = appIconImages();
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
    return {(screen.w - 410) / 2 - 119, (screen.h - 68) / 2 + 50, 410, 68};
}

bool OwnerWindow::Create() {
    if (Exists()) {
        return true;
    }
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

void OwnerWindow::SetTitle(const std::string& title) {
    if (title == windowTitle) {
        return;
    }
    windowTitle = title;
    if (surface != nullptr) {
        surface->setTitle(title);
    }
}

void OwnerWindow::Follow(int px, int py, int pw, int ph) {
    if (Exists() && (px != x || py != y || pw != width || ph != height)) {
        SetRect(px, py, pw, ph);
    }
}

MessageResult OwnerWindow::WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
    switch (message) {
    case kMsgPaint:
        if (!canvas.empty()) {
            canvas.resetClip();
            canvas.Fill(theme != nullptr ? (theme->windowColor | 0xFF000000u) : 0xFF000000u);
            Present();
        }
        return 0;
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
    default:
        break;
    }
    return CWindowBase::WindowProc(message, wparam, lparam);
}
