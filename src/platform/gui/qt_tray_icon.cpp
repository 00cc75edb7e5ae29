/*
 * Shows an icon with a tooltip in the system tray and turns Qt's activation reasons into left and
 * right clicks for one callback.
 */
#include "platform/gui/qt_tray_icon.h"

#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>

#include "platform/gui/qt_top_level.h"
#include "toolkit/image.h"

namespace ui {

QtTrayIcon::QtTrayIcon(const CImage32* icon, const std::string& tip, std::function<void(MouseButton)> clicked)
    : m_icon(std::make_unique<QSystemTrayIcon>()) {
    if (icon != nullptr && !icon->empty()) {
        // The wrapped image only borrows the canvas memory. Both mirrored() and copy() give an
        // image with pixels of its own, and mirrored() also puts a bottom-row-first canvas
        // upright.
        const QImage image = wrapCanvas(*icon, QImage::Format_ARGB32);
        m_icon->setIcon(QIcon(QPixmap::fromImage(canvasIsFlipped(*icon) ? image.mirrored() : image.copy())));
    }
    m_icon->setToolTip(QString::fromStdString(tip));
    // The callback moves into the lambda and lives as long as the connection, which ends with
    // m_icon.
    QObject::connect(m_icon.get(), &QSystemTrayIcon::activated,
                     [clicked = std::move(clicked)](QSystemTrayIcon::ActivationReason reason) {
                         // Calling an empty std::function would throw.
                         if (!clicked) {
                             return;
                         }
                         // The second press of a quick pair comes only as a
                         // double click: it is a click of its own.
                         if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
                             clicked(MouseButton::Left);
                         } else if (reason == QSystemTrayIcon::Context) {
                             // Other reasons, such as a middle click, are not reported.
                             clicked(MouseButton::Right);
                         }
                     });
    m_icon->show();
}

QtTrayIcon::~QtTrayIcon() {
    m_icon->hide();
}

bool QtTrayIcon::hostAvailable() const {
    // Asked afresh on each call, since a tray can come or go while the program runs.
    return QSystemTrayIcon::isSystemTrayAvailable();
}

}  // namespace ui
