/*
 * Checks the lookup at the lyrics service from both ends: how title, artist and album become a
 * request URL with a key, and how the XML answer becomes candidates of which one is chosen.
 * Punctuation is stripped before a field is hashed or encoded. Scores are pinned to exact 32-bit
 * values because the automatic choice compares them. The candidate chooser is shared state, so the
 * test that installs one takes it out again. The probe tests run the same steps through the
 * command-line entry points and expect matching results.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/probe.h"
#include "core/settings.h"
#include "lookup_service.h"
#include "musicinfo/candidate_choice.h"
#include "musicinfo/lookup_response.h"
#include "musicinfo/lookup_url.h"
#include "musicinfo/md5.h"
#include "platform/xml_document.h"

TEST(LookupUrl, FieldsAreStrippedAndEveryByteEncoded) {
    struct Case {
        const char* input;
        const char* encoded;
    };
    const Case cases[] = {
        {"Hello, World!", "%48%65%6c%6c%6f%20%57%6f%72%6c%64"},
        {"", ""},
        {"!@#$%^&*()", ""},
        {"a-b_c (Live)", "%61%62%63%20%4c%69%76%65"},
        {"你好，世界。", "%e4%bd%a0%e5%a5%bd%e4%b8%96%e7%95%8c"},
        {"【x】…—", "%e3%80%90%78%e3%80%91"},  // the lenticular brackets are not in the set
    };
    for (const Case& c : cases) {
        // Removal has to come first. Encoding puts a percent sign before each byte, and that sign
        // is itself in the removal set, so the other order would leave bare hex digits.
        EXPECT_EQ(percentEncodeBytes(removeLookupPunctuation(c.input)), c.encoded) << c.input;
    }
}

TEST(LookupUrl, RemovalSetHasFortyNineCharacters) {
    std::u32string removed;
    // Scans all 16-bit code points, so a character added to the set or lost from it shows even if
    // no text above uses it.
    for (char32_t c = 0; c < 0x10000; ++c) {
        if (isLookupPunctuation(c)) {
            removed.push_back(c);
        }
    }
    EXPECT_EQ(removed.size(), 49u);
    EXPECT_FALSE(isLookupPunctuation(U' '));
    EXPECT_FALSE(isLookupPunctuation(0x3000));
}

TEST(LookupUrl, WholeRequest) {
    EXPECT_EQ(lookupKey("Hello World", "", "", "000000000000"), "81118a8d03cd5faeeaf8182956107760");
    // The key is the MD5 of title, artist and MAC joined without separators (the album is empty
    // here). It takes the stripped but unencoded text: "Hello, World!" enters the key as "Hello
    // World" and the ti field as escapes.
    EXPECT_EQ(buildLookupUrl("lyrics.example:8080", "Hello, World!", "Ann", "", "0a1b2c3d4e5f"),
              "http://lyrics.example:8080/api/?ti=%48%65%6c%6c%6f%20%57%6f%72%6c%64&ar=%41%6e%6e&al=&mac=0a1b2c3d4e5f"
              "&key=" +
                  md5Hex("Hello WorldAnn0a1b2c3d4e5f") + "&ver=1.0&lan=zh-cn&log=");
    const std::string& mac = lookupMacAddress();
    EXPECT_EQ(mac.size(), 12u);
    EXPECT_EQ(mac.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(&mac, &lookupMacAddress());
}

TEST(Md5, Rfc1321TestSuite) {
    // The lengths matter here. MD5 works in 64-byte blocks and needs at least 9 bytes for padding
    // and length: 26 characters fit one block, 62 push the padding into a second (62 + 9 = 71),
    // and 80 spread the text itself over two.
    const std::pair<const char*, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [input, digest] : cases) {
        EXPECT_EQ(md5Hex(input), digest) << input;
    }
}

TEST(Similarity, ScoresInUnsigned32Bits) {
    struct Case {
        const char* a;
        const char* b;
        std::uint32_t score;
    };
    // In these rows the score is (2^24 - (m - n)^2 + the sum of w^2 over the matches) / the longer
    // length, with w = 4096 - k. "abc" against "ABC" gives (16777216 + 16777216 + 16769025 +
    // 16760836) / 3 = 22361431.
    const Case cases[] = {
        {"abc", "ABC", 22361431u},
        {"a b-c", "ABC", 22361431u},  // spaces and punctuation are dropped
        {"!!!", "...", 0u},
        {"", "abc", 0u},
        {"abc", "　", 0u},  // only an ideographic space
        {"a", "a", 33554432u},
        // m - n = -2 wraps, but its square is 4 all the same: (16777216 - 4 + 4096^2) / 3
        {"a", "abc", (16777216u - 4u + 16777216u) / 3u},
        // a's characters found in order in b: x at k = 0, z at k = 2
        {"xz", "xyz", (16777216u - 1u + 4096u * 4096u + 4094u * 4094u) / 3u},
        // UTF-16 units: one unit per CJK character
        {"你好", "你好", (16777216u + 4096u * 4096u + 4095u * 4095u) / 2u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(similarity(c.a, c.b), c.score) << c.a << " / " << c.b;
    }
    // 5000 characters: the weight runs below zero and wraps; w^2 stays defined.
    const std::string longText(5000, 'q');
    // The expected sum must be built in 32 bits too. The squares of 4096 down to 1 alone come to
    // about 22.9 billion, so the total wraps several times before the division, and a 64-bit sum
    // would give another score.
    std::uint32_t expected = 16777216u;
    std::uint32_t w = 4096;
    for (int k = 0; k < 5000; ++k, --w) {
        expected += w * w;
    }
    EXPECT_EQ(similarity(longText, longText), expected / 5000u);
}

namespace {

std::vector<MusicCandidate> fixtureCandidates(const std::string& name) {
    XmlDocument document;
    // A fatal ASSERT needs a function returning void, so a failed load is only recorded here; the
    // caller's own size check has to stop the test before it indexes the list.
    EXPECT_TRUE(document.load(sourcePath("tests/musicinfo/fixtures/" + name)));
    return lookupCandidates(document);
}

}  // namespace

TEST(LookupResponse, OneCandidatePerLyricInDocumentOrder) {
    const std::vector<MusicCandidate> candidates = fixtureCandidates("response_two_music.xml");
    // The first music has two lyrics and yields two candidates, each with a full copy of its
    // fields; the second has none and still yields one. {{HOST}} stays as written because nothing
    // replaces it on this path.
    ASSERT_EQ(candidates.size(), 3u);
    EXPECT_EQ(candidates[0].lrc.url, "http://{{HOST}}/lrc/get?lrcID=abc123&x=1");
    EXPECT_EQ(candidates[1].lrc.url, "http://{{HOST}}/lrc/get?lrcID=def456");
    EXPECT_EQ(candidates[1].lrc.editor, "Ann");
    EXPECT_EQ(candidates[2].lrc.url, "");
    EXPECT_EQ(candidates[2].lrc.length, "");
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(candidates[i].id, "101");
        EXPECT_EQ(candidates[i].artist, "O'Brien");
        EXPECT_EQ(candidates[i].ar_region, "IE");
        EXPECT_EQ(candidates[i].al_rate, "5");
        ASSERT_EQ(candidates[i].albumPictures.size(), 1u);
        EXPECT_EQ(candidates[i].albumPictures[0].desc, "Front Cover");
        EXPECT_EQ(candidates[i].artistPictures.size(), 1u);
    }
    EXPECT_EQ(candidates[2].title, "Hello World (Live)");
    EXPECT_EQ(candidates[2].rate, "");
    EXPECT_TRUE(candidates[2].albumPictures.empty());

    const std::vector<MusicCandidate> gbk = fixtureCandidates("response_gbk.xml");
    ASSERT_EQ(gbk.size(), 2u);
    EXPECT_EQ(gbk[0].title, "月亮代表我的心");
    EXPECT_EQ(gbk[0].artist, "邓丽君");
    EXPECT_EQ(gbk[0].lrc.editor, "小王");
    EXPECT_EQ(gbk[1].album, "演唱会");
}

TEST(LookupResponse, UnreadableOrForeignDocumentsGiveNothing) {
    const std::pair<const char*, std::size_t> documents[] = {
        {"", 0},
        {"<lumisto><music title='x'>", 0},
        {"<other><music title='x'/></other>", 0},
        {"<lumisto><track title='x'/></lumisto>", 0},
        // A document that refers to an external entity is not taken.
        {"<!DOCTYPE lumisto [<!ENTITY e SYSTEM 'file:///etc/passwd'>]><lumisto><music title='&e;'/></lumisto>", 0},
    };
    for (const auto& [text, expected] : documents) {
        XmlDocument document;
        const std::vector<MusicCandidate> candidates =
            document.loadFromMemory(text) ? lookupCandidates(document) : std::vector<MusicCandidate>{};
        ASSERT_EQ(candidates.size(), expected) << text;
        for (const MusicCandidate& c : candidates) {
            EXPECT_EQ(c.title.find("root:"), std::string::npos);
        }
    }
    EXPECT_TRUE(loadLookupCandidates("/no/such/response.xml").empty());
}

TEST(ChooseCandidate, AutomaticChoice) {
    const LookupQuery query{"Hello World", "O'Brien", "First Light"};
    std::vector<MusicCandidate> candidates = fixtureCandidates("response_two_music.xml");
    // Same music twice: equal scores, the larger lyric (300 bytes) wins.
    EXPECT_EQ(chooseCandidate(candidates, query, true, "/a.mp3", -1), 1);
    // Both lyrics of music 101 now have 120 bytes, so only their position is left to decide. The
    // 4294967295 tried next would be -1 as a signed 32-bit number and lose to 120.
    candidates[1].lrc.length = "120";
    EXPECT_EQ(chooseCandidate(candidates, query, true, "/a.mp3", -1), 0);  // further tie: the earlier
    candidates[1].lrc.length = "4294967295";
    EXPECT_EQ(chooseCandidate(candidates, query, true, "/a.mp3", -1), 1);  // compared unsigned
    const LookupQuery live{"Hello World Live", "O'Brien", "Live at Home"};
    EXPECT_EQ(chooseCandidate(candidates, live, true, "/a.mp3", -1), 2);
    EXPECT_EQ(chooseCandidate({}, query, true, "/a.mp3", -1), -1);
    // A title that differs does not rule out the only candidate. The result is an index into the
    // list passed in, hence 0 and not 2.
    EXPECT_EQ(chooseCandidate({candidates[2]}, query, true, "/a.mp3", -1), 0);
}

TEST(ChooseCandidate, TheUserChoosesOtherwise) {
    const std::vector<MusicCandidate> candidates = fixtureCandidates("response_two_music.xml");
    int calls = 0;
    bool openDuringChoice = false;
    int answer = 2;
    // The callback refers to this test's locals: changing answer steers the next call, and the
    // callback must be removed before they go out of scope.
    setCandidateChooser(
        [&](const std::vector<MusicCandidate>& shown, const LookupQuery&, const std::string& path, int time_begin) {
            ++calls;
            openDuringChoice = selectionDialogOpen();
            EXPECT_EQ(path, "/a.mp3");
            EXPECT_EQ(time_begin, 500);
            EXPECT_FALSE(shown.empty());
            return answer;
        });
    EXPECT_EQ(chooseCandidate(candidates, {}, false, "/a.mp3", 500), 2);
    EXPECT_TRUE(openDuringChoice);
    EXPECT_FALSE(selectionDialogOpen());
    answer = 7;  // out of range: no choice
    EXPECT_EQ(chooseCandidate(candidates, {}, false, "/a.mp3", 500), -1);
    answer = 0;
    EXPECT_EQ(chooseCandidate({candidates[0]}, {}, false, "/a.mp3", 500), 0);  // one candidate is still shown
    // The out-of-range answer and the single candidate both went through the chooser. With none
    // installed, a manual choice ends as no choice.
    EXPECT_EQ(calls, 3);
    setCandidateChooser({});
    EXPECT_EQ(chooseCandidate(candidates, {}, false, "/a.mp3", 500), -1);
}

TEST(LookupProbes, UrlAndCandidates) {
    ProbeResult url = probeLookupUrl({"lookup-url", "Hello, World!", {"", "", "--mac", "000000000000"}});
    ASSERT_EQ(url.error, "");
    EXPECT_EQ(url.json["url"],
              "http://HOST/api/?ti=%48%65%6c%6c%6f%20%57%6f%72%6c%64&ar=&al=&mac=000000000000"
              "&key=81118a8d03cd5faeeaf8182956107760&ver=1.0&lan=zh-cn&log=");
    // An artist without an album and a MAC that is not hex digits are each refused with an error
    // text.
    EXPECT_NE(probeLookupUrl({"lookup-url", "t", {"a"}}).error, "");
    EXPECT_NE(probeLookupUrl({"lookup-url", "t", {"a", "b", "--mac", "xyz"}}).error, "");

    const std::string response = sourcePath("tests/musicinfo/fixtures/response_two_music.xml");
    ProbeResult candidates = probeCandidates({"candidates", response, {"Hello World Live", "O'Brien", "Live at Home"}});
    ASSERT_EQ(candidates.error, "");
    ASSERT_EQ(candidates.json["candidates"].size(), 3u);
    EXPECT_EQ(candidates.json["candidates"][1]["lrc_length"], "300");
    EXPECT_EQ(candidates.json["candidates"][2]["id"], "102");
    EXPECT_EQ(candidates.json["automatic"], 2);
    // The probe must report the score that candidateScore gives, or its output could not explain
    // the automatic choice.
    EXPECT_EQ(candidates.json["candidates"][2]["score"],
              candidateScore(fixtureCandidates("response_two_music.xml")[2],
                             {"Hello World Live", "O'Brien", "Live at Home"}));
    EXPECT_NE(probeCandidates({"candidates", "/no/such.xml", {"a", "b", "c"}}).error, "");
}
