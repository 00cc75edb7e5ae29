#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// One playable entry of a playlist: a whole media file, or one track of a CUE
// sheet inside a file. Text is UTF-8. Times inside the file are hundredths of
// a second; `time` is whole seconds.
struct MediaItem {
    bool marked = false;      // selected in the list view; what removing and moving act on
    bool playing = false;     // the current (playing or last played) item; at most one per list
    std::string file_stem;    // file name of `path` without folder and extension (derived)
    std::string folder_name;  // name of the folder holding the file (derived)
    std::string title;        // empty = unknown
    std::string artist;
    std::string album;
    std::uint32_t time = 0;  // duration in whole seconds; 0 = unknown
    std::int32_t track_number = 0;
    std::string path;               // absolute path of the media file (for a CUE track, of the audio file)
    std::int32_t time_begin = -1;   // start inside the file; -1 = the whole file
    std::int32_t time_end = -1;     // end inside the file; -1 = the whole file, 0 = not yet known
    bool open_failed = false;       // the file could not be opened; not opened again this run
    std::int32_t media_type = 0;    // MediaType code, filled when the tags are read
    std::uint32_t last_played = 0;  // millisecond tick of the last start; 0 = not in this random cycle
    std::uint32_t order = 0;        // number in the list manager's view of a list; 0 = never numbered
};

// Two items are the same track when their paths are equal byte for byte and
// they start at the same place.
inline bool sameTrack(const MediaItem& a, const MediaItem& b) {
    return a.path == b.path && a.time_begin == b.time_begin;
}

enum MediaType : std::int32_t {
    kMediaTypeOther = 0,
    kMediaTypeMp3 = 1,
    kMediaTypeMpeg = 2,
    kMediaTypeOgg = 3,
    kMediaTypeWav = 4,
    kMediaTypeAsf = 5,
    kMediaTypeAvi = 6,
    kMediaTypeWma = 7,
    kMediaTypeWmv = 8,
    kMediaTypeFlash = 9,
};

// True when `path` is longer than `extension`, a dot stands just before its
// last extension.size() bytes and those equal `extension` with ASCII letters
// compared regardless of case (nothing else is case-folded).
bool hasExtension(std::string_view path, std::string_view extension);

MediaType mediaTypeOf(std::string_view path);

// Files that folder scans, drops and CUE matching take as playable media.
bool isMediaFile(std::string_view path);
// Files that are opened as playlists.
bool isPlaylistFile(std::string_view path);

// The extensions themselves, lower case, in their documented order.
std::span<const std::string_view> mediaExtensions();
std::span<const std::string_view> playlistExtensions();

// The file name of `path` without its folder and without its last extension.
std::string fileStemOf(std::string_view path);
// The name of the folder that holds `path` (the component before the last
// separator); empty when there is none.
std::string folderNameOf(std::string_view path);
// The folder of `path` with its trailing "/", or empty when it has none.
std::string folderOf(std::string_view path);
// Fills `file_stem` and `folder_name` from `path`.
void deriveNames(MediaItem& item);

// Display rules shared by every list and window.
std::string displayTitle(const MediaItem& item);
std::string displayAlbum(const MediaItem& item);
// "TITLE - ARTIST" with the display title; the title alone without an artist.
std::string titleAndArtist(const MediaItem& item);
// "0:05", "3:07", "1:02:03"; empty for 0 (unknown).
std::string durationText(std::uint32_t seconds);
// A clock reading: like a duration, but 0 (and less) shows as "0:00".
std::string clockText(std::int64_t seconds);

// Makes a path absolute. A path beginning with "/" is absolute. A path with a
// drive letter ("C:\...") or a URL ("http://...") is returned unchanged: it
// comes from another system and simply fails to open. Any other path is
// relative to `baseFolder` (empty: the process's current directory).
std::string makeAbsolutePath(std::string_view path, std::string_view baseFolder);

// A path as written inside a playlist file or a CUE sheet, which Windows
// programs write with backslashes: a leading "\" is dropped (such a path is
// relative to the playlist's folder) and every other "\" becomes "/". Drive
// letters and URLs are left as they are, except "file:///..." URLs, which
// Linux players write and which become the local path they name (with their
// %-escapes decoded). Paths from the command line, drops
// and folder scans are Linux paths and never pass through here.
std::string pathFromPlaylistFile(std::string_view path);

// `text` with every "%XX" escape (two hexadecimal digits) decoded; a "%" not
// followed by two such digits stays as it is.
std::string percentDecoded(std::string_view text);
// A local absolute path as a "file://" URL: every byte other than ASCII
// letters, digits, "-", ".", "_", "~" and "/" is escaped as "%XX".
std::string fileUrlOf(std::string_view path);
