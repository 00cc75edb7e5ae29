/*
 * Creates the tables of the music-information database and reads back what was stored for a track
 * or a picture file. A track's path and start time select its musicTrack row, whose mt_lrcID leads
 * to the lyric and whose mt_musID leads to the music row, and from there to album, artist and
 * pictures. Each function opens its own connection, so no state is shared between calls. Paths
 * pass through databaseForm before they are compared, as they do when the store writes them.
 */
#include "musicinfo/music_info_database.h"

#include "core/data_folders.h"
#include "musicinfo/sqlite_connection.h"
#include "musicinfo/user_database.h"

std::string musicInfoDatabasePath() {
    return dataFolder() + "lu_music.inf";
}

void createMusicInfoDatabase() {
    // This comes before the connection is opened, so that the tables are made in whatever file
    // then stands at the path.
    setAsideUnreadableDatabase(musicInfoDatabasePath());
    SqliteConnection db(musicInfoDatabasePath());
    if (!db.isOpen()) {
        return;
    }
    // The declared type "TEST" of abm_pubDate is what existing files carry.
    static const char* const kTables[] = {
        "CREATE TABLE IF NOT EXISTS musicTrack(mt_ID    INTEGER PRIMARY KEY,mt_lrcID INTEGER,mt_musID "
        "INTEGER,mt_start INTEGER,mt_path  TEXT);",
        "CREATE TABLE IF NOT EXISTS album(abm_ID        INTEGER PRIMARY KEY,abm_artID     INTEGER,abm_title     "
        "TEXT,abm_lang      TEXT,abm_desc      TEXT,abm_list      TEXT,abm_publisher TEXT,abm_pubDate   "
        "TEST,abm_update    TEXT,abm_rate      INTEGER);",
        "CREATE TABLE IF NOT EXISTS artist(art_ID     INTEGER PRIMARY KEY,art_name   TEXT,art_kind   "
        "TEXT,art_region TEXT,art_desc   TEXT,art_update TEXT,art_rate   INTEGER);",
        "CREATE TABLE IF NOT EXISTS music(mus_ID     INTEGER PRIMARY KEY,mus_abmID  INTEGER,mus_artID  "
        "INTEGER,mus_title  TEXT,mus_desc   TEXT,mus_link   TEXT,mus_lang   TEXT,mus_genre  TEXT,mus_update "
        "TEXT,mus_rate   INTEGER);",
        "CREATE TABLE IF NOT EXISTS lrc(lrc_ID     INTEGER PRIMARY KEY,lrc_musID  INTEGER,lrc_hash   "
        "TEXT,lrc_length INTEGER,lrc_editor TEXT,lrc_update TEXT,lrc_data   TEXT);",
        "CREATE TABLE IF NOT EXISTS picture(pic_ID     INTEGER PRIMARY KEY,pic_ownID  INTEGER,pic_type   "
        "TEXT,pic_file   TEXT,pic_link   TEXT,pic_desc   TEXT,pic_length INTEGER,pic_update TEXT);",
    };
    // All tables or none: a run killed half-way leaves no half schema.
    db.transaction([&] {
        // IF NOT EXISTS lets this run at each start without touching stored rows. It also means
        // that a column changed in the texts above does not reach a table that already exists.
        for (const char* sql : kTables) {
            db.execute(sql);
        }
    });
}

std::optional<std::string> loadLyricText(std::string_view path, int time_begin) {
    SqliteConnection db(musicInfoDatabasePath());
    std::optional<std::string> text;
    // A track stored without a lyric has mt_lrcID 0. SQLite numbers the lrc rows from 1, so the
    // join finds nothing and the result stays nullopt. A row whose lrc_data is NULL gives an empty
    // text instead.
    db.run("SELECT lrc_data FROM lrc, musicTrack WHERE mt_path=? AND mt_start=? AND mt_lrcID=lrc_ID",
           {databaseForm(path), std::int64_t{time_begin}}, [&text](const SqlRow& row) {
               text = row[0].value_or("");
               return false;
           });
    return text;
}

bool loadTrackInfo(std::string_view path, int time_begin, MusicTrackInfo& info) {
    SqliteConnection db(musicInfoDatabasePath());
    MusicTrackInfo found;
    // The join needs all four rows: a music row whose album or artist row is missing counts as not
    // found. The store therefore writes album and artist rows even when the candidate has no ids
    // for them.
    db.run(
        "SELECT abm_title, art_name, mus_title FROM album, artist, music, musicTrack WHERE mt_path=? AND "
        "mt_start=? AND mt_musID=mus_ID AND mus_abmID=abm_ID AND mus_artID=art_ID",
        {databaseForm(path), std::int64_t{time_begin}}, [&found](const SqlRow& row) {
            found = {row[0].value_or(""), row[1].value_or(""), row[2].value_or("")};
            return false;
        });
    // The caller's record is replaced even when nothing was found, so no values of an earlier
    // track remain in it.
    info = found;
    return !found.title.empty();
}

bool loadPictureFiles(std::string_view path, int time_begin, std::vector<std::string>& albumPictures,
                      std::vector<std::string>& artistPictures) {
    albumPictures.clear();
    artistPictures.clear();
    SqliteConnection db(musicInfoDatabasePath());
    const std::string form = databaseForm(path);
    // Makes the row callback for one list. It holds a reference to that list and returns true to
    // go on to the next row, where the single-row reads return false.
    const auto collect = [](std::vector<std::string>& into) {
        return [&into](const SqlRow& row) {
            into.push_back(row[0].value_or(""));
            return true;
        };
    };
    // Owner ids of albums and artists are separate numberings, so pic_ownID alone could match a
    // picture of the other kind; pic_type tells them apart.
    db.run(
        "SELECT pic_file FROM music, musicTrack, picture WHERE mt_path=? AND mt_start=? AND mt_musID=mus_ID AND "
        "mus_abmID=pic_ownID AND pic_type='al'",
        {form, std::int64_t{time_begin}}, collect(albumPictures));
    db.run(
        "SELECT pic_file FROM music, musicTrack, picture WHERE mt_path=? AND mt_start=? AND mt_musID=mus_ID AND "
        "mus_artID=pic_ownID AND pic_type='ar'",
        {form, std::int64_t{time_begin}}, collect(artistPictures));
    return !albumPictures.empty() || !artistPictures.empty();
}

bool loadPictureInfo(std::string_view fileName, bool album, MusicPictureInfo& info) {
    SqliteConnection db(musicInfoDatabasePath());
    MusicPictureInfo found;
    // An album and an artist picture may share a file name, as they lie in different folders, so
    // the type is part of the key here as well.
    db.run(album ? "SELECT pic_link, pic_desc, pic_length, pic_update FROM picture WHERE pic_file=? AND pic_type='al'"
                 : "SELECT pic_link, pic_desc, pic_length, pic_update FROM picture WHERE pic_file=? AND pic_type='ar'",
           {databaseForm(fileName)}, [&found](const SqlRow& row) {
               found = {row[0].value_or(""), row[1].value_or(""), row[2].value_or(""), row[3].value_or("")};
               return false;
           });
    info = found;
    return !found.length.empty();
}
