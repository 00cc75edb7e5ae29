#pragma once

#include <string>

// The per-user folders. Every path ends with "/" so that file names can be
// appended directly. Until `initDataFolders` runs they are empty strings.
struct DataFolders {
    std::string dataFolder;           // configuration, databases, positions, presets, DIAG.LOG
    std::string tempFolder;           // downloads in progress
    std::string playlistFolder;       // the list manager's lists
    std::string albumPictureFolder;   // downloaded cover pictures
    std::string artistPictureFolder;  // downloaded artist pictures
};

// Works out the folders from the environment: $LUMISTO_DATA_DIR when set and
// not empty, else $XDG_DATA_HOME/Lumisto, else $HOME/.local/share/Lumisto.
DataFolders dataFoldersFromEnvironment();

// Computes the folders, stores them process-wide, points the diagnostic log at
// the data folder and creates the six directories in order (data, Temp,
// PlayList, Pictures, Pictures/MusicAlbum, Pictures/MusicArtist). A directory
// that cannot be created is not reported; its path stays as it is.
// Call once at start-up on the user-interface thread, before other threads exist.
void initDataFolders();
void initDataFolders(const DataFolders& folders);

const std::string& dataFolder();
const std::string& tempFolder();
const std::string& playlistFolder();
const std::string& albumPictureFolder();
const std::string& artistPictureFolder();
