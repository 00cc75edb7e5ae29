#pragma once

#include <optional>
#include <string>
#include <string_view>

// What the lyric lookup needs of a media item.
struct LyricTrack {
    std::string path;
    int time_begin = -1;  // hundredths of a second inside the file; -1 = whole file
    std::string artist;
    std::string title;
};

// The LRC file of a track, or nothing: the media path with its last "."
// part (the search runs over folders too) replaced by ".LRC"; the same name in
// the subfolder "LRC/" of that folder; "ARTIST - TITLE.LRC" in TTPlayer's
// lyric folder when `ttplayerFolder` is not empty. A name is tried as formed,
// then as a case-insensitive match in its folder. Nothing when the media file
// itself cannot be opened. Memory files count as files.
std::optional<std::string> findLyricFile(const LyricTrack& track, const std::string& ttplayerFolder);

// TTPlayer's lyric download folder, read from "TTPlayer.xml" in
// `settingsFolder` (node "ttplayer/Lyric", attribute "DownLoadFolder"):
// backslashes become "/", a drive letter is mapped through the Wine prefix
// that holds `settingsFolder` when there is one, a relative folder is taken
// from `settingsFolder`, and the result ends with "/". Empty when
// `settingsFolder` is empty or the file, node or attribute is missing.
std::string readTtplayerLyricFolder(const std::string& settingsFolder);

// readTtplayerLyricFolder of the setting "ttplayer_folder", worked out on
// first use and remembered for the rest of the run (also when empty).
// User-interface thread.
const std::string& ttplayerLyricFolder();
