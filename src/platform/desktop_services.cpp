#include "platform/desktop_services.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QString>
#include <QUrl>

bool openUrl(const std::string& url) {
    // Without a window application there is no desktop to ask (Qt would
    // only warn), so say so instead.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        return false;
    }
    const QUrl address = QUrl::fromUserInput(QString::fromStdString(url).trimmed());
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        address.host().isEmpty()) {
        return false;
    }
    return QDesktopServices::openUrl(address);
}
