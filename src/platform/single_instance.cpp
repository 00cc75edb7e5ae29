#include "platform/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>

#include <QLocalServer>
#include <QLocalSocket>

namespace {

std::string runtimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') {
        return runtime;
    }
    return "/tmp";
}

// Beside the lock, so that whoever holds the lock owns the socket: a name
// shared by every runtime folder would let two sessions (or a test with its
// own runtime folder) take each other's requests.
std::string socketName() {
    return runtimeFolder() + "/lumisto-" + std::to_string(getuid()) + ".socket";
}

}  // namespace

struct SingleInstance::Impl {
    int fd = -1;
    std::unique_ptr<QLocalServer> server;
    std::function<void()> callback;
};

SingleInstance::SingleInstance() : m_impl(std::make_unique<Impl>()) {}

SingleInstance::~SingleInstance() {
    m_impl->server.reset();
    if (m_impl->fd >= 0) {
        close(m_impl->fd);
    }
}

std::string SingleInstance::lockPath() {
    return runtimeFolder() + "/lumisto-" + std::to_string(getuid()) + ".lock";
}

bool SingleInstance::acquire() {
    m_impl->fd = open(lockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_impl->fd >= 0 && flock(m_impl->fd, LOCK_EX | LOCK_NB) == 0) {
        // Holding the lock means any socket of that name is left over.
        QLocalServer::removeServer(QString::fromStdString(socketName()));
        m_impl->server = std::make_unique<QLocalServer>();
        m_impl->server->setSocketOptions(QLocalServer::UserAccessOption);
        m_impl->server->listen(QString::fromStdString(socketName()));
        QObject::connect(m_impl->server.get(), &QLocalServer::newConnection, [impl = m_impl.get()] {
            while (QLocalSocket* peer = impl->server->nextPendingConnection()) {
                peer->deleteLater();
                if (impl->callback) {
                    impl->callback();
                }
            }
        });
        return true;
    }
    if (m_impl->fd >= 0) {
        close(m_impl->fd);
        m_impl->fd = -1;
    }
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(socketName()));
    if (socket.waitForConnected(1000)) {
        socket.write("raise\n");
        socket.waitForBytesWritten(1000);
        socket.disconnectFromServer();
    }
    return false;
}

void SingleInstance::onActivationRequest(std::function<void()> callback) {
    m_impl->callback = std::move(callback);
}
