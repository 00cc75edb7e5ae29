/*
 * Moves an unreadable file to a numbered name beside it and remembers the paths where that move
 * failed. The remembered set lasts as long as the process and is guarded by one mutex, so a writer
 * can ask about a path before it touches it.
 */
#include "io/damaged_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

#include "core/diag_log.h"

namespace {

std::mutex g_lock;
// Built on first use; callers hold g_lock while they use the returned set.
std::set<std::string>& blocked() {
    static std::set<std::string> paths;
    return paths;
}

// lstat does not follow links, so a dangling link also counts as a taken name.
bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

std::string setAsideDamagedFile(const std::string& path, std::initializer_list<const char*> sideSuffixes) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || (S_ISREG(info.st_mode) && info.st_size == 0)) {
        return {};
    }
    int why = 0;
    for (int n = 1; n < 1000; ++n) {
        const std::string aside = path + ".bad-" + std::to_string(n);
        bool taken = exists(aside);
        // The number must be free for the whole group: if "a.db.bad-1-journal" exists, "a.db"
        // moves on to number 2.
        for (const char* suffix : sideSuffixes) {
            taken = taken || exists(aside + suffix);
        }
        if (taken) {
            continue;
        }
        if (std::rename(path.c_str(), aside.c_str()) == 0) {
            for (const char* suffix : sideSuffixes) {
                std::rename((path + suffix).c_str(), (aside + suffix).c_str());
            }
            logMessage("%s could not be read; kept as %s\n", path.c_str(), aside.c_str());
            return aside;
        }
        why = errno;
        // Only a taken name leads to the next number; a failed rename ends the search.
        break;
    }
    logMessage("%s could not be read and not be set aside (%s); it is not written this run\n", path.c_str(),
               std::strerror(why));
    std::lock_guard<std::mutex> lock(g_lock);
    blocked().insert(path);
    return {};
}

bool isWriteBlocked(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_lock);
    return blocked().count(path) != 0;
}
