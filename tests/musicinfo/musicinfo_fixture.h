#pragma once

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "core/data_folders.h"
#include "musicinfo/music_info_database.h"
#include "musicinfo/sqlite_connection.h"
#include "musicinfo/user_database.h"
#include "support/test_support.h"

// Every test gets its own data folder with both databases created.
class MusicInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string base = m_folder.path().string() + "/";
        initDataFolders(DataFolders{base, base + "Temp/", base + "PlayList/", base + "Pictures/MusicAlbum/",
                                    base + "Pictures/MusicArtist/"});
        createUserDatabase();
        createMusicInfoDatabase();
    }

    // A single value of a query on a database file, as text ("" for none).
    static std::string queryText(const std::string& database, const std::string& sql) {
        SqliteConnection db(database);
        std::string value;
        db.run(sql, {}, [&value](const SqlRow& row) {
            value = row[0].value_or("NULL");
            return false;
        });
        return value;
    }
    static std::int64_t count(const std::string& database, const std::string& table) {
        return std::stoll(queryText(database, "SELECT COUNT(*) FROM " + table));
    }

    TempFolder m_folder;
};
