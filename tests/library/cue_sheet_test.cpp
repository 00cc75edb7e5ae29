/*
 * Checks the path from the text of a CUE sheet to playlist items. Tokens and times are tested
 * first as plain functions, then the parser that reads a whole sheet, then the search from a sheet
 * to its audio file and back, and last the tracks that land in a Playlist. Table tests make a new
 * temporary folder for each case that touches the disk, so files of one case cannot satisfy the
 * search of the next. Track lengths come from an installed FixedLengthProbe, except in the last
 * test, which measures a real WAV file made in memory.
 */
#include "library/cue_sheet.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "io/memory_files.h"
#include "library/cue_lookup.h"
#include "library/playlist.h"
#include "library_fixtures.h"
#include "platform/media/media_length.h"
#include "support/test_support.h"

namespace {

// A mono 16-bit PCM WAV file of `frames` silent samples at `rate`.
std::string silentWav(std::uint32_t rate, std::uint32_t frames) {
    // The text is a 44-byte header followed by the samples. Two bytes per sample give the data
    // size, the byte rate and the block size their factor of 2.
    std::string out;
    // Numbers go out lowest byte first, as WAV requires, whatever the byte order of the machine.
    const auto u32 = [&out](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            out += static_cast<char>((v >> (8 * i)) & 0xFF);
        }
    };
    const auto u16 = [&out](std::uint16_t v) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>(v >> 8);
    };
    out += "RIFF";
    // The RIFF size counts what follows its own field: 36 more header bytes plus the samples. For
    // 20000 frames that is 40036.
    u32(36 + frames * 2);
    out += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(frames * 2);
    out += std::string(frames * 2, '\0');
    return out;
}

}  // namespace

TEST(CueSheet, Tokens) {
    struct Case {
        const char* line;
        std::vector<std::string> tokens;
    };
    // The rows fix the limits of the splitter: at most eight tokens, spaces but not tabs as
    // separators, and padding trimmed inside quotes. A quote in the middle of a word stays in the
    // token yet still shields the space, and a quote left open runs to the end of the line. An
    // empty quoted value yields an empty token, while an empty line yields none.
    const Case cases[] = {
        {"TITLE \"A Long  Title\"", {"TITLE", "A Long  Title"}},
        {"TITLE Unquoted Words", {"TITLE", "Unquoted", "Words"}},
        {"INDEX   01    03:25:40", {"INDEX", "01", "03:25:40"}},
        {"a b c d e f g h i j", {"a", "b", "c", "d", "e", "f", "g", "h"}},
        {"TITLE \"\"", {"TITLE", ""}},
        {"TITLE \" padded \"", {"TITLE", "padded"}},
        {"FILE a\"b c\"d WAVE", {"FILE", "a\"b c\"d", "WAVE"}},
        {"TRACK\t01 AUDIO", {"TRACK\t01", "AUDIO"}},
        {"TITLE \"never closed", {"TITLE", "never closed"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cueTokens(c.line), c.tokens) << c.line;
    }
}

TEST(CueSheet, Times) {
    struct Case {
        const char* text;
        std::int32_t hundredths;
    };
    // A time is minutes * 6000 + seconds * 100 + frames, so 03:25:40 is 18000 + 2500 + 40 = 20540.
    // Letters are passed over and a fourth field is ignored: a1b:2:3:4 reads as 1:2:3, or 6203.
    // Missing fields count as 0, and a value too large stops at the 32-bit maximum.
    const Case cases[] = {
        {"03:25:40", 20540},  // frames are added as hundredths
        {"04:10:50", 25050},
        {"00:00:00", 0},
        {"1:2", 6200},
        {"a1b:2:3:4", 6203},
        {"", 0},
        {"::99", 99},
        {"99999999999999999999:00:00", 2147483647},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseCueTime(c.text), c.hundredths) << c.text;
    }
}

TEST(CueSheet, Parsing) {
    // The sheet mixes upper and lower case keywords, an unquoted title of several words, and a
    // second FILE line inside a track. Each oddity has its own expectation below.
    const std::string text =
        "REM GENRE Rock\n"
        "performer \"Sheet Artist\"\n"
        "TITLE Unquoted Album Title\n"
        "FILE \"album.wav\" WAVE\n"
        "  TRACK 01 AUDIO\n"
        "    TITLE \"First Song\"\n"
        "    INDEX 00 00:00:00\n"
        "    INDEX 01 00:00:32\n"
        "  TRACK 2 AUDIO\n"
        "    PERFORMER \"Guest\"\n"
        "    FILE \"other.wav\" WAVE\n"
        "    TITLE \"Second\"\n"
        "    INDEX 01 03:25:40\n"
        "  track 03 audio\n"
        "    title Third Song\n";
    ScopedMemoryFile file(text.data(), text.size(), "/mem/album.cue");
    const std::optional<CueSheet> sheet = parseCueSheet("/mem/album.cue");
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->performer, "Sheet Artist");
    // Only the first token after the keyword is taken, so an unquoted title ends at its first
    // space.
    EXPECT_EQ(sheet->title, "Unquoted");
    // The FILE line inside track 2 does not replace the one at the head of the sheet.
    EXPECT_EQ(sheet->file, "album.wav");
    ASSERT_EQ(sheet->tracks.size(), 3u);
    const CueTrack& one = sheet->tracks[0];
    EXPECT_EQ(one.number, 1);
    EXPECT_EQ(one.title, "First Song");
    // Track 1 names no performer and takes the one of the sheet; track 2 keeps its own.
    EXPECT_EQ(one.performer, "Sheet Artist");
    EXPECT_EQ(one.start, 32);
    // A track ends where the next one starts, here at 03:25:40 of track 2.
    EXPECT_EQ(one.end, 20540);
    EXPECT_EQ(sheet->tracks[1].performer, "Guest");
    EXPECT_EQ(sheet->tracks[1].number, 2);
    EXPECT_EQ(sheet->tracks[2].title, "Third");
    EXPECT_EQ(sheet->tracks[2].start, 0);  // no INDEX 01
    EXPECT_EQ(sheet->tracks[2].end, 0);

    // The literal is split before the digits because "\0" followed by 0 or 1 would be read as one
    // longer octal escape. The length of 22 is given since the text holds zero bytes, at which a
    // plain conversion would stop.
    const std::string utf16 = std::string(
        "\xff\xfeT\0R\0A\0C\0K\0 \0"
        "0\0"
        "1\0\r\0\n\0",
        22);
    ScopedMemoryFile wide(utf16.data(), utf16.size(), "/mem/wide.cue");
    ASSERT_TRUE(parseCueSheet("/mem/wide.cue"));
    EXPECT_EQ(parseCueSheet("/mem/wide.cue")->tracks.size(), 1u);
    EXPECT_FALSE(parseCueSheet("/mem/missing.cue"));
}

TEST(CueSheet, ResolvingTheAudioFile) {
    struct Case {
        const char* name;
        std::string fileValue;
        std::vector<std::string> files;
        const char* expected;  // file name in the folder, or "" for none
    };
    // The value of the FILE line is tried first, with case ignored and backslashes taken as folder
    // separators. When it leads nowhere, a media file with the stem of the sheet is accepted, and
    // that stem must match in full: albumx.mp3 does not serve album.cue.
    const Case cases[] = {
        {"the named file", "album.flac", {"album.flac", "album.ape"}, "album.flac"},
        {"a missing WAV finds the FLAC", "album.wav", {"album.flac"}, "album.flac"},
        {"the named file in another case", "ALBUM.APE", {"album.ape", "album.flac"}, "album.ape"},
        {"a Windows path into a subfolder", "cd1\\Album.ape", {"cd1/album.ape"}, "cd1/album.ape"},
        {"too short a value searches by stem", "a", {"a", "album.ogg"}, "album.ogg"},
        {"no FILE line", "", {"album.txt", "album.mp3"}, "album.mp3"},
        {"the stem search wants media files", "x.wav", {"album.txt", "album.cue.bak", "albumx.mp3"}, ""},
        {"a named file that is not media", "album.txt", {"album.txt"}, ""},
    };
    for (const Case& c : cases) {
        TempFolder temp;
        std::filesystem::create_directories(temp.path() / "cd1");
        for (const std::string& name : c.files) {
            // Empty files are enough, as the search goes by names and not by content.
            writeBytes(temp.file(name), "");
        }
        writeBytes(temp.file("album.cue"), cueSheetText(c.fileValue, {"00:00:00"}));
        const std::optional<std::string> audio = resolveCueAudio(temp.file("album.cue"));
        if (*c.expected == '\0') {
            EXPECT_FALSE(audio) << c.name << ": " << audio.value_or("");
        } else {
            EXPECT_EQ(audio.value_or("none"), temp.file(c.expected)) << c.name;
        }
    }
    TempFolder temp;
    writeBytes(temp.file("abs.flac"), "");
    // The stem "elsewhere" matches no audio file, so the answer can only come from the absolute
    // path in the sheet.
    writeBytes(temp.file("elsewhere.cue"), cueSheetText(temp.file("abs.flac"), {"00:00:00"}));
    EXPECT_EQ(resolveCueAudio(temp.file("elsewhere.cue")).value_or(""), temp.file("abs.flac"));
    // The same text under another extension is not taken for a CUE sheet.
    writeBytes(temp.file("sheet.txt"), cueSheetText(temp.file("abs.flac"), {"00:00:00"}));
    EXPECT_FALSE(resolveCueAudio(temp.file("sheet.txt")));
    EXPECT_FALSE(resolveCueAudio(temp.file("missing.cue")));
}

TEST(CueSheet, AddingTracks) {
    struct Case {
        const char* name;
        std::vector<std::string> starts;
        std::optional<std::int64_t> length;                 // 100-ns units
        std::vector<std::array<std::int32_t, 3>> expected;  // time_begin, time_end, time
    };
    // One hundredth of a second is 100000 units, so 30000 * 100000 is a file of 300 s. The last
    // track then runs from 25050 to 30000, and its 4950 hundredths are cut to 49 whole seconds. An
    // unknown length leaves end and time at 0, and an end before the start gives time 0 instead of
    // a negative number.
    const Case cases[] = {
        {"two tracks, length known",
         {"00:00:00", "04:10:50"},
         std::int64_t{30000} * 100000,
         {{0, 25050, 250}, {25050, 30000, 49}}},
        {"length unknown", {"00:00:00", "03:25:40"}, std::nullopt, {{0, 20540, 205}, {20540, 0, 0}}},
        {"a track under a second keeps its end",
         {"00:00:00", "00:00:50", "01:00:00"},
         std::int64_t{9000} * 100000,
         {{0, 50, 0}, {50, 6000, 59}, {6000, 9000, 30}}},
        {"times that fall take the file's end",
         {"02:00:00", "01:00:00"},
         std::int64_t{18000} * 100000,
         {{12000, 18000, 60}, {6000, 18000, 120}}},
        {"a file shorter than the last start",
         {"00:00:00", "02:00:00"},
         std::int64_t{5000} * 100000,
         {{0, 12000, 120}, {12000, 5000, 0}}},
    };
    for (const Case& c : cases) {
        // The probe installs itself here and its destructor uninstalls whichever is set, so two
        // probes must not overlap.
        FixedLengthProbe probe(c.length);
        TempFolder temp;
        writeBytes(temp.file("a.cue"), cueSheetText("a.wav", c.starts));
        Playlist list;
        EXPECT_EQ(addCueTracks(list, temp.file("a.wav"), temp.file("a.cue")), 0) << c.name;
        ASSERT_EQ(list.count(), static_cast<int>(c.expected.size())) << c.name;
        for (int p = 0; p < list.count(); ++p) {
            const MediaItem& item = list.itemAt(p);
            EXPECT_EQ(item.time_begin, c.expected[p][0]) << c.name << " " << p;
            EXPECT_EQ(item.time_end, c.expected[p][1]) << c.name << " " << p;
            EXPECT_EQ(item.time, static_cast<std::uint32_t>(c.expected[p][2])) << c.name << " " << p;
            EXPECT_EQ(item.track_number, p + 1);
            EXPECT_EQ(item.album, "The Album");
        }
        // One length serves all tracks of a sheet; asking again for each track would open the same
        // file repeatedly.
        EXPECT_LE(probe.asked.size(), 1u) << c.name;
    }

    FixedLengthProbe probe(std::nullopt);
    TempFolder temp;
    Playlist list;
    // The sheet has a FILE line but no TRACK. Its stem differs from that of e.flac, so addPath
    // below can connect the two only through the FILE line.
    writeBytes(temp.file("empty.cue"), "REM nothing here\nFILE \"e.flac\" WAVE\n");
    writeBytes(temp.file("e.flac"), "");
    EXPECT_EQ(addCueTracks(list, "", temp.file("empty.cue")), -1);
    EXPECT_EQ(addCueTracks(list, temp.file("e.flac"), temp.file("empty.cue")), -1);
    // The sheet beside the file describes nothing: the file is not added whole either.
    EXPECT_EQ(list.addPath(temp.file("e.flac")), -1);
    EXPECT_EQ(list.count(), 0);
}

TEST(CueSheet, FindingTheSheetOfAMediaFile) {
    TempFolder temp;
    writeBytes(temp.file("x.flac"), "");
    EXPECT_FALSE(findCueForMedia(temp.file("x.flac")));
    // Each step adds a stronger candidate while the weaker ones stay in the folder. A sheet that
    // only mentions the file gives way to x.cue, and that to x.flac.cue; the last two match by
    // name even though they are empty.
    writeBytes(temp.file("zz.cue"), cueSheetText("X.FLAC", {"00:00:00"}));
    EXPECT_EQ(findCueForMedia(temp.file("x.flac")).value_or(""), temp.file("zz.cue"));
    writeBytes(temp.file("x.cue"), "");
    EXPECT_EQ(findCueForMedia(temp.file("x.flac")).value_or(""), temp.file("x.cue"));
    writeBytes(temp.file("x.flac.cue"), "");
    EXPECT_EQ(findCueForMedia(temp.file("x.flac")).value_or(""), temp.file("x.flac.cue"));
}

TEST(MediaLength, PipelineProbeReadsARealFile) {
    TempFolder temp;
    writeBytes(temp.file("tone.wav"), silentWav(8000, 20000));  // 2.5 s
    const std::optional<std::int64_t> length = probeMediaLength(temp.file("tone.wav"));
    ASSERT_TRUE(length);
    // 20000 frames at 8000 per second last 2.5 s, which is 25000000 units of 100 ns.
    EXPECT_EQ(*length, 25000000);
    writeBytes(temp.file("junk.wav"), "not a wave file at all");
    EXPECT_FALSE(probeMediaLength(temp.file("junk.wav")));
    EXPECT_FALSE(probeMediaLength(temp.file("missing.wav")));

    // The same through the CUE code, with no test probe installed.
    writeBytes(temp.file("tone.cue"), cueSheetText("tone.wav", {"00:00:00", "00:01:00"}));
    Playlist list;
    EXPECT_EQ(list.addPath(temp.file("tone.cue")), 0);
    ASSERT_EQ(list.count(), 2);
    // The measured 2.5 s become 250 hundredths. The second track starts at 100, and the remaining
    // 150 are cut to 1 second.
    EXPECT_EQ(list.itemAt(1).time_end, 250);
    EXPECT_EQ(list.itemAt(1).time, 1u);
}
