/*
 * Finds the LRC file that belongs to a track and works out the extra folder to search.
 * findLyricFile looks beside the media file, then in its LRC subfolders, then for an "artist -
 * title" name in the given folder, and the first file that opens wins. readTtplayerLyricFolder
 * takes that folder from an XML settings file and turns a Windows-style path into a host path
 * ending in "/", which the lookup needs because it joins names by plain concatenation.
 * ttplayerLyricFolder keeps the result for the life of the process.
 */
#include "lyrics/lyric_file_lookup.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/settings.h"
#include "io/file_reader.h"
#include "library/folder_entries.h"
#include "platform/xml_document.h"

namespace {

namespace fs = std::filesystem;

// Entries of `folder` (ending with "/", or empty for the current folder)
// whose names match `name` without regard to ASCII case, in name order.
std::vector<std::string> matchesNoCase(const std::string& folder, std::string_view name) {
    std::vector<std::string> found;
    std::error_code error;
    // The error-code forms do not throw: a folder that cannot be opened gives an empty list, and a
    // failure midway keeps the names found so far.
    for (fs::directory_iterator it(folder.empty() ? "." : folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string entry = it->path().filename().string();
        if (equalsIgnoringAsciiCase(entry, name)) {
            found.push_back(entry);
        }
    }
    // Directory order is unspecified, so sorting makes the choice among several matches
    // repeatable.
    std::sort(found.begin(), found.end());
    return found;
}

// Splits after the last "/": ("/a/b/", "c") for "/a/b/c".
std::pair<std::string, std::string> splitFolder(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return {std::string(), path};
    }
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// The "LRC/" subfolder of `folder`, as formed or in another letter case.
std::vector<std::string> lyricSubfolders(const std::string& folder) {
    // The exact spelling goes first without a check that it exists; the loop skips it so that it
    // is not tried twice. With "lrc" and "Lrc" present, the order is "LRC/", "Lrc/", "lrc/".
    std::vector<std::string> folders = {folder + "LRC/"};
    for (const std::string& name : matchesNoCase(folder, "LRC")) {
        if (name != "LRC") {
            folders.push_back(folder + name + "/");
        }
    }
    return folders;
}

// In a Wine prefix, "dosdevices/c:" beside "drive_c" names what drive C: is.
std::optional<fs::path> wineDrive(const std::string& settingsFolder, char letter) {
    // Setting bit 0x20 lowers an ASCII letter, 'D' to 'd'. The caller has already checked that it
    // is a letter.
    const std::string device = std::string(1, static_cast<char>(letter | 0x20)) + ":";
    std::error_code error;
    // The path is made absolute so that the climb through parent folders reaches the root even
    // from a relative setting.
    for (fs::path folder = fs::absolute(settingsFolder, error); !error && !folder.empty();
         folder = folder.parent_path()) {
        const fs::path candidate = folder / "dosdevices" / device;
        // A separate error code, because a level without "dosdevices" must not end the climb
        // through the loop's own condition.
        std::error_code missing;
        if (fs::is_directory(candidate, missing)) {
            return candidate;
        }
        // The root is its own parent, so without this check the loop would never end.
        if (folder == folder.parent_path()) {
            break;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> findLyricFile(const LyricTrack& track, const std::string& ttplayerFolder) {
    // Without an openable media file nothing is searched, not even by artist and title.
    if (!canOpenFile(track.path)) {
        return std::nullopt;
    }
    const std::size_t dot = track.path.find_last_of('.');
    // Only the last extension is replaced: "/music/a.b.mp3" looks for "/music/a.b.LRC".
    const std::string first = (dot == std::string::npos ? track.path : track.path.substr(0, dot)) + ".LRC";
    if (auto found = openableIgnoringCase(first, nullptr)) {
        return found;
    }
    const auto [folder, name] = splitFolder(first);
    for (const std::string& subfolder : lyricSubfolders(folder)) {
        if (auto found = openableIgnoringCase(subfolder + name, nullptr)) {
            return found;
        }
    }
    if (ttplayerFolder.empty()) {
        return std::nullopt;
    }
    // Artist and title come from tags: they name a file inside the folder,
    // never another folder.
    const std::string fileName = track.artist + " - " + track.title + ".LRC";
    // A title such as "A/B" therefore gives no result here. A NUL is refused too, since a C-style
    // path would end there and name a different file.
    if (fileName.find('/') != std::string::npos || fileName.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    return openableIgnoringCase(ttplayerFolder + fileName, nullptr);
}

std::string readTtplayerLyricFolder(const std::string& settingsFolder) {
    if (settingsFolder.empty()) {
        return std::string();
    }
    std::string base = settingsFolder;
    if (base.back() != '/') {
        base += '/';
    }
    const std::optional<std::string> file = openableIgnoringCase(base + "TTPlayer.xml", nullptr);
    XmlDocument document;
    // The order matters: file is dereferenced only once it is known to hold a path.
    if (!file || !document.load(*file)) {
        return std::string();
    }
    const XmlElement lyric = document.selectSingleNode("ttplayer/Lyric");
    const std::optional<std::string> value = lyric ? lyric.attribute("DownLoadFolder") : std::nullopt;
    // An empty value stops here because front() and back() below need at least one character.
    if (!value || value->empty()) {
        return std::string();
    }
    std::string folder = *value;
    // Done before the tests below, which look only for "/".
    std::replace(folder.begin(), folder.end(), '\\', '/');
    const bool driveLetter = folder.size() >= 2 && folder[1] == ':' &&
                             ((folder[0] >= 'A' && folder[0] <= 'Z') || (folder[0] >= 'a' && folder[0] <= 'z'));
    if (driveLetter) {
        if (const auto drive = wineDrive(base, folder[0])) {
            std::string rest = folder.substr(2);
            // Leading slashes must go, because joining an absolute path with fs::path's "/" would
            // discard the drive folder. "D:\Music\Lyrics" leaves "Music/Lyrics", placed under
            // "dosdevices/d:".
            while (!rest.empty() && rest.front() == '/') {
                rest.erase(0, 1);
            }
            folder = (*drive / rest).string();
        }
    } else if (folder.front() != '/') {
        // A relative value is taken from the settings folder, not from the process's current
        // folder.
        folder = base + folder;
    }
    if (folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

const std::string& ttplayerLyricFolder() {
    // Read once, on the first call, so the settings must be in place by then; later changes to
    // them are not seen.
    static const std::string folder = readTtplayerLyricFolder(settings().ttplayerFolder);
    return folder;
}
