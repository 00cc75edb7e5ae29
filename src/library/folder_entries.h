#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The entries of one folder in the order of `fileManagerLess` ("." and ".."
// left out), with a case-insensitive index. Windows-made playlists
// and CUE sheets name files in whatever case their maker typed; on Linux a
// name formed that way is first tried as written and then matched against
// the folder's entries regardless of ASCII case.
class FolderEntries {
public:
    struct Entry {
        std::string name;
        bool directory = false;  // a folder, or a link to one
    };

    // Lists `folder` (with or without its trailing "/"); nothing when it
    // cannot be listed.
    static std::optional<FolderEntries> list(std::string_view folder);
    // A folder that could not be listed, as a listing without entries: its
    // files are still found by their exact names, never by another case.
    // When the folder does not exist at all, `absent()` says so.
    static FolderEntries unlisted(std::string_view folder);

    // The folder with its trailing "/".
    const std::string& folder() const { return m_folder; }
    const std::vector<Entry>& entries() const { return m_entries; }
    // Indexes of the entries that are CUE sheets (".cue" in any case).
    const std::vector<std::size_t>& cueSheets() const { return m_cueSheets; }

    // The first entry whose name equals `name` regardless of ASCII case.
    const Entry* findIgnoringCase(std::string_view name) const;
    // False when the folder certainly has no disk file named `name`: it was
    // listed without such an entry (in any case), or it does not exist.
    bool mayHold(std::string_view name) const;
    bool absent() const { return m_absent; }

    // Cached results of resolving the folder's CUE sheets to audio files, so
    // a folder scan parses each sheet once.
    mutable std::unordered_map<std::string, std::optional<std::string>> resolvedSheets;

private:
    std::string m_folder;
    bool m_listed = false;
    bool m_absent = false;
    std::vector<Entry> m_entries;
    std::vector<std::size_t> m_cueSheets;
    std::unordered_map<std::string, std::size_t> m_lowerNames;
};

// The order of names in a file manager: ASCII letters without case, runs of
// digits by their value ("2" before "10"), then the raw bytes, so that the
// order is total.
bool fileManagerLess(std::string_view a, std::string_view b);

std::string asciiLowered(std::string_view text);
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);

// True when `path` names a registered memory file, or a disk file that is not
// a directory and can be opened for reading.
bool canOpenFile(const std::string& path);
// canOpenFile, answered without the disk where the listing of the path's
// folder (`folder`, when it is that folder) already rules the file out.
bool canOpenFileIn(const std::string& path, const FolderEntries* folder);

// `path` when it can be opened; else the entry of its folder whose name
// matches its file name regardless of ASCII case, when that can be opened.
// `folder`, when given, is the listing of the path's folder.
std::optional<std::string> openableIgnoringCase(const std::string& path, const FolderEntries* folder);

// True when `path` is an existing directory (links followed).
bool isDirectory(const std::string& path);
