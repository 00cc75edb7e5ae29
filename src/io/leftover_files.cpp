/*
 * Recognises temporary files by the shape of their names and deletes those older than a given
 * time. A name must fit one of two strict patterns in which the variable parts are digits only, so
 * that ordinary files with similar names stay. Errors are held per folder or per file, so one bad
 * folder does not stop the others.
 */
#include "io/leftover_files.h"

#include <system_error>

#include "core/diag_log.h"

namespace {

// Checks the half-open range from..to. An empty range is false, so a name with a missing number
// does not match.
bool isDigits(const std::string& text, std::size_t from, std::size_t to) {
    if (from >= to) {
        return false;
    }
    for (std::size_t i = from; i < to; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    return true;
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// "NAME.tmpPID-N"
bool isSaveTemporary(const std::string& name) {
    // The last ".tmp" counts, since NAME may contain one itself. For "a.tmp12-3" it is at 1, the
    // dash at 7, and the digits checked are "12" and "3". A name that starts with ".tmp" has no
    // NAME part and is refused.
    const std::size_t tmp = name.rfind(".tmp");
    if (tmp == std::string::npos || tmp == 0) {
        return false;
    }
    const std::size_t dash = name.find('-', tmp + 4);
    return dash != std::string::npos && isDigits(name, tmp + 4, dash) && isDigits(name, dash + 1, name.size());
}

// "~MUSINFO.NNN.TMP" and its kin, with or without ".DFI".
bool isDownloadTemporary(std::string name) {
    if (endsWith(name, ".DFI")) {
        name.resize(name.size() - 4);
    }
    for (const char* prefix : {"~MUSINFO.", "~MUS_LRC.", "~MUS_PIC."}) {
        const std::string p(prefix);
        if (name.compare(0, p.size(), p) == 0 && endsWith(name, ".TMP")) {
            // "~MUSINFO.001.TMP" has its digits from 9 to 12. In "~MUSINFO.TMP" the prefix and the
            // ending share a dot, the range 9 to 8 is empty, and the name is refused.
            return isDigits(name, p.size(), name.size() - 4);
        }
    }
    return false;
}

}  // namespace

bool isLeftoverTemporaryName(const std::string& name) {
    return isSaveTemporary(name) || isDownloadTemporary(name);
}

int removeLeftoverTemporaryFiles(const std::vector<std::string>& folders, std::filesystem::file_time_type before) {
    int removed = 0;
    for (const std::string& folder : folders) {
        std::error_code error;
        std::filesystem::directory_iterator it(folder, error);
        // The error_code forms do not throw: a folder that cannot be opened or read further just
        // ends its own loop.
        for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
            std::error_code ignored;
            const std::string name = it->path().filename().string();
            // The name is tested first, so other files are never examined further. A file written
            // exactly at the limit is kept.
            if (!isLeftoverTemporaryName(name) || !it->is_regular_file(ignored) ||
                it->last_write_time(ignored) >= before) {
                continue;
            }
            if (std::filesystem::remove(it->path(), ignored)) {
                ++removed;
            }
        }
    }
    if (removed > 0) {
        logMessage("removed %d temporary files left by an earlier run\n", removed);
    }
    return removed;
}
