/*
 * Opens a path for reading only if it is a regular file or a block device. The type is checked on
 * the open descriptor, so the object checked is the one later read.
 */
#include "io/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

int openRegularFileDescriptor(const std::string& path) {
    if (path.empty()) {
        errno = ENOENT;
        return -1;
    }
    // Without O_NONBLOCK, opening a named pipe that has no writer would hang here.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !(S_ISREG(info.st_mode) || S_ISBLK(info.st_mode))) {
        const int why = S_ISDIR(info.st_mode) ? EISDIR : ENXIO;
        ::close(fd);
        // Set after close, which may change errno itself.
        errno = why;
        return -1;
    }
    // Callers get an ordinary blocking descriptor.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::FILE* openRegularFile(const std::string& path) {
    const int fd = openRegularFileDescriptor(path);
    if (fd < 0) {
        return nullptr;
    }
    // On success the FILE owns the descriptor, and fclose releases both.
    std::FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr) {
        ::close(fd);
    }
    return file;
}

bool isReadableRegularFile(const std::string& path) {
    const int fd = openRegularFileDescriptor(path);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}
