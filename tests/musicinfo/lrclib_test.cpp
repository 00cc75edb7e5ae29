// The LRCLIB source's pure parts: where requests go and what they carry, the
// answer reader, the duration term of the automatic choice, the pacing.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/probe.h"
#include "lookup_service.h"
#include "musicinfo/candidate_choice.h"
#include "musicinfo/lookup_sources.h"
#include "musicinfo/lrclib_answer.h"
#include "musicinfo/lrclib_request.h"
#include "musicinfo/request_pacing.h"

namespace {

// Title, artist, album and length in seconds; the fixtures' records are built around these 227
// seconds.
const LookupQuery kQuery{"夜曲", "Rose & Thorn", "Night Songs", 227};

std::vector<std::string> ids(const std::vector<MusicCandidate>& candidates) {
    std::vector<std::string> out;
    for (const MusicCandidate& c : candidates) {
        out.push_back(c.id);
    }
    return out;
}

}  // namespace

TEST(LrclibRequest, Endpoints) {
    struct Case {
        const char* host;
        const char* base;  // "" for refused
        const char* protocols;
    };
    const Case cases[] = {
        {"lrclib.net", "https://lrclib.net", "https"},
        {"lrclib.net/", "https://lrclib.net", "https"},
        {"HTTPS://lyrics.example:8443", "https://lyrics.example:8443", "https"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080", "http"},
        {"http://127.0.0.1", "http://127.0.0.1", "http"},
        {"http://lrclib.net", "", ""},  // plain http leaves the machine
        {"http://127.0.0.1.evil.example", "", ""},
        {"http://127.0.0.1:80/x", "", ""},
        {"ftp://lrclib.net", "", ""},
        {"lrclib.net/api?x=", "", ""},
        {"user@lrclib.net", "", ""},
        {"lrclib.net:http", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const std::optional<LrclibEndpoint> endpoint = lrclibEndpoint(c.host);
        // A refused host gives an empty optional, which is mapped to "" so that one table can hold
        // both outcomes.
        EXPECT_EQ(endpoint ? endpoint->base : "", c.base) << c.host;
        EXPECT_EQ(endpoint ? endpoint->protocols : "", c.protocols) << c.host;
    }
}

TEST(LrclibRequest, ValuesArePercentEncodedAsUtf8) {
    // Unlike the service's URL, letters and digits stay as they are and the hex digits are
    // capitals. The ampersand in the artist must become %26, or it would end the artist_name value
    // and start another parameter.
    EXPECT_EQ(lrclibGetUrl("https://lrclib.net", kQuery),
              "https://lrclib.net/api/get?track_name=%E5%A4%9C%E6%9B%B2&artist_name=Rose%20%26%20Thorn"
              "&album_name=Night%20Songs&duration=227");
    EXPECT_EQ(lrclibSearchUrl("https://lrclib.net", kQuery),
              "https://lrclib.net/api/search?track_name=%E5%A4%9C%E6%9B%B2&artist_name=Rose%20%26%20Thorn");
    // The characters - . _ ~ pass unchanged; a byte that is not valid UTF-8, such as FF, is still
    // escaped and not dropped.
    EXPECT_EQ(percentEncodeValue("a-b.c_d~e+f=g?h#i/j%k\xff"), "a-b.c_d~e%2Bf%3Dg%3Fh%23i%2Fj%25k%FF");
    // Without artist or length there is no exact match to ask for; without
    // a title nothing at all. An empty album or artist is left out.
    EXPECT_FALSE(lrclibGetUrl("b", {"t", "", "al", 200}));
    EXPECT_FALSE(lrclibGetUrl("b", {"t", "a", "al", 0}));
    EXPECT_EQ(lrclibGetUrl("b", {"t", "a", "", 200}), "b/api/get?track_name=t&artist_name=a&duration=200");
    EXPECT_EQ(lrclibSearchUrl("b", {"t", "", "al", 0}), "b/api/search?track_name=t");
    EXPECT_FALSE(lrclibSearchUrl("b", {"", "a", "al", 200}));
    EXPECT_EQ(lumistoUserAgent().rfind("Lumisto/", 0), 0u);
    EXPECT_NE(lumistoUserAgent().find("(+https://lumisto.org/)"), std::string::npos);
}

TEST(LrclibRequest, SourcesFromTheSettings) {
    // Blanks around a name are trimmed, and empty, unknown and repeated names are dropped. The
    // order left is the order in which the sources are asked.
    EXPECT_EQ(parseLyricsSources(" service , lrclib,service,, nothing"),
              (std::vector<LyricsSource>{LyricsSource::Service, LyricsSource::Lrclib}));
    Settings s;
    EXPECT_EQ(lookupPlan(s).sources, std::vector<LyricsSource>{LyricsSource::Lrclib});  // no service host
    s.musicInfoHost = "lyrics.example";
    EXPECT_EQ(lookupPlan(s).sources, (std::vector<LyricsSource>{LyricsSource::Lrclib, LyricsSource::Service}));
    EXPECT_EQ(lookupPlan(s).lrclibBase, "https://lrclib.net");
    s.lrclibHost = "http://lrclib.net";
    // An LRCLIB host that lrclibEndpoint refuses takes only that source out of the plan; the
    // service is still asked.
    EXPECT_EQ(lookupPlan(s).sources, std::vector<LyricsSource>{LyricsSource::Service});
    s.lyricsSources = "";
    EXPECT_TRUE(lookupPlan(s).sources.empty());
}

TEST(LrclibAnswer, RecordsBecomeCandidates) {
    const LrclibAnswer get = readLrclibAnswer(fixture("lrclib_get.json"));
    ASSERT_TRUE(get.readable);
    ASSERT_EQ(get.candidates.size(), 1u);
    const MusicCandidate& c = get.candidates[0];
    EXPECT_EQ(c.title, "夜曲");
    EXPECT_EQ(c.artist, "Rose & Thorn");
    EXPECT_EQ(c.album, "Night Songs");
    EXPECT_EQ(c.duration, 226.5);
    // Rows of its own, apart from the service's; the synchronised text wins.
    EXPECT_EQ(c.id, "-3396226");
    EXPECT_EQ(c.al_id, "-3396226");
    EXPECT_EQ(c.ar_id, "-3396226");
    EXPECT_EQ(c.lrc.hash, "lrclib:3396226");
    // The lyric came with the answer itself, so there is no address to fetch it from and the text
    // is set instead.
    EXPECT_TRUE(c.lrc.url.empty());
    ASSERT_TRUE(c.lrc.text);
    EXPECT_EQ(c.lrc.text->rfind("[00:00.50] Moonlight", 0), 0u);
    EXPECT_EQ(c.lrc.length, std::to_string(c.lrc.text->size()));  // all ASCII: characters = bytes
    EXPECT_TRUE(get.notes.empty());

    // The search: the instrumental record is passed over, a plain-only one
    // carries its plain text, lengths count characters.
    const LrclibAnswer search = readLrclibAnswer(fixture("lrclib_search.json"));
    EXPECT_EQ(ids(search.candidates), (std::vector<std::string>{"-21", "-22", "-23"}));
    EXPECT_EQ(search.candidates[2].lrc.text, "Moonlight on the water\nA song without a name");
    EXPECT_FALSE(search.candidates[2].duration);
    ASSERT_EQ(search.notes.size(), 1u);
    EXPECT_EQ(search.notes[0], "record 1 (id 20) is instrumental");
    // The two characters take six bytes in UTF-8, so a byte count would give "6".
    EXPECT_EQ(readLrclibAnswer(R"({"id": 5, "plainLyrics": "夜曲"})").candidates[0].lrc.length, "2");
}

// Answers that are not what LRCLIB sends: a note says why, and no record of
// them becomes a candidate (a good record beside a bad one still does).
TEST(LrclibAnswer, BadAnswersGiveNothing) {
    // Cutting its last three characters, as the truncated case does, leaves the lyric string
    // without its closing quote.
    const std::string good = R"({"id": 9, "syncedLyrics": "[00:01.00]x"})";
    std::string deep(10000, '[');
    deep += std::string(10000, ']');
    std::string manyLines;
    for (int i = 0; i < 100000; ++i) {
        manyLines += "[00:01.00]line\\n";
    }
    struct Case {
        const char* name;
        std::string answer;
        bool readable;
        std::size_t candidates;
        const char* note;  // a part of the first note
    };
    // An answer that is not readable is refused as a whole. A readable one with no candidates was
    // parsed, but its records were turned down one by one, which is why a good record beside a bad
    // one still counts. The largest id tried is 2^64 - 1, which does not fit a signed 64-bit
    // number.
    const Case cases[] = {
        {"not JSON", "<html>502 Bad Gateway</html>", false, 0, "not JSON at byte"},
        {"truncated", good.substr(0, good.size() - 3), false, 0, "not JSON"},
        {"empty", "", false, 0, "not JSON"},
        {"a bare text", R"("lyrics")", false, 0, "not a record"},
        {"trailing bytes", good + " x", false, 0, "not JSON"},
        {"nested 10,000 deep", deep, false, 0, "nested more than 32 deep"},
        {"nested inside a record",
         R"([{"id": 1, "extra": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}])", false, 0,
         "nested"},
        {"invalid UTF-8", "{\"id\": 1, \"plainLyrics\": \"\xC3\x28\"}", false, 0, "not JSON"},
        {"duration as text", R"([{"id": 1, "duration": "abc", "plainLyrics": "x"}, )" + good + "]", true, 1,
         "record 1: \"duration\" is a text"},
        {"lyrics as a number", R"({"id": 1, "syncedLyrics": 5})", true, 0, "\"syncedLyrics\" is an integer"},
        {"lyrics as an object", R"({"id": 1, "plainLyrics": {"x": 1}})", true, 0, "\"plainLyrics\" is an object"},
        {"id as text", R"({"id": "1", "plainLyrics": "x"})", true, 0, "\"id\" is a text"},
        {"no id", R"({"plainLyrics": "x"})", true, 0, "has no positive id"},
        {"negative id", R"({"id": -4, "plainLyrics": "x"})", true, 0, "has no positive id"},
        {"id beyond 64 bits", R"({"id": 18446744073709551615, "plainLyrics": "x"})", true, 0, "no positive id"},
        {"no lyric", R"({"id": 1, "plainLyrics": " \n", "syncedLyrics": null})", true, 0, "has no lyric"},
        {"not a record in the list", "[5, " + good + "]", true, 1, "element 1 is an integer, not a record"},
        {"100,000 lines", "{\"id\": 1, \"syncedLyrics\": \"" + manyLines + "\"}", true, 0, "beyond the limit"},
        {"a line of 1 MB", "{\"id\": 1, \"plainLyrics\": \"" + std::string(1024 * 1024 + 1, 'x') + "\"}", true, 0,
         "a lyric of 1048577 bytes is beyond the limit"},
    };
    for (const Case& c : cases) {
        const LrclibAnswer answer = readLrclibAnswer(c.answer);
        EXPECT_EQ(answer.readable, c.readable) << c.name;
        EXPECT_EQ(answer.candidates.size(), c.candidates) << c.name;
        ASSERT_FALSE(answer.notes.empty()) << c.name;
        EXPECT_NE(answer.notes[0].find(c.note), std::string::npos) << c.name << ": " << answer.notes[0];
    }
    // Unknown fields of any kind are no concern; a synchronised text beyond
    // the limit leaves the plain one.
    const LrclibAnswer lenient = readLrclibAnswer(
        R"({"id": 7, "extra": {"a": [1, {"b": null}]}, "syncedLyrics": "[00:01.00]long", "plainLyrics": "p"})",
        {10, 100});
    ASSERT_EQ(lenient.candidates.size(), 1u);
    EXPECT_EQ(lenient.candidates[0].lrc.text, "p");
}

TEST(LrclibAnswer, ManyRecordsAreCutAndTheirNotesCounted) {
    std::string answer = "[";
    // Only even ids carry a lyric, so the hundredth candidate is record 200. The 100 odd records
    // before it are problems: 20 get notes of their own and the other 80 share one. Records 201 to
    // 300 are counted in a last note, 22 in all. The lyric limit of 0 does not refuse the one-byte
    // texts.
    for (int i = 1; i <= 300; ++i) {
        answer += (i > 1 ? "," : "") + std::string(R"({"id": )") + std::to_string(i) +
                  (i % 2 == 0 ? R"(, "plainLyrics": "x"})" : "}");
    }
    answer += "]";
    const LrclibAnswer read = readLrclibAnswer(answer, {0, 100});
    EXPECT_EQ(read.candidates.size(), 100u);
    EXPECT_EQ(read.candidates.back().id, "-200");
    ASSERT_EQ(read.notes.size(), 22u);
    EXPECT_EQ(read.notes[20], "80 more problems");
    EXPECT_EQ(read.notes[21], "100 more records ignored after 100 candidates");
    // A file beyond the answer limit is not read at all.
    TempFolder folder;
    writeBytes(folder.file("a.json"), answer);
    // The limit is inclusive: a file of exactly that many bytes is read, and one byte less is
    // enough to refuse it.
    EXPECT_EQ(readLrclibAnswerFile(folder.file("a.json"), answer.size()).candidates.size(), 100u);
    EXPECT_FALSE(readLrclibAnswerFile(folder.file("a.json"), answer.size() - 1).readable);
}

TEST(ChooseCandidate, TheDurationDecidesBetweenNearAndFar) {
    const std::vector<MusicCandidate> candidates = readLrclibAnswer(fixture("lrclib_search.json")).candidates;
    const MusicCandidate& far = candidates[0];   // 257 s: 30 s away, the names fit better
    const MusicCandidate& near = candidates[1];  // 227.9 s
    LookupQuery withoutLength = kQuery;
    // A length of 0 means unknown. The duration term then favours nobody and the names alone
    // decide, which turns the choice around.
    withoutLength.duration = 0;
    EXPECT_GT(candidateScore(far, withoutLength), candidateScore(near, withoutLength));
    EXPECT_EQ(chooseCandidate(candidates, withoutLength, true, "/a.mp3", -1), 0);
    EXPECT_EQ(chooseCandidate(candidates, kQuery, true, "/a.mp3", -1), 1);

    struct Case {
        double away;
        std::uint32_t score;
    };
    // Full score holds up to and including 2 s in either direction and then falls in a straight
    // line to 0 at 10 s: 6 s away gives (10 - 6) / (10 - 2), one half. The row with 1e300 guards
    // the conversion to an unsigned integer, which is undefined for a double out of range.
    const Case cases[] = {
        {0.0, kNearDurationScore},
        {-2.0, kNearDurationScore},
        {6.0, kNearDurationScore / 2},
        {10.0, 0},
        {30.0, 0},
        {1e300, 0},
    };
    for (const Case& c : cases) {
        MusicCandidate candidate;
        candidate.duration = 227 + c.away;
        EXPECT_EQ(durationScore(candidate, kQuery), c.score) << c.away;
    }
    // Any names within 2 s beat the best names more than 10 s away.
    MusicCandidate best;
    // Equal names of one character score 33554432 each, more than the longer equal names in the
    // similarity test, so this is a hard rival. At 240 s it lies 13 s away and gets nothing for
    // its length, while the nameless one is 1 s away.
    best.title = best.artist = best.album = "x";
    best.duration = 240;
    MusicCandidate nameless;
    nameless.duration = 228;
    EXPECT_GT(candidateScore(nameless, {"x", "x", "x", 227}), candidateScore(best, {"x", "x", "x", 227}));
}

TEST(RequestPacer, OneRequestPerSecondPerHost) {
    // The test sets the time itself, so it never sleeps and can place the clock just before its
    // 32-bit wrap.
    struct FakeClock : MillisecondClock {
        std::uint32_t now = 0;
        std::uint32_t nowMs() const override { return now; }
    } clock;
    RequestPacer pacer(clock);
    struct Step {
        std::uint32_t now;
        const char* host;
        std::uint32_t wait;
    };
    // Each call books a turn, even one that has to wait. The second request of "a" books FFFFFF00
    // + 1000, which wraps to 2E8 (744). The next turn is therefore 1744, and at 100 (256) the wait
    // is 1744 - 256 = 1488. Comparing times without regard to the wrap would break this row.
    const Step steps[] = {
        {0xFFFFFF00u, "a", 0},     // the first request goes at once
        {0xFFFFFF00u, "b", 0},     // another host has its own turn
        {0xFFFFFF64u, "a", 900},   // 100 ms later: until a second has passed
        {0x00000100u, "a", 1488},  // across the clock's wrap: a second after the turn booked last
        {0x00010000u, "a", 0},     // long after
        {0x00010000u, "a", 1000},  // a second one at the same moment waits a second
        {0x00010000u, "a", 2000},  // a third one queues behind it
    };
    for (const Step& s : steps) {
        clock.now = s.now;
        EXPECT_EQ(pacer.reserve(s.host), s.wait) << s.now << " " << s.host;
    }
}

TEST(LookupProbes, LrclibAnswer) {
    const std::string answer = sourcePath("tests/musicinfo/fixtures/lrclib_search.json");
    // The length follows the album as text. The automatic index 1 is the one chooseCandidate gives
    // for the same fixture and query.
    const ProbeResult result = probeLrclib({"lrclib", answer, {"夜曲", "Rose & Thorn", "Night Songs", "227"}});
    ASSERT_EQ(result.error, "");
    ASSERT_EQ(result.json["candidates"].size(), 3u);
    EXPECT_EQ(result.json["automatic"], 1);
    EXPECT_EQ(result.json["candidates"][1]["id"], "-22");
    EXPECT_EQ(result.json["candidates"][1]["duration"], 227.9);
    EXPECT_EQ(result.json["candidates"][1]["timed"], true);
    EXPECT_EQ(result.json["candidates"][2]["timed"], false);
    EXPECT_EQ(result.json["notes"][0], "record 1 (id 20) is instrumental");
    // A missing length, a length that is not a number and a file that cannot be read each give an
    // error. In the last call "0" is a valid length, so the file alone is at fault.
    EXPECT_NE(probeLrclib({"lrclib", answer, {"a", "b", "c"}}).error, "");
    EXPECT_NE(probeLrclib({"lrclib", answer, {"a", "b", "c", "soon"}}).error, "");
    EXPECT_NE(probeLrclib({"lrclib", "/no/such.json", {"a", "b", "c", "0"}}).error, "");
}
