#pragma once

#include <optional>
#include <string>

class FolderEntries;
class Playlist;

// Finding CUE sheets and their audio files, and adding a sheet's tracks.
// Paths are absolute UTF-8 paths. `folder`, when given, is the listing of
// the folder concerned (a folder scan passes the one it already made).

// The audio file a sheet describes: the FILE value when it names a media
// file that can be opened, else the first media file named like the sheet
// with any extension ("album.cue" -> "album.*").
std::optional<std::string> resolveCueAudio(const std::string& sheetPath, const FolderEntries* folder = nullptr);

// A sheet describing a media file: "a.ape.cue", then "a.cue", then any sheet
// in the folder whose audio file is the media file (compared regardless of
// ASCII case).
std::optional<std::string> findCueForMedia(const std::string& mediaPath, const FolderEntries* folder = nullptr);

// Adds every track of the sheet as an item of `audioPath`; tracks already in
// the list (same path and start) are not added again. The first non-negative
// position, or -1.
int addCueTracks(Playlist& playlist, const std::string& audioPath, const std::string& sheetPath);
