#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/window_system.h"

class QSystemTrayIcon;

namespace ui {

// The tray icon on Qt's QSystemTrayIcon: a StatusNotifierItem when the
// session bus has a watcher with a host, else an XEmbed icon that docks
// into a tray as soon as one runs (also one that starts or restarts later).
// It has no Qt menu: the application opens its own on the right button.
// An XEmbed icon reports both buttons as they are pressed; a
// StatusNotifierItem when the host asks (Activate, ContextMenu).
class QtTrayIcon final : public TrayIcon {
public:
    QtTrayIcon(const CImage32* icon, const std::string& tip, std::function<void(MouseButton)> clicked);
    ~QtTrayIcon() override;
    bool hostAvailable() const override;

private:
    std::unique_ptr<QSystemTrayIcon> m_icon;
};

}  // namespace ui
