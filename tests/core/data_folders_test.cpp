/*
 * Checks how the data folder is derived from two environment variables, and that initDataFolders
 * creates the tree below it. Both tests change the real process environment through a scope guard
 * that puts the old value back, so a guard must stay alive until the folders have been worked out.
 */
#include "core/data_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/diag_log.h"
#include "support/test_support.h"

namespace {

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            // Copied at once, because the setenv or unsetenv below may invalidate the pointer
            // getenv returned.
            m_old = old;
            m_had = true;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (m_had) {
            setenv(m_name, m_old.c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }

private:
    const char* m_name;
    std::string m_old;
    // Tells a variable that was unset from one that was set but empty; the destructor restores the
    // two differently.
    bool m_had = false;
};

}  // namespace

TEST(DataFolders, WhereTheFoldersAre) {
    TempFolder folder;
    const std::string base = folder.path().string();
    struct Case {
        const char* name;
        const char* dataDir;
        const char* xdg;
        std::string expected;
    };
    // LUMISTO_DATA_DIR names the folder itself and gains a slash only if it lacks one;
    // XDG_DATA_HOME is a parent, so "/Lumisto/" is added to it.
    const Case cases[] = {
        {"LUMISTO_DATA_DIR wins", "/tmp/lumisto-data", "/ignored", "/tmp/lumisto-data/"},
        {"LUMISTO_DATA_DIR with slash", "/tmp/lumisto-data/", nullptr, "/tmp/lumisto-data/"},
        {"XDG_DATA_HOME", nullptr, base.c_str(), base + "/Lumisto/"},
        {"empty LUMISTO_DATA_DIR is unset", "", base.c_str(), base + "/Lumisto/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv data("LUMISTO_DATA_DIR", c.dataDir);
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        const DataFolders f = dataFoldersFromEnvironment();
        EXPECT_EQ(f.dataFolder, c.expected);
        EXPECT_EQ(f.tempFolder, c.expected + "Temp/");
        EXPECT_EQ(f.playlistFolder, c.expected + "PlayList/");
        EXPECT_EQ(f.albumPictureFolder, c.expected + "Pictures/MusicAlbum/");
        EXPECT_EQ(f.artistPictureFolder, c.expected + "Pictures/MusicArtist/");
    }
}

TEST(DataFolders, InitCreatesEveryFolderAndPointsTheLogThere) {
    TempFolder folder;
    ScopedEnv data("LUMISTO_DATA_DIR", folder.file("data").c_str());
    initDataFolders();
    for (const std::string& path : {dataFolder(), tempFolder(), playlistFolder(), albumPictureFolder(),
                                    artistPictureFolder(), dataFolder() + "Pictures/"}) {
        EXPECT_TRUE(std::filesystem::is_directory(path)) << path;
    }
    EXPECT_EQ(logFile(), dataFolder() + "DIAG.LOG");

    // A data folder that cannot be created is not an error; the paths stay.
    writeBytes(folder.file("blocker"), "a file where a folder should be");
    // Guards nest: this one remembers the value set by the first and restores it, then the first
    // restores the original. The path lies under a regular file, so no folder can be made there.
    ScopedEnv blocked("LUMISTO_DATA_DIR", folder.file("blocker/data").c_str());
    initDataFolders();
    EXPECT_EQ(dataFolder(), folder.file("blocker/data") + "/");
    EXPECT_FALSE(std::filesystem::exists(tempFolder()));
}
