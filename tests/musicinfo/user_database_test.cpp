/*
 * Checks the per-track lyric offsets and ratings of the user database: saving, loading, and what
 * happens when the file is damaged, out of reach or locked. Offsets and ratings sit in tables of
 * their own and share one track row, found by path and start time. The fixture creates a new
 * database for every test that uses it. The last test also changes the wait time of the running
 * thread and has to put it back.
 */
#include "musicinfo/user_database.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "musicinfo_fixture.h"

using UserDatabase = MusicInfoTest;

TEST_F(UserDatabase, CreatesTheThreeTables) {
    EXPECT_EQ(queryText(userDatabasePath(), "SELECT group_concat(name, ',') FROM sqlite_master WHERE type='table'"),
              "userMusicTrack,userMusicLrcOffset,userMusicRating");
}

TEST_F(UserDatabase, PathsShareARowOnlyWhenTheyDifferInAsciiCase) {
    struct Case {
        const char* name;
        std::string first;
        std::string second;
        bool same;
    };
    // The cases share one database, so the second path of a differing pair must not have been
    // saved by an earlier case. Only the letters A to Z are folded; Ä and ä stay two tracks.
    const Case cases[] = {
        {"ASCII case", "/Music/A.MP3", "/music/a.mp3", true},
        {"non-ASCII case", "/music/Ä.mp3", "/music/ä.mp3", false},
        {"Cyrillic case", "/music/Б.mp3", "/music/б.mp3", false},
        {"different names", "/music/a.mp3", "/music/b.mp3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        saveLyricOffset(c.first, -1, 1234);
        saveRating(c.first, -1, 4);
        int offset = 0;
        int rating = 0;
        EXPECT_EQ(loadLyricOffset(c.second, -1, offset), c.same);
        EXPECT_EQ(loadRating(c.second, -1, rating), c.same);
        if (c.same) {
            EXPECT_EQ(offset, 1234);
            EXPECT_EQ(rating, 4);
            EXPECT_EQ(trackId(c.first, -1), trackId(c.second, -1));
        }
    }
    // Row 1 comes from the first case, saved as /Music/A.MP3, so the path is stored folded.
    EXPECT_EQ(queryText(userDatabasePath(), "SELECT umt_path FROM userMusicTrack WHERE umt_ID=1"), "/music/a.mp3");
}

TEST_F(UserDatabase, ValuesRoundTripPerTrack) {
    // An apostrophe would end an SQL text literal if the path were pasted into the statement as it
    // is.
    const std::string quoted = "/music/O'Brien - Don't Stop.mp3";
    const std::string cue = "/music/album.flac";
    const std::string longPath = "/" + std::string(5000, 'x') + ".mp3";
    saveLyricOffset(quoted, -1, -250);
    saveRating(quoted, -1, 5);
    saveLyricOffset(cue, 20540, 300);
    saveLyricOffset(cue, 41000, -700);
    saveRating(cue, 20540, 2);
    saveRating(cue, 41000, 3);
    saveLyricOffset(longPath, -1, 11);
    // Shares its first 4500 characters with longPath and differs right after them, so a path cut
    // to that length or less would merge the two tracks.
    saveLyricOffset(longPath.substr(0, 4500) + ".ogg", -1, 22);

    struct Case {
        std::string path;
        int time_begin;
        int offset;
        int rating;
    };
    const Case cases[] = {
        {quoted, -1, -250, 5},
        {cue, 20540, 300, 2},
        {cue, 41000, -700, 3},
        {longPath, -1, 11, 0},
        {longPath.substr(0, 4500) + ".ogg", -1, 22, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.substr(0, 40) + " " + std::to_string(c.time_begin));
        int offset = 0;
        int rating = 0;
        EXPECT_TRUE(loadLyricOffset(c.path, c.time_begin, offset));
        EXPECT_EQ(offset, c.offset);
        // A 0 in the table stands for a rating that was never saved, so the load must report
        // nothing found.
        EXPECT_EQ(loadRating(c.path, c.time_begin, rating), c.rating != 0);
        if (c.rating != 0) {
            EXPECT_EQ(rating, c.rating);
        }
    }
    // One row each for the quoted path and the two long ones, and two for the CUE file; offset and
    // rating of a track share its row.
    EXPECT_EQ(count(userDatabasePath(), "userMusicTrack"), 5);
}

TEST_F(UserDatabase, OneRowPerTrackAndFoundness) {
    saveLyricOffset("/a.mp3", -1, 100);
    saveLyricOffset("/a.mp3", -1, 0);
    saveRating("/a.mp3", -1, 3);
    saveRating("/a.mp3", -1, 0);
    EXPECT_EQ(count(userDatabasePath(), "userMusicLrcOffset"), 1);
    EXPECT_EQ(count(userDatabasePath(), "userMusicRating"), 1);
    EXPECT_EQ(count(userDatabasePath(), "userMusicTrack"), 1);
    // Starts at -1 so that the 0 checked below can only come from the load.
    int offset = -1;
    int rating = -1;
    EXPECT_TRUE(loadLyricOffset("/a.mp3", -1, offset));  // a stored 0 is an offset
    EXPECT_EQ(offset, 0);
    EXPECT_FALSE(loadRating("/a.mp3", -1, rating));  // a stored 0 is no rating
    EXPECT_FALSE(loadLyricOffset("/never.mp3", -1, offset));
    EXPECT_EQ(count(userDatabasePath(), "userMusicTrack"), 1);  // reading never inserts
}

TEST_F(UserDatabase, EmptyPathIsNeverWritten) {
    saveLyricOffset("", -1, 5);
    saveRating("", -1, 5);
    int value = 0;
    EXPECT_FALSE(loadLyricOffset("", -1, value));
    EXPECT_FALSE(loadRating("", -1, value));
    EXPECT_EQ(count(userDatabasePath(), "userMusicTrack"), 0);
}

TEST_F(UserDatabase, UnopenableDatabaseFindsNothing) {
    // SQLite creates a missing database file but not missing folders, so opening fails. Saving
    // must then return quietly, and the ID comes back empty. The next fixture sets the folders
    // anew.
    initDataFolders(DataFolders{m_folder.file("missing/dir/"), "", "", "", ""});
    saveRating("/a.mp3", -1, 3);
    int value = 0;
    EXPECT_FALSE(loadRating("/a.mp3", -1, value));
    EXPECT_EQ(trackId("/a.mp3", -1), "");
}

TEST(LeadingInt, ReadsSignAndDigits) {
    // Reading stops at the first character that is no digit, so "12.5" gives 12, and text without
    // leading digits gives 0. Values too large are held at the limits of int. The lowest one is
    // written as a subtraction because 2147483648 itself does not fit an int.
    const std::pair<const char*, int> cases[] = {{"42", 42},   {"-7x", -7},
                                                 {"+3", 3},    {"abc", 0},
                                                 {"", 0},      {"99999999999", 2147483647},
                                                 {"12.5", 12}, {"-99999999999", -2147483647 - 1}};
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(leadingInt(text), value) << text;
    }
}

TEST_F(UserDatabase, ADamagedDatabaseIsSetAsideWithItsJournalAndMadeAgain) {
    const std::string path = userDatabasePath();
    const std::string garbage(4096, 'x');
    writeBytes(path, garbage);
    // SQLite ties a journal to a database by name. Left in place, the old one could be taken for
    // the new file's, so it has to move along with the damaged database.
    writeBytes(path + "-journal", "stale journal");
    createUserDatabase();
    EXPECT_EQ(readBytes(path + ".bad-1"), garbage);
    EXPECT_EQ(readBytes(path + ".bad-1-journal"), "stale journal");
    EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
    saveRating("/a.mp3", -1, 4);
    int value = 0;
    EXPECT_TRUE(loadRating("/a.mp3", -1, value));
    EXPECT_EQ(value, 4);
    // A sound database is left where it is.
    createUserDatabase();
    // The set-aside copies are numbered, so a second, needless replacement would show up as
    // .bad-2.
    EXPECT_FALSE(std::filesystem::exists(path + ".bad-2"));
}

// Another program holding the database must not freeze the user interface:
// there the first wait is short, and later ones do not wait at all until the
// database is free again.
TEST_F(UserDatabase, TheUserInterfaceThreadWaitsBrieflyForAHeldDatabase) {
    // Saved before the lock is taken, so that a failed load below can only mean the database was
    // held, not that the rating is missing.
    saveRating("/a.mp3", -1, 3);
    SqliteConnection other(userDatabasePath());
    ASSERT_TRUE(other.execute("BEGIN EXCLUSIVE"));

    EXPECT_EQ(SqliteConnection::busyTimeoutForThisThread(), SqliteConnection::kBusyTimeoutMs);
    // The setting belongs to the calling thread; before it, the thread has the normal, longer
    // wait.
    SqliteConnection::setInteractiveThread(true);
    EXPECT_EQ(SqliteConnection::busyTimeoutForThisThread(), SqliteConnection::kInteractiveBusyTimeoutMs);
    int value = 0;
    EXPECT_FALSE(loadRating("/a.mp3", -1, value));  // gives up after the short wait
    // The failed wait sets this thread's timeout to 0, so the next load fails at once.
    EXPECT_EQ(SqliteConnection::busyTimeoutForThisThread(), 0);
    EXPECT_FALSE(loadRating("/a.mp3", -1, value));

    ASSERT_TRUE(other.execute("COMMIT"));
    EXPECT_TRUE(loadRating("/a.mp3", -1, value));
    EXPECT_EQ(value, 3);
    // One successful access is enough to bring the short wait back.
    EXPECT_EQ(SqliteConnection::busyTimeoutForThisThread(), SqliteConnection::kInteractiveBusyTimeoutMs);
    // Later tests run on this same thread and would otherwise keep the short wait.
    SqliteConnection::setInteractiveThread(false);
}
