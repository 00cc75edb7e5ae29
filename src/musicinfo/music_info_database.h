#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The music-information database "lu_music.inf" in the data folder: what the
// online lookup brought for a track (music, album and artist records of the
// lyrics service, the lyric text, and the list of stored pictures). Tracks
// are (path, time_begin) with the path in its database form. Every operation
// opens the file, runs its statements and closes it; a database that cannot
// be opened finds nothing. The reads run on the user-interface thread; the
// writes happen on store threads (music_info_store.h).

std::string musicInfoDatabasePath();

// Creates the six tables when they are missing (at program start).
void createMusicInfoDatabase();

// The stored lyric bytes of the track, as downloaded (minus control bytes):
// the lyric reader detects their encoding.
std::optional<std::string> loadLyricText(std::string_view path, int time_begin);

struct MusicTrackInfo {
    std::string album;
    std::string artist;
    std::string title;
};
// True when a record with a non-empty music title is stored for the track.
bool loadTrackInfo(std::string_view path, int time_begin, MusicTrackInfo& info);

// File names, relative to the album and artist picture folders, in the order
// the database gives them. True when either list is not empty.
bool loadPictureFiles(std::string_view path, int time_begin, std::vector<std::string>& albumPictures,
                      std::vector<std::string>& artistPictures);

struct MusicPictureInfo {
    std::string link;
    std::string desc;
    std::string length;
    std::string update;
};
// The row of a stored picture file (album or artist picture); true when its
// length is not empty.
bool loadPictureInfo(std::string_view fileName, bool album, MusicPictureInfo& info);
