/*
 * Runs a small D-Bus service that tray items register with. The entry point claims the object path
 * and the name on the session bus, then the Qt event loop passes incoming calls to one handler.
 * Registrations go into a list in memory and a text file; property reads are answered from that
 * list and two fixed values.
 */
#include "platform/status_notifier_watcher.h"

#include <cstdio>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QFile>
#include <QStringList>
#include <QVariantMap>

namespace {

constexpr const char* kWatcher = "org.kde.StatusNotifierWatcher";
constexpr const char* kPath = "/StatusNotifierWatcher";

class Watcher final : public QDBusVirtualObject {
public:
    explicit Watcher(QString itemsFile) : m_itemsFile(std::move(itemsFile)) {}

    // Only describes the interface to callers that ask; the calls themselves are answered in
    // handleMessage, so the two must be kept in step.
    QString introspect(const QString&) const override {
        return QStringLiteral(
            "<interface name=\"org.kde.StatusNotifierWatcher\">"
            "<method name=\"RegisterStatusNotifierItem\"><arg type=\"s\" direction=\"in\"/></method>"
            "<method name=\"RegisterStatusNotifierHost\"><arg type=\"s\" direction=\"in\"/></method>"
            "<property name=\"RegisteredStatusNotifierItems\" type=\"as\" access=\"read\"/>"
            "<property name=\"IsStatusNotifierHostRegistered\" type=\"b\" access=\"read\"/>"
            "<property name=\"ProtocolVersion\" type=\"i\" access=\"read\"/>"
            "<signal name=\"StatusNotifierItemRegistered\"><arg type=\"s\"/></signal>"
            "</interface>");
    }

    // True tells Qt the message was dealt with; on false Qt answers the caller with an error.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& bus) override {
        const QString member = message.member();
        if (message.interface() == QLatin1String(kWatcher) && member == QLatin1String("RegisterStatusNotifierItem")) {
            QString item = message.arguments().value(0).toString();
            // An item may name its object path only; the sender is its service.
            if (item.startsWith(QLatin1Char('/'))) {
                // For a received message this is the sender's bus name: "/StatusNotifierItem" from
                // :1.42 is recorded as ":1.42".
                item = message.service();
            }
            // Entries are neither merged nor removed, so an item that registers twice is listed
            // twice.
            m_items << item;
            QFile file(m_itemsFile);
            // Append keeps the lines of earlier items; when the file cannot be opened, the
            // registration is still answered and announced.
            if (file.open(QIODevice::Append | QIODevice::Text)) {
                file.write(item.toUtf8() + "\n");
            }
            bus.send(message.createReply());
            QDBusMessage signal = QDBusMessage::createSignal(QLatin1String(kPath), QLatin1String(kWatcher),
                                                             QStringLiteral("StatusNotifierItemRegistered"));
            signal << item;
            bus.send(signal);
            return true;
        }
        if (message.interface() == QLatin1String(kWatcher) && member == QLatin1String("RegisterStatusNotifierHost")) {
            bus.send(message.createReply());
            return true;
        }
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties")) {
            QVariantMap all;
            all.insert(QStringLiteral("RegisteredStatusNotifierItems"), m_items);
            all.insert(QStringLiteral("IsStatusNotifierHostRegistered"), true);
            all.insert(QStringLiteral("ProtocolVersion"), 0);
            if (member == QLatin1String("GetAll")) {
                bus.send(message.createReply(QVariant::fromValue(all)));
                return true;
            }
            if (member == QLatin1String("Get")) {
                const QString name = message.arguments().value(1).toString();
                // Argument 0 is the interface and 1 the property. Get must return a D-Bus variant,
                // hence the QDBusVariant; the map sent by GetAll already carries its values as
                // variants.
                bus.send(message.createReply(QVariant::fromValue(QDBusVariant(all.value(name)))));
                return true;
            }
        }
        return false;
    }

private:
    QString m_itemsFile;
    QStringList m_items;
};

}  // namespace

int runStatusNotifierWatcher(int argc, char** argv, const std::string& itemsFile) {
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    Watcher watcher(QString::fromStdString(itemsFile));
    // The object is registered before the name, so a client that sees the name appear finds the
    // object in place.
    if (!bus.isConnected() || !bus.registerVirtualObject(QLatin1String(kPath), &watcher) ||
        !bus.registerService(QLatin1String(kWatcher))) {
        std::fprintf(stderr, "sni_watcher: cannot own %s\n", kWatcher);
        return 1;
    }
    return app.exec();
}
