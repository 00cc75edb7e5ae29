/*
 * Replaces GLib's default log handler and Qt's message handler with functions that drop debug and
 * information messages and write the others to the diagnostic log. A fatal Qt message goes to the
 * handler that was installed before.
 */
#include "platform/library_messages.h"

#include <glib.h>

#include <QtGlobal>
#include <QString>

#include "core/diag_log.h"

namespace {

QtMessageHandler g_previousQtHandler = nullptr;

void logGlibMessage(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer) {
    if ((level & (G_LOG_LEVEL_DEBUG | G_LOG_LEVEL_INFO)) != 0) {
        return;
    }
    logMessage("%s: %s\n", domain != nullptr ? domain : "GLib", message != nullptr ? message : "");
}

void logQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg) {
        // Qt itself ends the process once the handler returns from a fatal message.
        if (g_previousQtHandler != nullptr) {
            g_previousQtHandler(type, context, message);
        }
        return;
    }
    if (type == QtDebugMsg || type == QtInfoMsg) {
        return;
    }
    logMessage("Qt: %s\n", message.toUtf8().constData());
}

}  // namespace

void routeLibraryMessagesToLog() {
    g_log_set_default_handler(logGlibMessage, nullptr);
    g_previousQtHandler = qInstallMessageHandler(logQtMessage);
}
