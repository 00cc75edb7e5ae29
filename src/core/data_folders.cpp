#include "core/data_folders.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/diag_log.h"

namespace {

// Never destroyed: the lookup's and the stores' threads may still be
// forming a database path while the process exits, and a destroyed string
// there names a file of garbage in the working folder.
DataFolders& g_folders = *new DataFolders;

std::string withSlash(std::string path) {
    if (path.empty() || path.back() != '/') {
        path.push_back('/');
    }
    return path;
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

void createFolder(const std::string& path) {
    std::error_code ignored;
    std::filesystem::create_directory(path, ignored);
}

}  // namespace

DataFolders dataFoldersFromEnvironment() {
    std::string base = environment("LUMISTO_DATA_DIR");
    if (base.empty()) {
        std::string xdg = environment("XDG_DATA_HOME");
        if (xdg.empty() || xdg.front() != '/') {
            // An XDG path that is not absolute is invalid and must be ignored.
            xdg = environment("HOME") + "/.local/share";
        }
        // The parent of the data folder is the per-user application-data
        // location, which is created when it is missing.
        std::error_code ignored;
        std::filesystem::create_directories(xdg, ignored);
        base = withSlash(xdg) + "Lumisto";
    }
    DataFolders folders;
    folders.dataFolder = withSlash(base);
    folders.tempFolder = folders.dataFolder + "Temp/";
    folders.playlistFolder = folders.dataFolder + "PlayList/";
    folders.albumPictureFolder = folders.dataFolder + "Pictures/MusicAlbum/";
    folders.artistPictureFolder = folders.dataFolder + "Pictures/MusicArtist/";
    return folders;
}

void initDataFolders() {
    initDataFolders(dataFoldersFromEnvironment());
}

void initDataFolders(const DataFolders& folders) {
    g_folders = folders;
    setLogFile(g_folders.dataFolder + "DIAG.LOG");
    createFolder(g_folders.dataFolder);
    createFolder(g_folders.tempFolder);
    createFolder(g_folders.playlistFolder);
    createFolder(g_folders.dataFolder + "Pictures/");
    createFolder(g_folders.albumPictureFolder);
    createFolder(g_folders.artistPictureFolder);
}

const std::string& dataFolder() {
    return g_folders.dataFolder;
}
const std::string& tempFolder() {
    return g_folders.tempFolder;
}
const std::string& playlistFolder() {
    return g_folders.playlistFolder;
}
const std::string& albumPictureFolder() {
    return g_folders.albumPictureFolder;
}
const std::string& artistPictureFolder() {
    return g_folders.artistPictureFolder;
}
