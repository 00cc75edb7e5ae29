#pragma once

#include <string>
#include <string_view>

// The user database "lu_music.usr" in the data folder: the lyric offset and
// the rating the user gave each track. A track is its (path, time_begin):
// the tracks of one CUE sheet keep separate values. Every operation opens
// the file, runs its statements and closes it again; a database that cannot
// be opened finds nothing and stores nothing, silently. Called on the
// user-interface thread.

// How a path is kept in both databases: its UTF-8 text with the 26 ASCII
// letters A-Z lowered, so lookups ignore ASCII case and respect it for every
// other letter. Paths are kept whole, however long.
std::string databaseForm(std::string_view path);

std::string userDatabasePath();

// Creates the three tables when they are missing (at program start).
void createUserDatabase();

// The row id of the track as decimal text, inserting the track's row first
// when there is none; empty when the database cannot be opened.
std::string trackId(std::string_view path, int time_begin);

// Offsets in milliseconds. Nothing is written for an empty path; a write
// replaces the track's one row.
void saveLyricOffset(std::string_view path, int time_begin, int offset);
// True when an offset is stored (0 included).
bool loadLyricOffset(std::string_view path, int time_begin, int& offset);

void saveRating(std::string_view path, int time_begin, int rating);
// True when a rating other than 0 is stored.
bool loadRating(std::string_view path, int time_begin, int& rating);
