/*
 * Stores and reads one number per track, with separate tables for lyric offsets and ratings. The
 * public functions supply the SQL, and saveValue() and loadValue() do the shared work on a
 * connection opened for that call. Saving finds or creates the track's row and files the value
 * under its id; loading joins the tables and creates nothing. Paths go through databaseForm() on
 * both sides, otherwise a saved value would not be found again.
 */
#include "musicinfo/user_database.h"

#include <climits>

#include "core/data_folders.h"
#include "musicinfo/sqlite_connection.h"

namespace {

// Looks the track up, inserts it if absent, then looks again to learn the id SQLite assigned. If
// the insert fails and no row exists, the id stays empty.
std::string trackIdOn(SqliteConnection& db, const std::string& path, int time_begin) {
    std::string id;
    const auto select = [&] {
        db.run("SELECT umt_ID FROM userMusicTrack WHERE umt_path=? AND umt_start=?", {path, std::int64_t{time_begin}},
               [&id](const SqlRow& row) {
                   id = row[0].value_or("");
                   return true;
               });
    };
    select();
    if (id.empty()) {
        db.run("INSERT INTO userMusicTrack(umt_start, umt_path) VALUES(?, ?)", {std::int64_t{time_begin}, path});
        select();
    }
    return id;
}

void saveValue(std::string_view path, int time_begin, int value, const char* deleteSql, const char* insertSql) {
    if (path.empty()) {
        return;
    }
    SqliteConnection db(userDatabasePath());
    if (!db.isOpen()) {
        return;
    }
    const std::string id = trackIdOn(db, databaseForm(path), time_begin);
    // An empty id gives no number, so no value is written without a track row to belong to.
    const std::optional<SqlValue> key = sqlNumber(id);
    if (!key) {
        return;
    }
    // The table has no unique constraint, so without this delete each save would add another row
    // for the track.
    db.run(deleteSql, {*key});
    db.run(insertSql, {*key, std::int64_t{value}});
}

// The last row wins; `value` keeps its start value when no row came back.
void loadValue(std::string_view path, int time_begin, const char* selectSql, int& value) {
    SqliteConnection db(userDatabasePath());
    if (!db.isOpen()) {
        return;
    }
    db.run(selectSql, {databaseForm(path), std::int64_t{time_begin}}, [&value](const SqlRow& row) {
        value = leadingInt(row[0].value_or(""));
        return true;
    });
}

}  // namespace

std::string databaseForm(std::string_view path) {
    std::string form(path);
    for (char& c : form) {
        // Bytes of non-ASCII UTF-8 characters lie outside A-Z and pass unchanged: "C:\Ä.MP3"
        // becomes "c:\Ä.mp3".
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return form;
}

std::string userDatabasePath() {
    return dataFolder() + "lu_music.usr";
}

void createUserDatabase() {
    // This comes before the connection below, which would otherwise open the unreadable file
    // instead of creating a new one.
    setAsideUnreadableDatabase(userDatabasePath());
    SqliteConnection db(userDatabasePath());
    if (!db.isOpen()) {
        return;
    }
    // All tables or none: a run killed half-way leaves no half schema.
    db.transaction([&] {
        db.execute(
            "CREATE TABLE IF NOT EXISTS userMusicTrack(umt_ID    INTEGER PRIMARY KEY,umt_start INTEGER,umt_path  "
            "TEXT);");
        db.execute("CREATE TABLE IF NOT EXISTS userMusicLrcOffset(umlo_umtID  INTEGER,umlo_offset INTEGER);");
        db.execute("CREATE TABLE IF NOT EXISTS userMusicRating(umr_umtID INTEGER,umr_rate  INTEGER);");
    });
}

std::string trackId(std::string_view path, int time_begin) {
    SqliteConnection db(userDatabasePath());
    if (!db.isOpen()) {
        return {};
    }
    return trackIdOn(db, databaseForm(path), time_begin);
}

void saveLyricOffset(std::string_view path, int time_begin, int offset) {
    saveValue(path, time_begin, offset, "DELETE FROM userMusicLrcOffset WHERE umlo_umtID=?",
              "INSERT INTO userMusicLrcOffset(umlo_umtID, umlo_offset) VALUES(?, ?)");
}

bool loadLyricOffset(std::string_view path, int time_begin, int& offset) {
    if (path.empty()) {
        return false;
    }
    // INT_MAX marks "no row", because 0 is a valid offset. A stored INT_MAX therefore reads as
    // absent.
    int value = INT_MAX;
    loadValue(path, time_begin,
              "SELECT umlo_offset FROM userMusicTrack, userMusicLrcOffset WHERE umt_path=? AND umt_start=? AND "
              "umlo_umtID=umt_ID",
              value);
    // Assigned even when nothing was found, so the caller's variable then holds INT_MAX; only an
    // empty path leaves it untouched.
    offset = value;
    return value != INT_MAX;
}

void saveRating(std::string_view path, int time_begin, int rating) {
    saveValue(path, time_begin, rating, "DELETE FROM userMusicRating WHERE umr_umtID=?",
              "INSERT INTO userMusicRating(umr_umtID, umr_rate) VALUES(?, ?)");
}

bool loadRating(std::string_view path, int time_begin, int& rating) {
    if (path.empty()) {
        return false;
    }
    // Here 0 serves as the "no row" mark, so saving a rating of 0 reads back as unrated.
    int value = 0;
    loadValue(path, time_begin,
              "SELECT umr_rate FROM userMusicTrack, userMusicRating WHERE umt_path=? AND umt_start=? AND "
              "umr_umtID=umt_ID",
              value);
    rating = value;
    return value != 0;
}
