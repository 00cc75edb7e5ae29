/*
 * Runs candidates from a LookupService, whose server counts requests, through the store code and
 * checks what reaches the database, the picture folders and the signals. storeMusicInfo works in
 * the background, so waitForMusicInfoStores must come before the checks; after storeMusicInfoNow
 * the tests check at once. Results are read back both with plain SQL and with the load functions,
 * so a wrong row and a wrong lookup fail separately. The last two tests cover text helpers and
 * need no database.
 */
#include "musicinfo/music_info_store.h"

#include <filesystem>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/data_folders.h"
#include "core/settings.h"
#include "lookup_service.h"
#include "musicinfo/music_info_database.h"
#include "musicinfo/track_signals.h"
#include "musicinfo_fixture.h"

namespace {

// Adds to the base fixture, which supplies the data folders and databases, what a store also
// depends on: limits, settings and empty signals. Settings and signals are reached through
// functions and are not members, so SetUp has to put them into a known state for each test.
class MusicInfoStore : public MusicInfoTest {
protected:
    void SetUp() override {
        MusicInfoTest::SetUp();
        setMusicStoreDownloads({3, 10, 1000});
        settings().downloadSlowSeconds = 1;
        // A signal left by an earlier test would make the isEmpty checks fail, or let an equals
        // check pass without a store.
        for (int slot = 0; slot < TrackSignals::slotCount; ++slot) {
            trackSignals().clear(static_cast<TrackSignals::Slot>(slot));
        }
    }

    std::string db() const { return musicInfoDatabasePath(); }
    std::int64_t rows(const std::string& table) const { return count(db(), table); }
    std::string value(const std::string& sql) const { return queryText(db(), sql); }

    // is_empty throws when the folder does not exist, so a true result also proves that the folder
    // is there.
    static bool folderEmpty(const std::string& folder) { return std::filesystem::is_empty(folder); }

    LookupService m_service;
};

}  // namespace

TEST_F(MusicInfoStore, CreatesTheSixTablesAsDeclared) {
    // The list follows the order in which SQLite returns the rows, so the order of creation counts
    // too. An AUTOINCREMENT column would add a sqlite_sequence table to it.
    EXPECT_EQ(value("SELECT group_concat(name, ',') FROM sqlite_master WHERE type='table'"),
              "musicTrack,album,artist,music,lrc,picture");
    EXPECT_EQ(value("SELECT type FROM pragma_table_info('album') WHERE name='abm_pubDate'"), "TEST");
}

TEST_F(MusicInfoStore, StoresAWholeCandidate) {
    const std::vector<MusicCandidate> candidates = m_service.candidates();
    ASSERT_EQ(candidates.size(), 3u);
    storeMusicInfo(candidates[0], "/Music/Hello.MP3", -1);
    waitForMusicInfoStores();

    // In SQL, joining text with a NULL gives NULL, so one missing column turns the whole line into
    // "NULL" and fails the check.
    EXPECT_EQ(value("SELECT abm_ID || '|' || abm_artID || '|' || abm_title || '|' || abm_lang || '|' || abm_rate "
                    "FROM album"),
              "201|301|First Light|en|5");
    EXPECT_EQ(value("SELECT art_ID || '|' || art_name || '|' || art_kind || '|' || art_region || '|' || art_rate "
                    "FROM artist"),
              "301|O'Brien|solo|IE|3");
    EXPECT_EQ(value("SELECT mus_ID || '|' || mus_abmID || '|' || mus_artID || '|' || mus_title || '|' || mus_lang "
                    "|| '|' || mus_genre || '|' || mus_rate FROM music"),
              "101|201|301|Hello World|en|pop|4");
    EXPECT_EQ(value("SELECT lrc_musID || '|' || lrc_hash || '|' || lrc_length || '|' || lrc_editor || '|' || "
                    "lrc_update FROM lrc"),
              "101|abc123&x=1|120|Ed|2026-12-02");
    // The path is stored in lower case, and the start given to the store lands in mt_start. The
    // lyric's ID is assigned by the database, so it is queried here and not written out.
    EXPECT_EQ(value("SELECT mt_lrcID || '|' || mt_musID || '|' || mt_start || '|' || mt_path FROM musicTrack"),
              value("SELECT lrc_ID FROM lrc") + "|101|-1|/music/hello.mp3");
    // Album and music hold one row each here, so the unjoined FROM yields a single row. It is 1
    // only if all three columns are NULL; an empty text would give 0.
    EXPECT_EQ(value("SELECT abm_desc IS NULL AND abm_pubDate IS NULL AND mus_link IS NULL FROM album, music"), "1");

    const std::optional<std::string> lyric = loadLyricText("/music/hello.mp3", -1);
    ASSERT_TRUE(lyric);
    // Tab, CR and LF must survive the round trip; they are the three control bytes
    // filterLyricBytes keeps.
    EXPECT_EQ(*lyric, fixture("lyric_abc123.lrc") + "[00:09.00]Tab\there\r\n");

    MusicTrackInfo info;
    // Stored as Hello.MP3 and asked for in other letter case: both spellings must lead to the same
    // row.
    ASSERT_TRUE(loadTrackInfo("/MUSIC/HELLO.mp3", -1, info));
    EXPECT_EQ(info.album, "First Light");
    EXPECT_EQ(info.artist, "O'Brien");
    EXPECT_EQ(info.title, "Hello World");

    std::vector<std::string> albumPictures;
    std::vector<std::string> artistPictures;
    ASSERT_TRUE(loadPictureFiles("/Music/Hello.MP3", -1, albumPictures, artistPictures));
    // The server offers this picture as Cover.JPG, but the file and its record use the lower-case
    // name.
    EXPECT_EQ(albumPictures, std::vector<std::string>{"cover.jpg"});
    EXPECT_EQ(artistPictures, std::vector<std::string>{"obrien.jpg"});
    EXPECT_EQ(readBytes(albumPictureFolder() + "cover.jpg"), pictureBytes(1500, 'a'));
    EXPECT_EQ(readBytes(artistPictureFolder() + "obrien.jpg"), pictureBytes(900, 'k'));
    MusicPictureInfo picture;
    ASSERT_TRUE(loadPictureInfo("Cover.JPG", true, picture));
    EXPECT_EQ(picture.link, "http://example.org/album/201");
    EXPECT_EQ(picture.desc, "front cover");
    EXPECT_EQ(picture.length, "1500");
    EXPECT_EQ(picture.update, "2026-12-01");
    // The flag is part of the lookup: the same name is found with true and not with false.
    EXPECT_FALSE(loadPictureInfo("cover.jpg", false, picture));

    EXPECT_TRUE(trackSignals().equals(TrackSignals::lyricsReady, "/Music/Hello.MP3", -1));
    EXPECT_TRUE(trackSignals().equals(TrackSignals::infoReady, "/Music/Hello.MP3", -1));
    EXPECT_TRUE(folderEmpty(tempFolder()));
}

TEST_F(MusicInfoStore, UpToDatePictureIsNotDownloadedAgain) {
    const MusicCandidate candidate = m_service.candidates()[0];
    storeMusicInfoNow(candidate, "/a.mp3", -1);
    // Another track with the same pictures: the files on disk still match their records, so no
    // request is made, yet infoReady must be raised for the new track.
    storeMusicInfoNow(candidate, "/b.mp3", -1);
    EXPECT_EQ(m_service.server().requestCount("/pic/Cover.JPG"), 1u);
    EXPECT_EQ(m_service.server().requestCount("/pic/obrien.jpg"), 1u);
    EXPECT_TRUE(trackSignals().equals(TrackSignals::infoReady, "/b.mp3", -1));

    // A file of another size, or another update date, is fetched again.
    writeBytes(albumPictureFolder() + "cover.jpg", "short");
    MusicCandidate changed = candidate;
    // Only the artist picture gets a new date. The album picture is fetched again because its file
    // now has 5 bytes instead of 1500. Both records are replaced, which keeps the picture table at
    // two rows.
    changed.artistPictures[0].update = "2026-12-24";
    storeMusicInfoNow(changed, "/c.mp3", -1);
    EXPECT_EQ(m_service.server().requestCount("/pic/Cover.JPG"), 2u);
    EXPECT_EQ(m_service.server().requestCount("/pic/obrien.jpg"), 2u);
    EXPECT_EQ(rows("picture"), 2);
}

TEST_F(MusicInfoStore, PictureNamesStayInTheirFolder) {
    // The name is the text after the last slash, query included. A null name means the address is
    // refused: for an empty name, a single dot, a backslash, a colon, or a ".." segment anywhere
    // in the path, even if the last part is a plain "x". Two dots inside a name, as in a..b.jpg,
    // are allowed.
    const std::pair<const char*, const char*> cases[] = {
        {"http://h/pics/cover.jpg", "cover.jpg"},
        {"http://h/pics/cover.jpg?size=big", "cover.jpg?size=big"},
        {"cover.jpg", "cover.jpg"},
        {"http://h/pics/../x", nullptr},
        {"http://h/..", nullptr},
        {"http://h/pics/a\\b", nullptr},
        {"http://h/pics/c:x", nullptr},
        {"http://h/pics/", nullptr},
        {"http://h/pics/.", nullptr},
        {"http://h/pics/a..b.jpg", "a..b.jpg"},
    };
    for (const auto& [url, name] : cases) {
        const std::optional<std::string> got = pictureFileName(url);
        EXPECT_EQ(got.has_value(), name != nullptr) << url;
        if (got && name != nullptr) {
            EXPECT_EQ(*got, name) << url;
        }
    }
    MusicCandidate candidate = m_service.candidates()[2];
    candidate.albumPictures.push_back({m_service.server().url("/pic/../x"), "", "", "10", "d"});
    candidate.artistPictures.push_back({m_service.server().url("/pic/a\\b"), "", "", "10", "d"});
    storeMusicInfoNow(candidate, "/a.mp3", -1);
    // A client that resolves ".." would ask for /x, so a count of 0 shows that the name is refused
    // before any download.
    EXPECT_EQ(m_service.server().requestCount("/x"), 0u);
    EXPECT_EQ(rows("picture"), 0);
    EXPECT_TRUE(trackSignals().isEmpty(TrackSignals::infoReady));
    EXPECT_TRUE(folderEmpty(m_folder.path().string()) == false);
    // The album folder is Pictures/MusicAlbum/, so a name of "../x" would have landed here.
    EXPECT_FALSE(std::filesystem::exists(m_folder.file("Pictures/x")));
}

TEST_F(MusicInfoStore, CandidateWithoutLyricStoresTheRecords) {
    storeMusicInfoNow(m_service.candidates()[2], "/live.mp3", -1);
    EXPECT_EQ(rows("album"), 1);
    EXPECT_EQ(rows("artist"), 1);
    EXPECT_EQ(rows("music"), 1);
    EXPECT_EQ(rows("lrc"), 0);
    // 0 in mt_lrcID marks a track without a lyric; the track row is written all the same.
    EXPECT_EQ(value("SELECT mt_lrcID FROM musicTrack"), "0");
    EXPECT_TRUE(trackSignals().isEmpty(TrackSignals::lyricsReady));
    // Storing the album, artist and music rows is not enough to raise infoReady; this candidate
    // brings no pictures.
    EXPECT_TRUE(trackSignals().isEmpty(TrackSignals::infoReady));
    EXPECT_FALSE(loadLyricText("/live.mp3", -1));
    MusicTrackInfo info;
    EXPECT_TRUE(loadTrackInfo("/live.mp3", -1, info));
    EXPECT_EQ(info.title, "Hello World (Live)");
}

TEST_F(MusicInfoStore, RowsAreReplacedNotAdded) {
    const MusicCandidate candidate = m_service.candidates()[0];
    storeMusicInfoNow(candidate, "/a.mp3", -1);
    storeMusicInfoNow(candidate, "/a.mp3", -1);
    EXPECT_EQ(rows("lrc"), 1);
    EXPECT_EQ(rows("musicTrack"), 1);
    EXPECT_EQ(rows("album"), 1);
    // Replacing a lyric may give its row another ID, so the track must point at the row that
    // exists now.
    EXPECT_EQ(value("SELECT mt_lrcID FROM musicTrack"), value("SELECT lrc_ID FROM lrc"));

    // Two CUE tracks of one file keep separate rows.
    storeMusicInfoNow(candidate, "/a.mp3", 20540);
    // A track is identified by path and start together: (/a.mp3, -1) and (/a.mp3, 20540) are two
    // rows.
    EXPECT_EQ(rows("musicTrack"), 2);
}

TEST_F(MusicInfoStore, LyricsWithoutHashDoNotReplaceEachOther) {
    MusicCandidate first = m_service.candidates()[2];
    // This address has no "lrcID=", so lyricHash gives an empty text. An empty hash must not count
    // as a match, or the second lyric would replace the first.
    first.lrc.url = m_service.server().url("/lrc/get?plain=1");
    first.lrc.length = "10";
    MusicCandidate second = first;
    second.id = "103";
    storeMusicInfoNow(first, "/one.mp3", -1);
    storeMusicInfoNow(second, "/two.mp3", -1);
    EXPECT_EQ(rows("lrc"), 2);
    EXPECT_TRUE(loadLyricText("/one.mp3", -1));
    EXPECT_TRUE(loadLyricText("/two.mp3", -1));
}

TEST_F(MusicInfoStore, NumbersAreTakenAsWritten) {
    MusicCandidate candidate = m_service.candidates()[2];
    candidate.al_rate = "4.5";
    candidate.ar_rate = "high";
    candidate.rate = "";
    // An empty ID is stored as 0 in both the album row and the music row that refers to it,
    // whereas an empty rate becomes NULL.
    candidate.al_id = "";
    storeMusicInfoNow(candidate, "/a.mp3", -1);
    EXPECT_EQ(value("SELECT abm_ID || '|' || typeof(abm_rate) || '|' || abm_rate FROM album"), "0|real|4.5");
    EXPECT_EQ(rows("artist"), 0);  // a rate that is no number fails that insert
    EXPECT_EQ(value("SELECT mus_abmID || '|' || typeof(mus_rate) FROM music"), "0|null");
    // The failed artist insert does not undo the others: album, music and track rows are still
    // there.
    EXPECT_EQ(rows("musicTrack"), 1);
    MusicTrackInfo info;
    EXPECT_FALSE(loadTrackInfo("/a.mp3", -1, info));  // no artist row to join
}

TEST_F(MusicInfoStore, FailedLyricDownloadLeavesNoFiles) {
    MusicCandidate candidate = m_service.candidates()[2];
    candidate.lrc.url = m_service.server().url("/lrc/get?missing=1");
    storeMusicInfoNow(candidate, "/a.mp3", -1);
    // A failed download counts as no lyric: the track row is kept with 0, no signal is raised and
    // the temporary file is removed.
    EXPECT_EQ(value("SELECT mt_lrcID FROM musicTrack"), "0");
    EXPECT_TRUE(trackSignals().isEmpty(TrackSignals::lyricsReady));
    EXPECT_TRUE(folderEmpty(tempFolder()));
}

// A lyric or a picture beyond its size limit is refused like a failed one.
TEST_F(MusicInfoStore, FilesBeyondTheirLimitAreNotStored) {
    // 2 MiB plus the 10 bytes of the time tag, 2097162 in all. The lyric limit is left as the
    // settings give it.
    m_service.server().serveFile("/lrc/big", "[00:01.00]" + std::string(2 * 1024 * 1024, 'x'));
    m_service.server().serveFile("/pic/big.jpg", pictureBytes(64 * 1024, 'p'));
    MusicCandidate candidate = m_service.candidates()[2];
    candidate.lrc.url = m_service.server().url("/lrc/big");
    // The stated length equals the real size, 64 * 1024 = 65536, so only the limit of 32768 set
    // below can refuse the picture.
    candidate.albumPictures = {{m_service.server().url("/pic/big.jpg"), "", "", "65536", "1"}};
    candidate.artistPictures.clear();
    MusicStoreLimits limits = musicStoreLimitsFromSettings();
    limits.picture.maxBytes = 32 * 1024;
    storeMusicInfoNow(candidate, "/a.mp3", -1, limits);
    EXPECT_EQ(rows("lrc"), 0);
    EXPECT_EQ(rows("picture"), 0);
    EXPECT_EQ(m_service.server().requestCount("/lrc/big"), 1u);  // no second attempt
    EXPECT_TRUE(folderEmpty(tempFolder()));
    EXPECT_TRUE(folderEmpty(albumPictureFolder()));
}

TEST_F(MusicInfoStore, EmptyMusicTitleIsNotKnown) {
    MusicCandidate candidate = m_service.candidates()[2];
    candidate.title.clear();
    storeMusicInfoNow(candidate, "/a.mp3", -1);
    MusicTrackInfo info;
    // All rows were written, as the album count shows, but a track without a title is reported as
    // not found.
    EXPECT_FALSE(loadTrackInfo("/a.mp3", -1, info));
    EXPECT_EQ(rows("album"), 1);
}

TEST_F(MusicInfoStore, EightStoreThreadsLoseNoRow) {
    const MusicCandidate base = m_service.candidates()[0];
    for (int i = 0; i < 8; ++i) {
        MusicCandidate candidate = base;
        candidate.id = std::to_string(1000 + i);
        candidate.al_id = std::to_string(2000 + i);
        candidate.ar_id = std::to_string(3000 + i);
        // Each lyric needs its own hash, t0 to t7; with the base candidate's single hash the eight
        // would replace one another.
        candidate.lrc.url = m_service.server().url("/lrc/get?lrcID=t" + std::to_string(i));
        storeMusicInfo(candidate, "/track" + std::to_string(i) + ".mp3", -1);
    }
    waitForMusicInfoStores();
    EXPECT_EQ(rows("musicTrack"), 8);
    EXPECT_EQ(rows("music"), 8);
    EXPECT_EQ(rows("album"), 8);
    EXPECT_EQ(rows("artist"), 8);
    EXPECT_EQ(rows("lrc"), 8);
    // Catches a track row written without its lyric, which the row counts alone would miss.
    EXPECT_EQ(value("SELECT COUNT(*) FROM musicTrack WHERE mt_lrcID<>0"), "8");
    // All eight candidates share the same two pictures, so the threads compete for the same files
    // and records and must still end with one row for each.
    EXPECT_EQ(rows("picture"), 2);
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(loadLyricText("/track" + std::to_string(i) + ".mp3", -1)) << i;
    }
    EXPECT_TRUE(folderEmpty(tempFolder()));
}

TEST(MusicInfoText, LyricHashAndControlBytes) {
    // The hash is everything after the first "lrcID=" up to the end of the address, later
    // parameters included. In the last case the first match lies in the path, so the rest,
    // "1?lrcID=2", is the hash.
    const std::pair<const char*, const char*> hashes[] = {
        {"http://h/lrc?lrcID=123&x=1", "123&x=1"},
        {"http://h/lrc?lrcID=", ""},
        {"http://h/lrc?id=5", ""},
        {"http://h/lrcID=1?lrcID=2", "1?lrcID=2"},
    };
    for (const auto& [url, hash] : hashes) {
        EXPECT_EQ(lyricHash(url), hash) << url;
    }
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
    }
    const std::string filtered = filterLyricBytes(all);
    // Of the 32 bytes below the space, tab, LF and CR stay and 29 go. The first four bytes left
    // are 9, 10, 13 and 32, so nothing from 32 up is dropped, not even 127 or the bytes of UTF-8
    // letters.
    EXPECT_EQ(filtered.size(), 256u - 29u);
    EXPECT_EQ(filtered.substr(0, 4), "\t\n\r ");
}

TEST(MusicInfoText, TemporaryNames) {
    // Other stores in the same process may have used numbers already, so only the step of one can
    // be checked.
    const unsigned first = nextTemporaryFileNumber();
    EXPECT_EQ(nextTemporaryFileNumber(), first + 1);
    // Numbers are padded to three digits but never cut: 7 becomes 007 and 1234 stays whole.
    EXPECT_EQ(temporaryFileName("~MUS_LRC", 7), tempFolder() + "~MUS_LRC.007.TMP");
    EXPECT_EQ(temporaryFileName("~MUS_PIC", 1234), tempFolder() + "~MUS_PIC.1234.TMP");
}
