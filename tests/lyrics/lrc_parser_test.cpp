// The LRC line scan, time tags, ID tags, offsets and the exchange sort.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "io/memory_files.h"
#include "lyrics/lrc_parser.h"
#include "platform/ansi_codec.h"

namespace {

// One lyric entry with its line index already replaced by the text, so expected results can be
// written as plain time and text pairs. Times are in milliseconds.
struct Shown {
    int time;
    std::string text;
    bool operator==(const Shown&) const = default;
};

// GoogleTest picks this up to print entries when a comparison fails, as in "1000:Chorus".
std::ostream& operator<<(std::ostream& os, const Shown& s) {
    return os << s.time << ":" << s.text;
}

// Keeps the order of the entries, so a comparison checks the sort as well. at() throws on a line
// index outside the document, which fails the test instead of reading past the end.
std::vector<Shown> shown(const LrcDocument& document) {
    std::vector<Shown> out;
    for (const LyricEntry& entry : document.entries) {
        out.push_back({entry.time, document.lines.at(static_cast<std::size_t>(entry.line))});
    }
    return out;
}

// Takes raw bytes, so a test chooses the encoding and the mark itself. The text is served under a
// file name because detection and reading both open by name, and the memory file has to stay in
// scope until parsing is done. The open is checked with EXPECT because ASSERT cannot be used in a
// function that returns a value.
LrcDocument parseText(const std::string& text) {
    ScopedMemoryFile file(text.data(), text.size(), "T.LRC");
    const TextEncoding encoding = detectEncoding("T.LRC");
    FileReader reader;
    EXPECT_TRUE(reader.open("T.LRC"));
    reader.skipMark(encoding);
    return parseLrc(reader, encoding);
}

TEST(LrcParser, TimeTagsAndLineText) {
    struct Case {
        const char* line;
        std::vector<Shown> expected;
    };
    // Digits after the third decimal are cut, not rounded: 12.3456 gives 12345 ms. In "0:1:2" the
    // digits 1 and 2 join to 12 seconds. Text after the last tag belongs to all the valid tags of
    // the line, so "Hello" between two tags is lost and both show "World". A malformed tag is
    // dropped alone, and a good one after it still counts.
    const Case cases[] = {
        {"[00:12.34]a", {{12340, "a"}}},
        {"[00:12.345]a", {{12345, "a"}}},
        {"[00:12.3456]a", {{12345, "a"}}},
        {"[1:02]a", {{62000, "a"}}},
        {"[00:75.5]a", {{75500, "a"}}},  // seconds of 60 or more are kept
        {"[5]a", {{300000, "a"}}},       // minutes only
        {"[0:1:2]a", {{12000, "a"}}},    // a second ":" keeps adding to the seconds
        {"[00:01.00][00:05.00]Chorus", {{1000, "Chorus"}, {5000, "Chorus"}}},
        {"[00:01.00]Hello[00:05.00]World", {{1000, "World"}, {5000, "World"}}},
        {"[00:01.00]Hello]", {{1000, "Hello]"}}},
        {"[00:01.00][xx]Hello]", {{1000, "Hello]"}}},
        {"[00:01.00]Hello[unclosed", {{1000, "Hello"}}},
        {"[00:01.00]  spaced  ", {{1000, "  spaced  "}}},
        {"[00:01.00]", {{1000, ""}}},
        {"[00:1a.00]X", {}},
        {"[00:1a.00][00:02]Y", {{2000, "Y"}}},
        {"[[00:03]Z", {{3000, "Z"}}},  // "[" restarts the tag
        {"before[00:04]after", {{4000, "after"}}},
        {"[00:01]A[:][00:09]B", {{1000, "[00:09]B"}}},  // [:] ends the scan
        {"plain text", {}},
        {"[-1:00]neg", {}},
    };
    for (const Case& c : cases) {
        LrcDocument document;
        parseLrcLine(c.line, document);
        // The line parser is called directly here, without parseLrc, so the sort has to be asked
        // for before comparing in time order.
        sortLyricEntries(document.entries);
        EXPECT_EQ(shown(document), c.expected) << c.line;
    }
}

TEST(LrcParser, WordTags) {
    // Each case: LRC text -> the first line's text, and its words as
    // (time, byte offset in the text); no words = timed as a whole.
    using Words = std::vector<std::pair<int, int>>;
    struct Case {
        const char* text;
        const char* line;
        Words words;
    };
    // Offsets count bytes of the text after the tags are taken out: "Hel" is 3 bytes and "lo " 3
    // more, so "you" starts at 6. A closing tag is a word that starts at the end of the text, 1
    // for "a". Where the times are malformed, nested, out of order or outside the line's span, the
    // line loses its words but the tags still vanish from the text.
    const Case cases[] = {
        {"[00:01.00]<00:01.00>Hel<00:01.50>lo <00:02.00>you", "Hello you", {{1000, 0}, {1500, 3}, {2000, 6}}},
        {"[00:01.00]Lead <00:01.40>in", "Lead in", {{1400, 5}}},            // the lead is sung from the line's time
        {"[00:01]<00:01>a<00:02>\n[00:02]b", "a", {{1000, 0}, {2000, 1}}},  // a closing tag at the next line
        {"[00:01]<00:01>a <00:01>b", "a b", {{1000, 0}, {1000, 2}}},        // equal times are in order
        {"[00:01]<00:01.5>a<00:01.2>b", "ab", {}},                          // out of order
        {"[00:01]<1:2x>a <00:02>b", "a b", {}},                             // malformed
        {"[00:01]<00:01<00:02>>a", "a", {}},                                // nested
        {"[00:01]<00:01>a <00:03>b\n[00:02]c", "a b", {}},                  // past the next line
        {"[00:05]<00:04>early", "early", {}},                               // before the line
        {"[00:01]I <3 you", "I <3 you", {}},                                // a space: no tag
        {"[00:01]a<00:02", "a<00:02", {}},                                  // unclosed
        {"[00:01]<a>b<>", "<a>b<>", {}},                                    // no digit: text
        {"[00:01]<00:01>a<00:02>b[x", "ab", {{1000, 0}, {2000, 1}}},        // tags inside the kept text only
    };
    for (const Case& c : cases) {
        const LrcDocument d = parseText(c.text);
        ASSERT_FALSE(d.lines.empty()) << c.text;
        // There is one word list per line, empty for a line without words, so words[i] can be read
        // wherever lines[i] exists.
        ASSERT_EQ(d.words.size(), d.lines.size()) << c.text;
        EXPECT_EQ(d.lines[0], c.line) << c.text;
        Words words;
        for (const LyricWord& word : d.words[0]) {
            words.emplace_back(word.time, word.begin);
        }
        EXPECT_EQ(words, c.words) << c.text;
    }

    // A line with two time tags keeps its words for the entry they fit,
    // and only that entry is timed by them.
    const LrcDocument chorus = parseText("[00:01][00:09]<00:01>la <00:02>la\n[00:05]verse\n");
    ASSERT_EQ(chorus.entries.size(), 3u);
    EXPECT_TRUE(wordTimesFit(chorus.entries, 0, chorus.words[0]));
    EXPECT_FALSE(wordTimesFit(chorus.entries, 2, chorus.words[0]));
}

TEST(LrcParser, IdTagsAndOffsets) {
    struct Case {
        const char* text;
        const char* artist;
        const char* title;
        const char* album;
        const char* editor;
        int offset;
    };
    // A null pointer means the field must stay unset. A repeated tag replaces the earlier value,
    // names match in either case, and the offset skips characters that are not digits, so " 1 2x3
    // " reads as 123.
    const Case cases[] = {
        {"[ar: Name \t]\n[ti:Song]\n[al:Disc]\n[by:Me]\n", "Name", "Song", "Disc", "Me", 0},
        {"[Ar:Name][TI:T]", "Name", "T", nullptr, nullptr, 0},
        {"[offset:-500]", nullptr, nullptr, nullptr, nullptr, -500},
        {"[offset:+-+200]", nullptr, nullptr, nullptr, nullptr, 200},
        {"[offset:]", nullptr, nullptr, nullptr, nullptr, 0},
        {"[OFFSET:300]", nullptr, nullptr, nullptr, nullptr, 300},
        {"[offset: 1 2x3 ]", nullptr, nullptr, nullptr, nullptr, 123},
        {"[offset:100]\n[offset:-7]", nullptr, nullptr, nullptr, nullptr, -7},
        {"[ar:First]\n[ar:Second]", "Second", nullptr, nullptr, nullptr, 0},
    };
    for (const Case& c : cases) {
        const LrcDocument d = parseText(c.text);
        const auto check = [&](const std::optional<std::string>& value, const char* expected, const char* what) {
            if (expected == nullptr) {
                EXPECT_FALSE(value.has_value()) << c.text << " " << what;
            } else {
                EXPECT_EQ(value.value_or("<none>"), expected) << c.text << " " << what;
            }
        };
        check(d.artist, c.artist, "artist");
        check(d.title, c.title, "title");
        check(d.album, c.album, "album");
        check(d.editor, c.editor, "editor");
        EXPECT_EQ(d.offset, c.offset) << c.text;
        EXPECT_TRUE(d.entries.empty()) << c.text;
    }
}

TEST(LrcParser, ExchangeSortOrders) {
    // Equal times end in the order the exchange procedure leaves them, which
    // is not a stable sort's.
    const LrcDocument abc = parseText("[00:20]A\n[00:10]B\n[00:10]C\n");
    EXPECT_EQ(shown(abc), (std::vector<Shown>{{10000, "B"}, {10000, "C"}, {20000, "A"}}));
    const LrcDocument cba = parseText("[00:20]A\n[00:20]B\n[00:10]C\n");
    // The first pass swaps A with C, which carries A behind B and gives C, B, A. A stable sort
    // would give C, A, B. The input above comes out the same under both.
    EXPECT_EQ(shown(cba), (std::vector<Shown>{{10000, "C"}, {20000, "B"}, {20000, "A"}}));
}

namespace {

// The exchange procedure itself, O(n^2): the reference the fast sort must
// match entry for entry.
void exchangeSort(std::vector<LyricEntry>& entries) {
    // Written as n + 1 < size because size() - 1 would wrap around on an empty list.
    for (std::size_t n = 0; n + 1 < entries.size(); ++n) {
        for (std::size_t i = n + 1; i < entries.size(); ++i) {
            // The comparison must stay strict: swapping equal times would change the order of
            // ties, which is what the fast sort is measured against.
            if (entries[i].time < entries[n].time) {
                std::swap(entries[n], entries[i]);
            }
        }
    }
}

}  // namespace

TEST(LrcParser, SortEqualsTheExchangeProcedureOnRandomInput) {
    std::mt19937 random(18);
    // Few distinct times make long runs of equal ones, where the order is
    // the procedure's own; negative times compare signed.
    const struct {
        std::size_t size;
        int distinct;
    } shapes[] = {{0, 1}, {1, 1}, {2, 1}, {3, 2}, {7, 2}, {50, 3}, {200, 10}, {1000, 4}, {2000, 500}, {20000, 50}};
    for (const auto& shape : shapes) {
        // The reference is quadratic, about 200 million comparisons for 20,000 entries, so the
        // large shapes get only two samples.
        for (int sample = 0; sample < (shape.size < 1000 ? 40 : 2); ++sample) {
            std::vector<LyricEntry> entries(shape.size);
            // Both bounds are inclusive and the division truncates: distinct 3 draws from -1 to 2,
            // giving times from -10 to 20 ms.
            std::uniform_int_distribution<int> time(-shape.distinct / 2, shape.distinct - shape.distinct / 2);
            for (std::size_t i = 0; i < entries.size(); ++i) {
                // The line number records the starting position, which tells entries with equal
                // times apart after sorting.
                entries[i] = {time(random) * 10, static_cast<std::int32_t>(i), 0};
            }
            std::vector<LyricEntry> expected = entries;
            exchangeSort(expected);
            sortLyricEntries(entries);
            ASSERT_EQ(entries.size(), expected.size());
            for (std::size_t i = 0; i < entries.size(); ++i) {
                // Comparing line numbers is enough, since each one identifies a single original
                // entry and thus its time. ASSERT stops at the first mismatch rather than
                // reporting thousands.
                ASSERT_EQ(entries[i].line, expected[i].line) << "size " << shape.size << ", at " << i;
            }
        }
    }
}

TEST(LrcParser, OneLyricIsBoundedInEntriesAndBytes) {
    std::string many;
    for (int i = 0; i < 200000; ++i) {
        // Minutes 0 to 6 repeat, so the sort also meets very long runs of equal times.
        many += "[" + std::to_string(i % 7) + ":00]x\n";
    }
    const LrcDocument cut = parseText(many);
    // An exact count requires these short 8-byte lines to reach the entry limit before the byte
    // limit.
    EXPECT_EQ(cut.entries.size(), kMaxLyricEntries);
    std::string wide;
    while (wide.size() < 2 * static_cast<std::size_t>(kMaxLyricBytes)) {
        wide += "[00:01.00]" + std::string(200, 'w') + "\n";
    }
    const LrcDocument cutWide = parseText(wide);
    // Each line is 10 + 200 + 1 = 211 bytes and the text is at least twice the byte limit. Fewer
    // entries than the text has lines shows that it was cut, and the lower bound shows that it was
    // not cut before the limit.
    EXPECT_LT(cutWide.entries.size(), 2 * static_cast<std::size_t>(kMaxLyricBytes) / 211);
    EXPECT_GE(cutWide.entries.size(), static_cast<std::size_t>(kMaxLyricBytes) / 211);
}

TEST(LrcParser, LinesKeepFileOrderAndIndexes) {
    const LrcDocument d = parseText("[ti:x]\n[00:09]last\r\n\n[00:01][00:05]first\n[00:03]mid");
    // The line with two time tags is stored once and both its entries point to it. The ID tag and
    // the blank line add no line, and the last line needs no line break.
    EXPECT_EQ(d.lines, (std::vector<std::string>{"last", "first", "mid"}));
    EXPECT_EQ(shown(d), (std::vector<Shown>{{1000, "first"}, {3000, "mid"}, {5000, "first"}, {9000, "last"}}));
}

TEST(LrcParser, AnsiAndUtf8WithMarkParseAlike) {
    setAnsiCodePage("auto");
    const std::string gb = "[ti:\xB8\xE8]\n[00:01.00]\xD6\xD0\xCE\xC4\n";  // 歌, 中文 in GB18030
    const std::string utf8 = "\xEF\xBB\xBF[ti:歌]\n[00:01.00]中文\n";
    // The length is given because the text contains zero bytes, where a plain literal would end.
    // The literal is split before digits because "\0" followed by "0" would be read as one longer
    // octal escape.
    const std::string utf16 = std::string(
        "\xFF\xFE[\0t\0i\0:\0\x4C\x6B]\0\n\0[\0"
        "0\0"
        "0\0:\0"
        "0\0"
        "1\0.\0"
        "0\0"
        "0\0]\0\x2D\x4E\x87\x65",
        40);
    for (const std::string* text : {&gb, &utf8, &utf16}) {
        const LrcDocument d = parseText(*text);
        EXPECT_EQ(d.title.value_or(""), "歌");
        EXPECT_EQ(shown(d), (std::vector<Shown>{{1000, "中文"}}));
    }
}

}  // namespace
