/*
 * Lists a folder once and answers from that list whether a name is there, sparing repeated lookups
 * the disk. `list` reads and sorts the entries, then records the lower-case names and the CUE
 * sheets as positions in the sorted order. The free functions test whether a path can be opened,
 * using a listing either to rule a name out or to find it under another case. Files held in memory
 * count as openable too.
 */
#include "library/folder_entries.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "io/file_reader.h"
#include "io/memory_files.h"
#include "library/media_item.h"

std::string asciiLowered(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lowered;
}

// Only A to Z are folded. Bytes of UTF-8 letters are compared as they are, so "É" and "é" differ.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z') {
            x = static_cast<char>(x - 'A' + 'a');
        }
        if (y >= 'A' && y <= 'Z') {
            y = static_cast<char>(y - 'A' + 'a');
        }
        if (x != y) {
            return false;
        }
    }
    return true;
}

// Digit runs compare by value and the rest byte by byte without ASCII case, so "track2" comes
// before "Track10".
bool fileManagerLess(std::string_view a, std::string_view b) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const auto lower = [](char c) {
        // Made unsigned so that UTF-8 bytes sort after ASCII whether or not `char` is signed.
        return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    };
    // One run of digits: its extent without leading zeros.
    const auto number = [&digit](std::string_view text, std::size_t& at) {
        // The last zero of a run is kept: "000" gives "0" and "007" gives "7".
        while (at < text.size() && text[at] == '0' && at + 1 < text.size() && digit(text[at + 1])) {
            ++at;
        }
        const std::size_t begin = at;
        while (at < text.size() && digit(text[at])) {
            ++at;
        }
        return text.substr(begin, at - begin);
    };
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (digit(a[i]) && digit(b[j])) {
            const std::string_view x = number(a, i);
            const std::string_view y = number(b, j);
            // Without leading zeros the longer run is the larger number, and for equal lengths
            // text order is number order. Nothing is converted, so long runs cannot overflow.
            if (x.size() != y.size()) {
                return x.size() < y.size();
            }
            if (x != y) {
                return x < y;
            }
            // `number` has already moved both positions past their runs.
            continue;
        }
        if (lower(a[i]) != lower(b[j])) {
            return lower(a[i]) < lower(b[j]);
        }
        ++i;
        ++j;
    }
    if ((i < a.size()) != (j < b.size())) {
        return j < b.size();
    }
    // Names that differ only in case or leading zeros still have one order.
    return a < b;
}

namespace {

// The trailing "/" lets paths be formed by plain joining and compared as prefixes. An empty folder
// becomes "/".
std::string withTrailingSlash(std::string_view folder) {
    std::string result(folder);
    if (result.empty() || result.back() != '/') {
        result += '/';
    }
    return result;
}

}  // namespace

FolderEntries FolderEntries::unlisted(std::string_view folder) {
    FolderEntries result;
    result.m_folder = withTrailingSlash(folder);
    struct stat info {};
    // Only these two errors prove that the folder is not there. After another one, such as a
    // refused permission, `mayHold` goes on answering yes.
    result.m_absent = ::stat(result.m_folder.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
    return result;
}

std::optional<FolderEntries> FolderEntries::list(std::string_view folder) {
    FolderEntries result;
    result.m_folder = withTrailingSlash(folder);
    DIR* dir = ::opendir(result.m_folder.c_str());
    if (dir == nullptr) {
        return std::nullopt;
    }
    result.m_listed = true;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        Entry item;
        item.name = std::string(name);
        if (entry->d_type == DT_DIR) {
            item.directory = true;
        } else if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            // `stat` follows links, so a link to a folder counts as a folder. It also settles
            // entries whose type the file system does not report; if it fails, the entry counts as
            // a file.
            struct stat info {};
            item.directory = ::stat((result.m_folder + item.name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        }
        result.m_entries.push_back(std::move(item));
    }
    ::closedir(dir);
    // The order a file manager shows, so a folder's files join a list as
    // the user sees them, whatever order the file system keeps.
    std::sort(result.m_entries.begin(), result.m_entries.end(),
              [](const Entry& x, const Entry& y) { return fileManagerLess(x.name, y.name); });
    // The positions stored here refer to the sorted order, so this has to come after the sort.
    for (std::size_t i = 0; i < result.m_entries.size(); ++i) {
        const Entry& item = result.m_entries[i];
        result.m_lowerNames.emplace(asciiLowered(item.name), i);
        if (!item.directory && hasExtension(item.name, "cue")) {
            result.m_cueSheets.push_back(i);
        }
    }
    return result;
}

const FolderEntries::Entry* FolderEntries::findIgnoringCase(std::string_view name) const {
    const auto it = m_lowerNames.find(asciiLowered(name));
    return it == m_lowerNames.end() ? nullptr : &m_entries[it->second];
}

// A yes is only a maybe: an unlisted folder may hold anything, and a listed "A.jpg" also gives yes
// for "a.jpg". Only a no lets the caller skip the disk.
bool FolderEntries::mayHold(std::string_view name) const {
    if (m_absent) {
        return false;
    }
    return !m_listed || findIgnoringCase(name) != nullptr;
}

bool canOpenFileIn(const std::string& path, const FolderEntries* folder) {
    // The listing can speak only for names directly in its folder: with "/m/" it decides on
    // "/m/a.cue" but not on "/m/x/a.cue", which goes to `canOpenFile`.
    if (folder != nullptr && path.size() > folder->folder().size() && path.starts_with(folder->folder()) &&
        path.find('/', folder->folder().size()) == std::string::npos &&
        !folder->mayHold(std::string_view(path).substr(folder->folder().size()))) {
        // A file held in memory does not show up in a directory listing, so it is still asked for
        // here.
        return findMemoryFile(path).has_value();
    }
    return canOpenFile(path);
}

bool canOpenFile(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    if (findMemoryFile(path)) {
        return true;
    }
    struct stat info {};
    // Directories are turned away by type, because POSIX lets a directory be opened for reading.
    if (::stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) {
        return false;
    }
    FileReader reader;
    return reader.open(path);
}

std::optional<std::string> openableIgnoringCase(const std::string& path, const FolderEntries* folder) {
    if (canOpenFile(path)) {
        return path;
    }
    const std::string parent = folderOf(path);
    if (parent.empty()) {
        return std::nullopt;
    }
    std::optional<FolderEntries> listed;
    // A listing of another folder cannot answer for this path, so the parent is listed afresh and
    // kept in `listed` until the return.
    if (folder == nullptr || folder->folder() != parent) {
        listed = FolderEntries::list(parent);
        if (!listed) {
            return std::nullopt;
        }
        folder = &*listed;
    }
    const FolderEntries::Entry* entry = folder->findIgnoringCase(std::string_view(path).substr(parent.size()));
    if (entry == nullptr || entry->directory) {
        return std::nullopt;
    }
    std::string candidate = parent + entry->name;
    // An entry spelt exactly like `path` has already failed above and is not tried twice.
    if (candidate != path && canOpenFile(candidate)) {
        return candidate;
    }
    return std::nullopt;
}

// A link to a folder counts as a folder, as it does in `list`.
bool isDirectory(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
