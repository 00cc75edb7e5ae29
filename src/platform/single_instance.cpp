#include "platform/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include "core/diag_log.h"
#include "platform/hand_over_message.h"

namespace {

constexpr const char* kLockName = "LUMISTO.LCK";
// Later instances served at once; more are turned away, so a flood of
// connections costs the player nothing but closing them.
constexpr int kMaxConnections = 16;
// A connection that sends nothing more for this long is closed.
constexpr int kConnectionTimeoutMs = 3000;
// A socket's name must fit its address (108 bytes with the terminator).
constexpr std::size_t kMaxSocketPath = 100;

std::string withSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

bool isDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A folder only this user can enter: created 0700 when missing; refused when
// it is a link, no directory, or another user's; narrowed to 0700 when it is
// this user's but open to others.
bool makePrivateFolder(const std::string& path) {
    ::mkdir(path.c_str(), 0700);
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
        return false;
    }
    return (info.st_mode & 077) == 0 || ::chmod(path.c_str(), 0700) == 0;
}

// One name per data folder, so that players of different data folders
// sharing a runtime folder never meet.
std::string socketName(const std::string& dataFolder) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : dataFolder) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    static const char kHex[] = "0123456789abcdef";
    std::string name = "lumisto-";
    for (int shift = 60; shift >= 0; shift -= 4) {
        name += kHex[(hash >> shift) & 15];
    }
    return name + ".socket";
}

// The socket's path: in the runtime folder, else in the data folder's private
// "run" folder, else (a data folder too deep for a socket's name) in a fresh
// private folder of an unpredictable name in /tmp, which `created` names.
std::string chooseSocketPath(const std::string& dataFolder, std::string& created) {
    const std::string name = socketName(dataFolder);
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/' && isDirectory(runtime) &&
        withSlash(runtime).size() + name.size() <= kMaxSocketPath) {
        return withSlash(runtime) + name;
    }
    const std::string run = dataFolder + "run";
    if (run.size() + 1 + name.size() <= kMaxSocketPath && makePrivateFolder(run)) {
        return run + "/" + name;
    }
    char folder[] = "/tmp/lumisto-XXXXXX";
    if (::mkdtemp(folder) != nullptr && makePrivateFolder(folder)) {
        created = folder;
        return created + "/" + name;
    }
    return {};
}

// The socket the holder of the lock wrote into it (its first line).
std::string readSocketPath(const std::string& lockPath) {
    const int fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return {};
    }
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    const std::string text = n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
    const std::size_t end = text.find('\n');
    return end == std::string::npos ? std::string() : text.substr(0, end);
}

// Hands `message` to the instance listening at `path`; false when nobody of
// this user listens there.
bool handOver(const std::string& path, const std::string& message) {
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(path));
    if (!socket.waitForConnected(1000)) {
        return false;
    }
    if (!peerIsSameUser(static_cast<int>(socket.socketDescriptor()))) {
        logMessage("single instance: %s belongs to another user; nothing handed over\n", path.c_str());
        socket.abort();
        return true;
    }
    socket.write(message.data(), static_cast<qint64>(message.size()));
    for (int i = 0; i < 50 && socket.bytesToWrite() > 0; ++i) {
        socket.waitForBytesWritten(100);
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) {
        socket.waitForDisconnected(1000);
    }
    return true;
}

}  // namespace

bool peerIsSameUser(int socketDescriptor) {
    struct ucred peer {};
    socklen_t length = sizeof peer;
    return socketDescriptor >= 0 && ::getsockopt(socketDescriptor, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 &&
           length == sizeof peer && peer.uid == ::geteuid();
}

struct SingleInstance::Impl {
    int fd = -1;
    std::string socketPath;
    std::string createdFolder;
    std::unique_ptr<QLocalServer> server;
    std::function<void(const std::vector<std::string>&)> callback;
    int active = 0;
    bool turningAway = false;

    bool listen(const std::string& dataFolder);
    void accept(QLocalSocket* peer);
};

bool SingleInstance::Impl::listen(const std::string& dataFolder) {
    socketPath = chooseSocketPath(dataFolder, createdFolder);
    if (socketPath.empty()) {
        logMessage("single instance: no private folder for the socket; later instances cannot reach this one\n");
        return false;
    }
    // Holding the lock means any socket of that name is left over.
    QLocalServer::removeServer(QString::fromStdString(socketPath));
    server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(QString::fromStdString(socketPath))) {
        logMessage("single instance: cannot listen at %s\n", socketPath.c_str());
        server.reset();
        socketPath.clear();
        return false;
    }
    QObject::connect(server.get(), &QLocalServer::newConnection, [this] {
        while (QLocalSocket* peer = server->nextPendingConnection()) {
            accept(peer);
        }
    });
    // Later instances find the socket through the lock file, whatever their
    // runtime folder.
    const std::string line = socketPath + "\n";
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, line.data(), line.size(), 0) != static_cast<ssize_t>(line.size())) {
        logMessage("single instance: cannot write the lock file\n");
    }
    return true;
}

void SingleInstance::Impl::accept(QLocalSocket* peer) {
    QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
    if (!peerIsSameUser(static_cast<int>(peer->socketDescriptor()))) {
        logMessage("single instance: refused a connection from another user\n");
        peer->abort();
        peer->deleteLater();
        return;
    }
    if (active >= kMaxConnections) {
        if (!turningAway) {
            logMessage("single instance: more than %d instances at once; turning the others away\n", kMaxConnections);
        }
        turningAway = true;
        peer->abort();
        peer->deleteLater();
        return;
    }
    ++active;
    // Bounded reads: Qt would otherwise buffer whatever the peer sends.
    peer->setReadBufferSize(64 * 1024);
    auto reader = std::make_shared<HandOverReader>();
    auto done = std::make_shared<bool>(false);
    const auto finish = [this, peer, reader, done] {
        if (*done) {
            return;
        }
        *done = true;
        --active;
        if (active == 0) {
            turningAway = false;
        }
        if (reader->overBounds()) {
            logMessage("single instance: a request over %zu paths or %zu bytes; the rest was refused\n",
                       kMaxHandOverPaths, kMaxHandOverBytes);
        }
        peer->abort();
        peer->deleteLater();
        if (callback) {
            callback(reader->paths());
        }
    };
    const auto take = [peer, reader, finish] {
        while (peer->bytesAvailable() > 0) {
            const QByteArray bytes = peer->read(64 * 1024);
            if (!reader->feed(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))) {
                finish();
                return;
            }
        }
    };
    QObject::connect(peer, &QLocalSocket::readyRead, peer, take);
    QObject::connect(peer, &QLocalSocket::disconnected, peer, [take, finish] {
        take();
        finish();
    });
    QTimer::singleShot(kConnectionTimeoutMs, peer, finish);
    take();
    if (peer->state() == QLocalSocket::UnconnectedState) {
        finish();
    }
}

SingleInstance::SingleInstance() : m_impl(std::make_unique<Impl>()) {}

SingleInstance::~SingleInstance() {
    if (m_impl->server) {
        m_impl->server->close();
        m_impl->server.reset();
        ::unlink(m_impl->socketPath.c_str());
    }
    if (!m_impl->createdFolder.empty()) {
        ::rmdir(m_impl->createdFolder.c_str());
    }
    if (m_impl->fd >= 0) {
        ::close(m_impl->fd);
    }
}

std::string SingleInstance::lockPath(const std::string& dataFolder) {
    return withSlash(dataFolder) + kLockName;
}

std::string SingleInstance::socketPath() const {
    return m_impl->socketPath;
}

bool SingleInstance::acquire(const std::string& dataFolderPath, const std::vector<std::string>& files) {
    const std::string dataFolder = withSlash(dataFolderPath);
    ::mkdir(dataFolder.c_str(), 0700);
    const std::string lock = lockPath(dataFolder);
    m_impl->fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_impl->fd < 0) {
        // A read-only data folder may still hold the lock file of a run.
        m_impl->fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    }
    if (m_impl->fd < 0) {
        // No lock file can exist where none can be made (a data folder that
        // cannot be created or written): no other run can hold it either,
        // and the player runs, saving nothing.
        return true;
    }
    if (::flock(m_impl->fd, LOCK_EX | LOCK_NB) == 0) {
        m_impl->listen(dataFolder);
        return true;
    }
    ::close(m_impl->fd);
    m_impl->fd = -1;
    // The holder writes its socket into the lock file just after taking the
    // lock; a start at that very moment waits for it briefly.
    const std::string message = encodeHandOver(files);
    for (int attempt = 0; attempt < 20; ++attempt) {
        const std::string path = readSocketPath(lock);
        if (!path.empty() && handOver(path, message)) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void SingleInstance::onRequest(std::function<void(const std::vector<std::string>& files)> callback) {
    m_impl->callback = std::move(callback);
}
