// The lookup asking LRCLIB: an LRCLIB on 127.0.0.1 replays answers written
// in its documented shape, and the queue, the store and the lyric model run
// as in the player.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/diag_log.h"
#include "core/settings.h"
#include "lookup_service.h"
#include "lyrics/lyric_model.h"
#include "musicinfo/candidate_choice.h"
#include "musicinfo/database_bindings.h"
#include "musicinfo/lookup_queue.h"
#include "musicinfo/lrclib_request.h"
#include "musicinfo/music_info_database.h"
#include "musicinfo/music_info_store.h"
#include "musicinfo/track_signals.h"
#include "musicinfo_fixture.h"

namespace {

constexpr const char* kPath = "/Music/Nocturne.mp3";

// Labels each body as JSON, even the HTML page used below, so a refusal in those cases has to come
// from reading the body and not from its content type.
TestHttpReply answer(int status, std::string body) {
    TestHttpReply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.headers.emplace_back("Content-Type", "application/json");
    return reply;
}

// Runs the whole lookup against a local server with the automatic choice switched on, because no
// chooser is installed and a manual choice would end without a result. The service's host is
// cleared, so LRCLIB is the only source unless a test sets that host. Queue, settings and track
// signals outlive a test, which is why they are reset around each one.
class LrclibLookup : public MusicInfoTest {
protected:
    void SetUp() override {
        MusicInfoTest::SetUp();
        m_saved = settings();
        resetLookupQueue();
        settings().lrclibHost = m_server.url("");
        settings().lyricsSources = "lrclib";
        settings().musicInfoHost.clear();
        settings().autoSelectDownloadMusicInfo = true;
        settings().downloadSlowSeconds = 1;
        setLookupActive(true);
        setLookupDownloads({1000});
        setCandidateChooser({});
        // The source reads m_duration at each call, so a test can change the track's length
        // between two lookups. It holds this fixture's address and is therefore removed in
        // TearDown.
        setLookupDurationSource([this](const std::string&, int) { return m_duration; });
        for (int slot = 0; slot < TrackSignals::slotCount; ++slot) {
            trackSignals().clear(static_cast<TrackSignals::Slot>(slot));
        }
    }
    void TearDown() override {
        // Waiting comes first: a store still at work would otherwise have the queue and the
        // settings changed underneath it, or run on into the next test.
        waitForMusicInfoStores();
        resetLookupQueue();
        setLookupDurationSource({});
        settings() = m_saved;
    }

    void serve(const std::string& path, int status, const std::string& body) {
        // Status and body are captured by value because the handler outlives this call's
        // arguments. Serving a path a second time replaces the earlier answer.
        m_server.route(path, [status, body](const TestHttpRequest&) { return answer(status, body); });
    }

    // One lookup of the nocturne, all the way to the database.
    static void lookUp() {
        // The order here is album, artist, title, the reverse of LookupQuery's first three fields.
        // The first tick starts the download, the second takes up what it brought, and the last
        // wait lets the store reach the database. One such round also covers the search after a
        // 404 and the move to the next source.
        requestLookup(kPath, -1, "Night Songs", "Rose & Thorn", "夜曲");
        lookupTick();
        waitForLookupDownload();
        lookupTick();
        waitForMusicInfoStores();
    }

    static void emptyDatabase() {
        // Table names cannot be bound as SQL parameters, so they are joined into the statement;
        // they come from this fixed list only.
        SqliteConnection db(musicInfoDatabasePath());
        for (const char* table : {"musicTrack", "lrc", "music", "album", "artist", "picture"}) {
            db.run(std::string("DELETE FROM ") + table, {});
        }
    }

    std::int64_t rows(const std::string& table) const { return count(musicInfoDatabasePath(), table); }
    std::string value(const std::string& sql) const { return queryText(musicInfoDatabasePath(), sql); }
    std::vector<std::string> targets() const {
        std::vector<std::string> out;
        for (const TestHttpRequest& r : m_server.requests()) {
            out.push_back(r.target);
        }
        return out;
    }
    // What the diagnostic log gained since the last call.
    std::string newLogLines() {
        const std::string log = readBytes(logFile());
        // A log shorter than what was already seen has been started anew, so all of it counts as
        // added: with 900 bytes seen and 300 in the file, the 300 are returned. Each call uses up
        // the lines it returns, so a check has to keep them if it needs them twice.
        const std::string added = log.size() >= m_logSeen ? log.substr(m_logSeen) : log;
        m_logSeen = log.size();
        return added;
    }

    // Nothing was kept of the lookup, the log says why, and the track may be
    // asked again.
    void expectNothingStored(const std::string& name, const std::string& logged) {
        EXPECT_NE(newLogLines().find(logged), std::string::npos) << name << ": no \"" << logged << "\" in the log";
        for (const char* table : {"musicTrack", "lrc", "music", "album", "artist"}) {
            EXPECT_EQ(rows(table), 0) << name << ": " << table;
        }
        EXPECT_TRUE(lookupQueue().empty() || lookupQueue()[0].path.empty()) << name;
        EXPECT_TRUE(std::filesystem::is_empty(tempFolder())) << name;
        EXPECT_TRUE(trackSignals().isEmpty(TrackSignals::lyricsReady)) << name;
        // Asks for the same track again without a tick, so nothing is sent. If the failed lookup
        // had left the track marked as done or under way, it would not be queued here. The entry
        // is dropped afterwards so that it does not run with the next case.
        requestLookup(kPath, -1, "", "Rose & Thorn", "夜曲");
        ASSERT_FALSE(lookupQueue().empty()) << name;
        EXPECT_EQ(lookupQueue()[0].path, kPath) << name;
        resetLookupQueue();
    }

    TestHttpServer m_server;
    int m_duration = 227;
    std::size_t m_logSeen = 0;
    Settings m_saved;
};

}  // namespace

TEST_F(LrclibLookup, TheExactMatchIsStoredAsAServiceLyricIs) {
    serve("/api/get", 200, fixture("lrclib_get.json"));
    trackSignals().set(TrackSignals::current, kPath, -1);
    lookUp();

    ASSERT_EQ(targets(), std::vector<std::string>{"/api/get?track_name=%E5%A4%9C%E6%9B%B2&artist_name=Rose%20%26%20"
                                                  "Thorn&album_name=Night%20Songs&duration=227"});
    EXPECT_EQ(m_server.requests()[0].header("user-agent"), lumistoUserAgent());
    for (const char* table : {"album", "artist", "music", "lrc", "musicTrack"}) {
        EXPECT_EQ(rows(table), 1) << table;
    }
    // The hash carries the source's name and the ids are negative, which keeps LRCLIB's record
    // 3396226 apart from a service row that happens to have the same number.
    EXPECT_EQ(value("SELECT lrc_hash FROM lrc"), "lrclib:3396226");
    EXPECT_EQ(value("SELECT mt_lrcID = lrc_ID FROM musicTrack, lrc"), "1");
    EXPECT_EQ(value("SELECT mt_musID FROM musicTrack"), "-3396226");
    MusicTrackInfo info;
    ASSERT_TRUE(loadTrackInfo(kPath, -1, info));
    EXPECT_EQ(info.title, "夜曲");
    EXPECT_EQ(info.artist, "Rose & Thorn");
    EXPECT_EQ(info.album, "Night Songs");
    EXPECT_TRUE(trackSignals().equals(TrackSignals::lyricsReady, kPath, -1));
    EXPECT_TRUE(std::filesystem::is_empty(tempFolder()));

    // The lyric model sees a stored lyric like any other.
    LyricModel model(&databaseLyricStore());
    model.loadForItem(LyricTrack{kPath, -1, "", ""});
    ASSERT_EQ(model.entries().size(), 4u);
    // The space after the time tag belongs to the line and is kept.
    EXPECT_EQ(model.lines()[0], " Moonlight on the water");
    EXPECT_EQ(model.entries()[3].time, 3000);

    // Asked again, the lyric replaces its own row.
    lookUp();
    EXPECT_EQ(rows("lrc"), 1);
    EXPECT_EQ(rows("musicTrack"), 1);

    // Another record for another track keeps rows of its own: the first
    // track's names stay its own.
    serve("/api/get", 200, fixture("lrclib_plain.json"));
    requestLookup("/Music/Ballad.mp3", -1, "Night Songs", "Rose & Thorn", "Ballad");
    lookupTick();
    waitForLookupDownload();
    lookupTick();
    waitForMusicInfoStores();
    ASSERT_TRUE(loadTrackInfo("/Music/Ballad.mp3", -1, info));
    EXPECT_EQ(info.title, "Ballad");
    ASSERT_TRUE(loadTrackInfo(kPath, -1, info));
    EXPECT_EQ(info.title, "夜曲");
}

TEST_F(LrclibLookup, TheSearchFollowsANotFound) {
    serve("/api/search", 200, fixture("lrclib_search.json"));  // "/api/get" answers 404
    lookUp();
    // The search is sent only after the exact match answered 404, and it carries title and artist
    // but neither album nor length.
    ASSERT_EQ(targets().size(), 2u);
    EXPECT_EQ(targets()[1], "/api/search?track_name=%E5%A4%9C%E6%9B%B2&artist_name=Rose%20%26%20Thorn");
    // Of the search's records the one within 2 s of the track wins.
    EXPECT_EQ(value("SELECT lrc_hash FROM lrc"), "lrclib:22");

    // Without a known length the exact match cannot be asked: the search is,
    // and the names decide.
    m_duration = 0;
    lookUp();
    ASSERT_EQ(targets().size(), 3u);
    EXPECT_EQ(targets()[2].rfind("/api/search?", 0), 0u);
    // The first lookup's row, lrclib:22, is still there because another record gets a row of its
    // own. Sorting by falling lrc_ID puts the newest row first.
    EXPECT_EQ(value("SELECT lrc_hash FROM lrc ORDER BY lrc_ID DESC"), "lrclib:21");
}

TEST_F(LrclibLookup, PlainOnlyIsStoredUntimedAndInstrumentalNotAtAll) {
    serve("/api/get", 200, fixture("lrclib_plain.json"));
    lookUp();
    // The text is stored with its newlines at both ends. The model drops the empty lines these
    // would make but keeps the blank one between the verses.
    EXPECT_EQ(value("SELECT lrc_data FROM lrc"), "\nFirst plain line\n\nSecond plain line\n");
    LyricModel model(&databaseLyricStore());
    model.loadForItem(LyricTrack{kPath, -1, "", ""});
    EXPECT_TRUE(model.untimed());
    EXPECT_EQ(model.lines(), (std::vector<std::string>{"First plain line", "", "Second plain line"}));

    // The check below expects empty tables, so the rows of the first lookup have to go.
    emptyDatabase();
    serve("/api/get", 200, fixture("lrclib_instrumental.json"));
    lookUp();
    ASSERT_EQ(targets().size(), 2u);  // no search after an exact match
    expectNothingStored("instrumental", "record 1 (id 41) is instrumental");
}

// Failing servers and answers that are not LRCLIB's store nothing, leave no
// file behind and let the track be asked again.
TEST_F(LrclibLookup, FailuresAndBadAnswersStoreNothing) {
    // The brackets balance, so this is well-formed JSON and only the depth limit can refuse it.
    std::string deep(10000, '[');
    deep += std::string(10000, ']');
    std::string manyLines = R"({"id": 1, "trackName": "夜曲", "syncedLyrics": ")";
    for (int i = 0; i < 100000; ++i) {
        // The doubled backslash leaves a JSON escape in the text, which becomes one newline when
        // read. Each line then has 13 bytes, 1,300,000 in all, while a lyric of 1,048,577 bytes is
        // already too long.
        manyLines += "[00:01.00]la\\n";
    }
    manyLines += "\"}";
    struct Case {
        const char* name;
        int getStatus;
        std::string get;
        int searchStatus;
        std::string search;
        const char* logged;
    };
    // Only the two rows whose get status is 404 fill in a search answer. In the UTF-8 row, C3
    // opens a two-byte sequence and 28 cannot continue it.
    const Case cases[] = {
        {"server error", 500, "{}", 0, "", "LRCLIB: no answer for \"夜曲\" (status 500)"},
        {"not found, then a failing search", 404, "", 503, "[]", "no search answer for \"夜曲\" (status 503)"},
        {"not found anywhere", 404, "", 200, "[]", ""},
        {"not JSON", 200, "<html>Bad Gateway</html>", 0, "", "not JSON at byte 1"},
        {"truncated", 200, R"({"id": 1, "plainLyrics": "la la)", 0, "", "not JSON"},
        {"nested 10,000 deep", 200, deep, 0, "", "nested more than 32 deep"},
        {"wrong types", 200, R"({"id": 1, "duration": "abc", "syncedLyrics": 5})", 0, "", "\"duration\" is a text"},
        {"invalid UTF-8", 200, "{\"id\": 1, \"plainLyrics\": \"\xC3\x28\"}", 0, "", "ill-formed UTF-8"},
        {"100,000 lines", 200, manyLines, 0, "", "bytes is beyond the limit"},
        {"a line of 1 MB", 200, R"({"id": 1, "plainLyrics": ")" + std::string(1024 * 1024 + 1, 'x') + "\"}", 0, "",
         "a lyric of 1048577 bytes is beyond the limit"},
        {"an empty lyric", 200, R"({"id": 1, "plainLyrics": "", "syncedLyrics": ""})", 0, "", "has no lyric"},
    };
    for (const Case& c : cases) {
        // The handlers refer to the table row, which works because the table lives until the end
        // of the test and lookUp returns only after the download is over.
        m_server.route("/api/get", [&c](const TestHttpRequest&) { return answer(c.getStatus, c.get); });
        m_server.route("/api/search", [&c](const TestHttpRequest&) { return answer(c.searchStatus, c.search); });
        lookUp();
        expectNothingStored(c.name, c.logged);
    }

    // A body cut short, one of 50 MB, and a redirect to another scheme.
    m_server.route("/api/get", [](const TestHttpRequest&) {
        TestHttpReply reply = answer(200, fixture("lrclib_get.json"));
        // The status is already 200 when the body breaks off after 40 bytes, so the lookup must
        // not take the status alone as success.
        reply.cutAfter = 40;
        return reply;
    });
    lookUp();
    expectNothingStored("cut short", "(status 200)");
    m_server.route("/api/get", [](const TestHttpRequest&) {
        TestHttpReply reply = answer(200, "");
        // The length announced is 52,428,800 bytes, or 800 pieces of 65,536. Refilling one piece
        // spares the test from holding the body in memory.
        reply.streamLength = 50ull * 1024 * 1024;
        reply.stream = [](std::string& piece) {
            piece.assign(65536, ' ');
            return true;
        };
        return reply;
    });
    lookUp();
    expectNothingStored("50 MB", "(status 200)");
    m_server.route("/api/get", [this](const TestHttpRequest&) {
        TestHttpReply reply = answer(302, "");
        reply.headers.emplace_back("Location", "ftp://" + m_server.hostPort() + "/lyrics.json");
        return reply;
    });
    lookUp();
    expectNothingStored("redirect to ftp", "(status 302)");
}

TEST_F(LrclibLookup, SourcesAreAskedInTheirOrder) {
    LookupService service;
    settings().musicInfoHost = service.host();
    serve("/api/get", 200, fixture("lrclib_get.json"));
    struct Case {
        const char* sources;
        bool lrclibKnows;
        std::size_t lrclibRequests;
        std::size_t serviceRequests;
        const char* stored;  // the lyric hash, "" for none
    };
    // An LRCLIB that knows nothing costs two requests, the exact match and the search, before the
    // next source has its turn. Where the service answers, def456 is stored because it is the
    // larger lyric of its music, 300 bytes against 120.
    const Case cases[] = {
        {"lrclib,service", true, 1, 0, "lrclib:3396226"},
        {"lrclib,service", false, 2, 1, "def456"},  // LRCLIB knows nothing: the service is asked
        {"service,lrclib", true, 0, 1, "def456"},
        {"service", true, 0, 1, "def456"},
        {"lrclib", false, 2, 0, ""},
    };
    for (const Case& c : cases) {
        emptyDatabase();
        settings().lyricsSources = c.sources;
        m_server.route("/api/get", [&c](const TestHttpRequest&) {
            return c.lrclibKnows ? answer(200, fixture("lrclib_get.json")) : answer(404, "");
        });
        // Both servers count requests from their start, so each case compares differences. For the
        // service only "/api/" is counted, which leaves out the lyric and picture files it fetches
        // afterwards.
        const std::size_t lrclibBefore = m_server.requests().size();
        const std::size_t serviceBefore = service.server().requestCount("/api/");
        lookUp();
        EXPECT_EQ(m_server.requests().size() - lrclibBefore, c.lrclibRequests) << c.sources;
        EXPECT_EQ(service.server().requestCount("/api/") - serviceBefore, c.serviceRequests) << c.sources;
        EXPECT_EQ(value("SELECT lrc_hash FROM lrc"), c.stored) << c.sources;
    }
    // Without the service's host only LRCLIB can be asked; with neither
    // nothing is queued.
    settings().musicInfoHost.clear();
    settings().lyricsSources = "service";
    resetLookupQueue();
    requestLookup(kPath, -1, "", "", "夜曲");
    EXPECT_TRUE(lookupQueue().empty());
}
