// Filling a playlist from paths, folders, drops and playlist files: the code
// that finds files and hands them to the readers and the CUE code.
#include <sys/stat.h>

#include <functional>
#include <set>
#include <unordered_set>
#include <utility>

#include "library/cue_lookup.h"
#include "library/folder_entries.h"
#include "library/own_playlist_file.h"
#include "library/playlist.h"
#include "library/playlist_readers.h"
#include "library/text_lines.h"

namespace {

struct PlaylistFormat {
    std::string_view extension;
    int (*read)(const std::string& path, const PlaylistEntrySink& add);
};

constexpr PlaylistFormat kFormats[] = {
    {"asx", readAsxPlaylist}, {"fpl", readFplPlaylist},   {"m3u", readM3uPlaylist},   {"m3u8", readM3uPlaylist},
    {"pls", readPlsPlaylist}, {"ttbl", readTtblPlaylist}, {"ttpl", readTtplPlaylist}, {"wpl", readWplPlaylist},
};

// The listing of the folder of the last file added, for a run of additions
// from one drop or one playlist: files of one folder usually come together,
// and looking for their CUE sheets then lists that folder once. Folders that
// cannot be listed (a list from another machine names many) are remembered
// and answered with an empty listing, which answers as the failed listing
// would.
class ListingCache {
public:
    const FolderEntries* forFile(const std::string& path) {
        if (!isMediaFile(path) && !hasExtension(path, "cue")) {
            return nullptr;
        }
        const std::string folder = folderOf(path);
        if (folder.empty()) {
            return nullptr;
        }
        if (!m_listing || m_listing->folder() != folder) {
            std::optional<FolderEntries> listed;
            if (!m_unlistable.contains(folder)) {
                listed = FolderEntries::list(folder);
            }
            if (!listed) {
                m_unlistable.insert(folder);
            }
            m_listing = listed ? std::move(*listed) : FolderEntries::unlisted(folder);
        }
        return &*m_listing;
    }

private:
    std::optional<FolderEntries> m_listing;
    std::unordered_set<std::string> m_unlistable;
};

}  // namespace

int Playlist::addPath(std::string_view path, const std::optional<std::string>& title, std::uint32_t duration,
                      std::string_view baseFolder) {
    if (path.empty()) {
        return -1;
    }
    return addPathInFolder(makeAbsolutePath(path, baseFolder), title, duration, nullptr);
}

int Playlist::addPathInFolder(std::string_view absolutePath, const std::optional<std::string>& title,
                              std::uint32_t duration, const FolderEntries* folder) {
    reportAddProgress();
    if (absolutePath.empty()) {
        return -1;
    }
    const std::string path(absolutePath);
    if (hasExtension(path, "cue")) {
        const std::optional<std::string> audio = resolveCueAudio(path, folder);
        return audio ? addCueTracks(*this, *audio, path) : -1;
    }
    if (!isMediaFile(path)) {
        return -1;
    }
    if (const std::optional<std::string> sheet = findCueForMedia(path, folder)) {
        return addCueTracks(*this, path, *sheet);
    }
    const int existing = findPath(path);
    if (existing >= 0) {
        return existing;
    }
    MediaItem item;
    item.path = path;
    deriveNames(item);
    item.time = duration;
    if (title) {
        item.title = *title;
    } else if (const TagReadFunction readTags = tagReader()) {
        readTags(item);
    }
    append(item);
    return count() - 1;
}

// Depth first, entries in the order the file system lists them, with an
// explicit stack so that deeply nested folders cannot exhaust the thread's
// stack. A directory reached a second time (through a link) is skipped.
int Playlist::addFolder(std::string_view folder) {
    if (folder.empty()) {
        return -1;
    }
    struct Level {
        FolderEntries entries;
        std::size_t next = 0;
    };
    std::set<std::pair<dev_t, ino_t>> visited;
    std::vector<Level> stack;
    FirstPosition result;

    const auto enter = [&](const std::string& path) {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            !visited.emplace(info.st_dev, info.st_ino).second) {
            return;
        }
        if (std::optional<FolderEntries> listed = FolderEntries::list(path)) {
            stack.push_back(Level{std::move(*listed), 0});
        }
    };

    enter(makeAbsolutePath(folder, ""));
    while (!stack.empty()) {
        Level& level = stack.back();
        if (level.next == level.entries.entries().size()) {
            stack.pop_back();
            continue;
        }
        const FolderEntries::Entry& entry = level.entries.entries()[level.next++];
        std::string path = level.entries.folder() + entry.name;
        if (entry.directory) {
            enter(path);  // may reallocate the stack: `level` is not used after this
        } else {
            result.offer(addPathInFolder(path, std::nullopt, 0, &level.entries));
        }
    }
    return result.result();
}

int Playlist::addDroppedFiles(const std::vector<std::string>& paths, bool keep) {
    if (paths.empty()) {
        return -1;
    }
    if (!keep) {
        clear();
    }
    FirstPosition result;
    ListingCache listings;
    for (const std::string& path : paths) {
        const std::string absolute = path.empty() ? std::string() : makeAbsolutePath(path, "");
        if (isPlaylistFile(absolute)) {
            result.offer(openPlaylistFile(absolute));
        } else if (isDirectory(absolute)) {
            result.offer(addFolder(absolute));
        } else {
            result.offer(addPathInFolder(absolute, std::nullopt, 0, listings.forFile(absolute)));
        }
    }
    return result.result();
}

// The entries of a playlist file resolve against the file's own folder,
// passed down explicitly: the process's working directory is shared by every
// thread and stays the folder the user started Lumisto in.
int Playlist::openPlaylistFile(std::string_view playlistPath) {
    if (playlistPath.empty()) {
        return -2;
    }
    const std::string path = makeAbsolutePath(playlistPath, "");
    const std::string base = folderOf(path);
    ListingCache listings;
    const PlaylistEntrySink add = [this, &base, &listings](const std::string& entry,
                                                           const std::optional<std::string>& title,
                                                           std::uint32_t duration) {
        if (entry.empty()) {
            return -1;
        }
        const std::string absolute = makeAbsolutePath(pathFromPlaylistFile(entry), base);
        return addPathInFolder(absolute, title, duration, listings.forFile(absolute));
    };

    int result = -2;
    if (hasExtension(path, "lpl")) {
        result = loadPlaylistFile(*this, path);
    } else if (hasExtension(path, "xspf")) {
        // A list that names a track's title names its artist and album too;
        // the tags of such an item are not read, so they come from the list.
        result = readXspfPlaylist(path, [this, &add](const XspfTrack& track) {
            const int before = count();
            const int position = add(track.location, track.title, track.duration);
            if (track.title && position == before && count() == before + 1) {
                MediaItem& item = itemAt(position);
                item.artist = track.creator;
                item.album = track.album;
            }
            return position;
        });
    } else {
        for (const PlaylistFormat& format : kFormats) {
            if (hasExtension(path, format.extension)) {
                result = format.read(path, add);
                break;
            }
        }
    }
    if (result != -2) {
        return result;
    }

    // Not recognised in its format: a plain list of paths, one a line.
    TextLines lines;
    if (!lines.open(path)) {
        return -2;
    }
    FirstPosition plain;
    std::string line;
    while (lines.next(line)) {
        const std::string entry = makeAbsolutePath(pathFromPlaylistFile(line), base);
        if (isDirectory(entry)) {
            plain.offer(addFolder(entry));
        } else {
            plain.offer(addPathInFolder(entry, std::nullopt, 0, listings.forFile(entry)));
        }
    }
    return plain.result();
}
