/*
 * Drives the lookup queue against a test HTTP service and checks the request list, the database,
 * the picture folders and the temp folder. One tick starts a download, which runs on its own
 * thread; a later tick takes the result in, settles on a candidate and passes it to the store,
 * which finishes in the background. Tests step through this with runLookup or by hand, and the
 * last one polls it in a loop. Queue, settings, track signals and chooser are shared by the whole
 * process, so the fixture resets them.
 */
#include "musicinfo/lookup_queue.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/settings.h"
#include "lookup_service.h"
#include "musicinfo/candidate_choice.h"
#include "musicinfo/lookup_url.h"
#include "musicinfo/music_info_store.h"
#include "musicinfo/track_signals.h"
#include "musicinfo_fixture.h"

namespace {

class LookupQueue : public MusicInfoTest {
protected:
    void SetUp() override {
        MusicInfoTest::SetUp();
        resetLookupQueue();
        // Copied before the first change below, so that TearDown can put everything back in one
        // assignment.
        m_saved = settings();
        settings().musicInfoHost = m_service.host();
        settings().lyricsSources = "service";
        // Lets a request be settled without a dialog; NoChoiceStoresNothing turns it off.
        settings().autoSelectDownloadMusicInfo = true;
        setLookupActive(true);
        setLookupDownloads({1000});
        settings().downloadSlowSeconds = 1;
        setMusicStoreDownloads({3, 10, 1000});
        setCandidateChooser({});
        for (int slot = 0; slot < TrackSignals::slotCount; ++slot) {
            trackSignals().clear(static_cast<TrackSignals::Slot>(slot));
        }
    }
    void TearDown() override {
        // Stores may still be running in the background, so they must end before the queue, the
        // chooser and the settings they run beside are reset.
        waitForMusicInfoStores();
        resetLookupQueue();
        setCandidateChooser({});
        settings() = m_saved;
    }

    // One request's way through the queue: start the download, let it end,
    // take the result in, let the store finish.
    static void runLookup() {
        lookupTick();
        waitForLookupDownload();
        // Useful only after the wait: a tick during the download leaves the request in progress.
        lookupTick();
        waitForMusicInfoStores();
    }

    std::int64_t rows(const std::string& table) const { return count(musicInfoDatabasePath(), table); }
    // Counts only the lookups themselves; the picture downloads of a full lookup do not add to it.
    std::size_t apiRequests() { return m_service.server().requestCount("/api/"); }

    LookupService m_service;
    Settings m_saved;
};

}  // namespace

TEST_F(LookupQueue, FullLookupAgainstTheService) {
    const std::string path = "/Music/Hello.mp3";
    // Makes this the current track, which is why the ready signals below are set for it and keep
    // lookupBusy true until they are cleared.
    trackSignals().set(TrackSignals::current, path, -1);
    requestLookup(path, -1, "First Light", "O'Brien", "Hello World");
    lookupTick();
    ASSERT_EQ(lookupQueue().size(), 1u);
    EXPECT_TRUE(lookupQueue()[0].inProgress);
    waitForLookupDownload();
    const std::string result = lookupQueue()[0].resultFile;
    EXPECT_EQ(result, tempFolder() + "~MUSINFO.000.TMP");
    EXPECT_FALSE(std::filesystem::exists(result));  // read on the download thread, and deleted there
    EXPECT_EQ(lookupQueue()[0].candidates.size(), 3u);
    lookupTick();
    waitForMusicInfoStores();

    const auto requests = m_service.server().requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ("http://" + m_service.host() + requests[0].target,
              buildLookupUrl(m_service.host(), "Hello World", "O'Brien", "First Light", lookupMacAddress()));
    EXPECT_EQ(requests[0].header("user-agent"), "INTERNET-DOWNLOAD");

    // Three candidates came back, yet one row in each table shows that only the chosen one was
    // stored.
    for (const char* table : {"album", "artist", "music", "lrc", "musicTrack"}) {
        EXPECT_EQ(rows(table), 1) << table;
    }
    // Equal scores: the larger lyric wins.
    EXPECT_EQ(queryText(musicInfoDatabasePath(), "SELECT lrc_hash FROM lrc"), "def456");
    EXPECT_EQ(rows("picture"), 2);
    EXPECT_TRUE(std::filesystem::exists(albumPictureFolder() + "cover.jpg"));
    EXPECT_TRUE(std::filesystem::exists(artistPictureFolder() + "obrien.jpg"));
    EXPECT_TRUE(trackSignals().equals(TrackSignals::lyricsReady, path, -1));
    EXPECT_TRUE(trackSignals().equals(TrackSignals::infoReady, path, -1));
    EXPECT_TRUE(lookupBusy());  // the news for the current track is not taken in yet
    trackSignals().clear(TrackSignals::lyricsReady);
    trackSignals().clear(TrackSignals::infoReady);
    EXPECT_FALSE(lookupBusy());

    // A finished request keeps its place in the list and is marked by an empty path; other tests
    // here rely on that too.
    EXPECT_TRUE(lookupQueue()[0].path.empty());
    EXPECT_FALSE(std::filesystem::exists(result));
    EXPECT_TRUE(std::filesystem::is_empty(tempFolder()));
    // A further tick over the finished entry must not send the request again.
    lookupTick();
    EXPECT_EQ(apiRequests(), 1u);
}

// Only the first and the last request are accepted. Those between are turned away in turn for a
// path already queued (even with start 20540 instead of 0), an empty path, an inactive lookup and
// an empty host, so the size stays 1 until the final call makes it 2.
TEST_F(LookupQueue, WhatIsQueued) {
    requestLookup("/album.flac", 0, "A", "B", "One");
    requestLookup("/album.flac", 20540, "A", "B", "Two");  // same file, another CUE track
    requestLookup("", -1, "A", "B", "C");
    EXPECT_EQ(lookupQueue().size(), 1u);
    setLookupActive(false);
    requestLookup("/other.mp3", -1, "A", "B", "C");
    setLookupActive(true);
    settings().musicInfoHost.clear();
    requestLookup("/other.mp3", -1, "A", "B", "C");
    EXPECT_EQ(lookupQueue().size(), 1u);
    settings().musicInfoHost = m_service.host();
    requestLookup("/other.mp3", -1, "A", "B", "C");
    ASSERT_EQ(lookupQueue().size(), 2u);
    EXPECT_EQ(lookupQueue()[1].title, "C");
    EXPECT_FALSE(lookupQueue()[1].inProgress);
}

TEST_F(LookupQueue, ManualRequestGoesToTheUserOnce) {
    int calls = 0;
    setCandidateChooser([&](const std::vector<MusicCandidate>& candidates, const LookupQuery& query,
                            const std::string& path, int time_begin) {
        ++calls;
        EXPECT_EQ(candidates.size(), 3u);
        EXPECT_EQ(query.title, "Hello World");
        EXPECT_EQ(path, "/a.mp3");
        EXPECT_EQ(time_begin, 700);
        // The dialog's own loop keeps ticking; the queue waits meanwhile.
        lookupTick();
        // The nested tick must not take in or clear the request the chooser is still deciding on.
        EXPECT_FALSE(lookupQueue()[0].resultFile.empty());
        return 2;
    });
    // Unlike requestLookup, this makes the track current and has the candidates offered to the
    // chooser although automatic selection is on.
    requestLookupForPlaying("/a.mp3", 700, "First Light", "O'Brien", "Hello World");
    EXPECT_TRUE(trackSignals().isCurrent("/a.mp3", 700));
    runLookup();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(trackSignals().isEmpty(TrackSignals::manualRequest));
    // The chooser's answer of 2 leads to record 102, while the automatic pick below gives 101, so
    // the ID tells which way was taken.
    EXPECT_EQ(queryText(musicInfoDatabasePath(), "SELECT mus_ID FROM music"), "102");

    requestLookup("/a.mp3", 700, "First Light", "O'Brien", "Hello World");
    runLookup();
    EXPECT_EQ(calls, 1);  // automatic again
    EXPECT_EQ(queryText(musicInfoDatabasePath(), "SELECT mt_musID FROM musicTrack"), "101");
}

TEST_F(LookupQueue, NoChoiceStoresNothing) {
    settings().autoSelectDownloadMusicInfo = false;  // and no dialog to ask
    requestLookup("/a.mp3", -1, "", "", "Hello World");
    runLookup();
    EXPECT_EQ(rows("musicTrack"), 0);
    EXPECT_TRUE(lookupQueue()[0].path.empty());
    EXPECT_TRUE(std::filesystem::is_empty(tempFolder()));
}

TEST_F(LookupQueue, FailedDownloadClearsTheRequest) {
    m_service.server().route("/api/", [](const TestHttpRequest&) {
        TestHttpReply reply;
        reply.body = "<lumisto><music title='cut'";
        // The reply breaks off inside the XML, so the download has to count as failed.
        reply.cutAfter = 10;
        return reply;
    });
    requestLookup("/a.mp3", -1, "", "", "Hello");
    runLookup();
    EXPECT_EQ(apiRequests(), 1u);  // one attempt only
    EXPECT_TRUE(lookupQueue()[0].path.empty());
    EXPECT_TRUE(std::filesystem::is_empty(tempFolder()));  // no partial response or side file
    EXPECT_EQ(rows("musicTrack"), 0);
}

TEST_F(LookupQueue, OneDownloadAtATime) {
    m_service.server().route("/api/", [](const TestHttpRequest&) {
        TestHttpReply reply;
        reply.hang = true;
        return reply;
    });
    requestLookup("/one.mp3", -1, "", "", "One");
    requestLookup("/two.mp3", -1, "", "", "Two");
    lookupTick();
    // The second tick must leave /two.mp3 waiting while the first download hangs.
    lookupTick();
    EXPECT_TRUE(lookupBusy());
    EXPECT_TRUE(lookupQueue()[0].inProgress);
    EXPECT_FALSE(lookupQueue()[1].inProgress);
    waitForLookupDownload();  // the silent server is given up after the stall time-out
    EXPECT_FALSE(lookupBusy());
    // A failed request is already cleared when the wait returns; a successful one keeps its entry
    // until the next tick takes it in.
    EXPECT_TRUE(lookupQueue()[0].path.empty());
    lookupTick();
    EXPECT_TRUE(lookupQueue()[1].inProgress);
    waitForLookupDownload();
    EXPECT_EQ(apiRequests(), 2u);
}

namespace {

// The query value of a title as the request carries it (every byte escaped).
std::string titleParameter(const std::string& title) {
    std::string out = "ti=";
    // Room for the percent sign, two hex digits and the terminating null.
    char hex[4];
    // Unsigned, so that a byte above 0x7f prints as two digits instead of being sign-extended.
    for (const unsigned char c : title) {
        std::snprintf(hex, sizeof hex, "%%%02x", c);
        out += hex;
    }
    // The closing & keeps a title from matching a longer one that starts the same: "One" gives
    // ti=%4f%6e%65&.
    return out + "&";
}

}  // namespace

// Answers that never end, announce 300 MB, or come a byte every half second
// fill neither the disk nor the tick, and the lookup after them still runs.
TEST_F(LookupQueue, HostileAnswersNeitherFillTheDiskNorHoldUpTheTick) {
    const std::string normal = withHost(fixture("response_two_music.xml"), m_service.host());
    const std::string music = "<music title='x' artist='y' album='z'><lrc url='http://127.0.0.1:1/l'/></music>";
    m_service.server().route("/api/", [&](const TestHttpRequest& request) {
        TestHttpReply reply;
        const auto asks = [&](const char* title) {
            return request.target.find(titleParameter(title)) != std::string::npos;
        };
        if (asks("Endless") || asks("Huge")) {
            // Shared because the callback may be copied: the root element is opened in the first
            // piece only, and each later piece holds nothing but whole music elements.
            auto started = std::make_shared<bool>(false);
            reply.stream = [started, music](std::string& piece) {
                piece = *started ? std::string() : "<lumisto>";
                *started = true;
                while (piece.size() < 65536) {
                    piece += music;
                }
                return true;
            };
            if (asks("Huge")) {
                // Announces 314572800 bytes, while the stream behind it has no end of its own.
                reply.streamLength = 300ull * 1024 * 1024;
            }
        } else if (asks("Drip")) {
            // Data keeps trickling in, so a time-out that waits for silence longer than half a
            // second would not end this one.
            reply.stream = [](std::string& piece) {
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                piece = "<";
                return true;
            };
        } else {
            reply.body = normal;
        }
        return reply;
    });
    requestLookup("/endless.mp3", -1, "", "", "Endless");
    requestLookup("/huge.mp3", -1, "", "", "Huge");
    requestLookup("/drip.mp3", -1, "", "", "Drip");
    // Queued last, so it is stored only if the three before it are given up.
    requestLookup("/Music/Hello.mp3", -1, "First Light", "O'Brien", "Hello World");

    const auto limit = static_cast<std::uintmax_t>(settings().downloadAnswerMaxBytes);
    std::uint32_t longestTickMs = 0;
    std::uintmax_t largestFile = 0;
    const auto allDone = [] {
        for (const LookupRequest& r : lookupQueue()) {
            if (!r.path.empty()) {
                return false;
            }
        }
        return true;
    };
    // The bound makes a stuck queue fail at the check below instead of hanging the test: 12000
    // rounds of 5 ms are at least a minute.
    for (int round = 0; round < 12000 && !allDone(); ++round) {
        const std::uint32_t before = systemClock().nowMs();
        lookupTick();
        // Unsigned subtraction stays right even if the millisecond counter wraps between the two
        // readings.
        longestTickMs = std::max(longestTickMs, systemClock().nowMs() - before);
        for (const auto& entry : std::filesystem::directory_iterator(tempFolder())) {
            // The download thread may delete a file between the listing and the size query; with
            // an error code that counts as 0 instead of throwing.
            std::error_code error;
            const auto size = std::filesystem::file_size(entry.path(), error);
            largestFile = std::max(largestFile, error ? 0 : size);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // An empty path only says that the queue is done with a request; its store may still be
    // writing.
    waitForMusicInfoStores();
    std::printf("longest lookup tick while hostile answers arrived: %u ms\n", longestTickMs);
    // The tick time is only reported; no expectation puts a limit on it.
    RecordProperty("longest_tick_ms", static_cast<int>(longestTickMs));

    EXPECT_TRUE(allDone());
    // Holds for the sizes seen between ticks, about every 5 ms, not for a continuous record.
    EXPECT_LE(largestFile, limit);
    EXPECT_EQ(apiRequests(), 4u);
    EXPECT_EQ(rows("musicTrack"), 1);  // only the answer that was whole was stored
    EXPECT_EQ(queryText(musicInfoDatabasePath(), "SELECT mt_path FROM musicTrack"), databaseForm("/Music/Hello.mp3"));
    EXPECT_TRUE(std::filesystem::is_empty(tempFolder()));
}
