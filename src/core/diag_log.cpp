#include "core/diag_log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "core/data_folders.h"

namespace {

constexpr std::size_t kMaxMessage = 32768;

struct LogState {
    std::mutex lock;
    std::string path;
    bool pathSet = false;
    bool firstWritten = false;
};

// Never destroyed, for the same reason as the data folders: threads still
// running at exit may write a line.
LogState& state() {
    static LogState* s = new LogState;
    return *s;
}

}  // namespace

void setLogFile(const std::string& path) {
    LogState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.path = path;
    s.pathSet = true;
    s.firstWritten = false;
}

// Expects the state's lock to be held.
static const std::string& currentPath(LogState& s) {
    if (!s.pathSet) {
        s.path = dataFoldersFromEnvironment().dataFolder + "DIAG.LOG";
        s.pathSet = true;
    }
    return s.path;
}

std::string logFile() {
    LogState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return currentPath(s);
}

void logMessage(const char* format, ...) {
    // The buffer is on the stack so that a streaming thread never allocates here.
    char text[kMaxMessage + 1];
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (written < 0) {
        return;
    }
    const std::size_t length =
        static_cast<std::size_t>(written) < kMaxMessage ? static_cast<std::size_t>(written) : kMaxMessage;
    LogState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    std::FILE* file = std::fopen(currentPath(s).c_str(), s.firstWritten ? "a" : "w");
    if (file == nullptr) {
        return;
    }
    s.firstWritten = true;
    std::fwrite(text, 1, length, file);
    std::fclose(file);
}
