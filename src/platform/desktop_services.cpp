/*
 * Reduces user-supplied text to an http or https address and hands it to the desktop. openUrl()
 * passes its input through webAddressToOpen(), so both follow the same rules.
 */
#include "platform/desktop_services.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QString>
#include <QSysInfo>
#include <QUrl>

std::string webAddressToOpen(const std::string& url) {
    const QString text = QString::fromStdString(url).trimmed();
    if (text.isEmpty()) {
        return {};
    }
    // Adds the missing scheme, so "example.com" becomes an http address and passes the check
    // below.
    const QUrl address = QUrl::fromUserInput(text);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        address.host().isEmpty()) {
        return {};
    }
    return address.toString(QUrl::FullyEncoded).toStdString();
}

bool openUrl(const std::string& url) {
    // Without a window application there is no desktop to ask (Qt would
    // only warn), so say so instead.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        return false;
    }
    const std::string address = webAddressToOpen(url);
    // An empty address means refused and never reaches the desktop. Strict parsing fits because
    // the text is already encoded.
    return !address.empty() && QDesktopServices::openUrl(QUrl(QString::fromStdString(address), QUrl::StrictMode));
}

std::string machineHostName() {
    return QSysInfo::machineHostName().toStdString();
}
