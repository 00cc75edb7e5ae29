// The preset table, the half-decibel positions and the ".leq" preset files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/data_folders.h"
#include "playback/equalizer_presets.h"
#include "support/fake_playback_graph.h"
#include "support/test_support.h"

namespace {

// The attributes go in verbatim, quotes included, so a test can also pass values that do not
// parse.
std::string leq(const std::string& attributes) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<lumisto_eq " + attributes + "/>";
}

// The rows follow 24 - trunc(2 × dB), held within 0 to 48. The cut comes before the subtraction:
// 2.8 dB gives 5.6, then 5, then position 19, and -3.4 dB gives -6.8, then -6, then 30. Values of
// both signs thus lean towards position 24, which is 0 dB.
TEST(EqualizerPresets, PositionsTruncateTowardsZeroAndClamp) {
    struct Case {
        double db;
        int position;
    };
    const std::vector<Case> cases = {
        {0, 24}, {1.5, 21}, {2.8, 19}, {-0.3, 24}, {-3.4, 30},       {-3.5, 31},         {1.45, 22},
        {12, 0}, {-12, 48}, {12.5, 0}, {-30, 48},  {21474836.47, 0}, {-21474836.48, 48},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(equalizerPosition(c.db), c.position) << c.db;
    }
    // The way back is 12 - position / 2, so a value between two steps does not return as it was:
    // 2.8 dB comes back from position 19 as 2.5.
    EXPECT_FLOAT_EQ(equalizerGain(0), 12.0f);
    EXPECT_FLOAT_EQ(equalizerGain(23), 0.5f);
    EXPECT_FLOAT_EQ(equalizerGain(48), -12.0f);
}

TEST(EqualizerPresets, TableRowsAndNames) {
    // Rock: 250 Hz 1.5 dB and 500 Hz -0.3 dB (columns 4 and 5).
    const EqualizerRow& rock = equalizerPresetValues(17);
    EXPECT_EQ(equalizerPosition(rock[4]), 21);
    EXPECT_EQ(equalizerPosition(rock[5]), 24);
    EXPECT_STREQ(equalizerPresetName(17), "Rock");
    EXPECT_STREQ(equalizerPresetName(9), "Hip-Hop");
    EXPECT_FLOAT_EQ(equalizerPresetValues(9)[7], 1.5f);  // hip-hop at 2 kHz
    // Anything but 1..22 stands for the custom row.
    for (const int select : {0, -1, 23, std::numeric_limits<int>::max()}) {
        EXPECT_FALSE(isNamedPreset(select)) << select;
        EXPECT_STREQ(equalizerPresetName(select), "Custom") << select;
        // For these selects the table gives zeros and not the user's values. Callers that want the
        // custom row go through selectedEqualizerRow, which takes it as an argument.
        EXPECT_EQ(equalizerPresetValues(select), EqualizerRow{}) << select;
    }
    const EqualizerRow custom{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    EXPECT_EQ(selectedEqualizerRow(23, custom), custom);
    EXPECT_EQ(selectedEqualizerRow(2, custom), equalizerPresetValues(2));
}

TEST(EqualizerFile, ValuesAreStrictDecimal32BitNumbers) {
    struct Case {
        const char* name;
        std::string document;
        bool root;
        std::optional<float> preamp;  // column 0
        std::optional<float> gain05;  // column 5
    };
    // Values are whole hundredths of a decibel, so 250 reads as 2.5. Text that does not parse in
    // full gives nullopt and not 0, because 0 is a real setting; the root still counts as found.
    const std::vector<Case> cases = {
        {"hundredths", leq(R"(preamp="250" gain05="-350")"), true, 2.5f, -3.5f},
        {"missing", leq(R"(gain05="100")"), true, std::nullopt, 1.0f},
        {"text", leq(R"(preamp="abc" gain05="")"), true, std::nullopt, std::nullopt},
        {"spaces and tails", leq(R"(preamp=" 250" gain05="250abc")"), true, std::nullopt, std::nullopt},
        {"exponent", leq(R"(preamp="1e3")"), true, std::nullopt, std::nullopt},
        {"beyond 32 bits", leq(R"(preamp="2147483648" gain05="-2147483649")"), true, std::nullopt, std::nullopt},
        {"limits", leq(R"(preamp="2147483647" gain05="-2147483648")"), true, 21474836.47f, -21474836.48f},
        {"another root", R"(<other preamp="100"/>)", false, std::nullopt, std::nullopt},
        {"not xml", "preamp=100", false, std::nullopt, std::nullopt},
        {"empty", "", false, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const EqualizerFileValues read = parseEqualizerDocument(c.document);
        EXPECT_EQ(read.root, c.root) << c.name;
        EXPECT_EQ(read.values[0], c.preamp) << c.name;
        EXPECT_EQ(read.values[5], c.gain05) << c.name;
    }
    // What is not read leaves the row as it was.
    EqualizerRow row{};
    row.fill(7.0f);
    parseEqualizerDocument(leq(R"(gain05="-350" gain06="x")")).applyTo(row);
    EXPECT_FLOAT_EQ(row[5], -3.5f);
    EXPECT_FLOAT_EQ(row[0], 7.0f);
    EXPECT_FLOAT_EQ(row[6], 7.0f);
}

TEST(EqualizerFile, WritesHundredthsRoundedAndSaturated) {
    EqualizerRow zero{};
    EXPECT_EQ(formatEqualizerDocument(zero),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<lumisto_eq preamp=\"0\" gain01=\"0\" gain02=\"0\" gain03=\"0\" gain04=\"0\" gain05=\"0\" "
              "gain06=\"0\" gain07=\"0\" gain08=\"0\" gain09=\"0\" gain10=\"0\"/>\n");
    // 2.8f lies just under 2.8, so it takes rounding to be sure of 280 hundredths. Floats near 21
    // million are 2 apart: 21474836.47f is really 21474836 and still fits as 2147483600, whereas
    // 1e12f is out of range and is written as 2147483647.
    const EqualizerRow row{2.8f, -12, 12, 0.5f, -0.3f, 21474836.47f, -21474836.48f, 1e12f, -1e12f, 0, 0};
    const EqualizerFileValues back = parseEqualizerDocument(formatEqualizerDocument(row));
    ASSERT_TRUE(back.root);
    const std::vector<float> expected = {2.8f,         -12,           12, 0.5f, -0.3f, 21474836.0f, -21474836.0f,
                                         21474836.47f, -21474836.48f, 0,  0};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_TRUE(back.values[i]) << i;
        EXPECT_FLOAT_EQ(*back.values[i], expected[i]) << i;
    }
    EXPECT_NE(formatEqualizerDocument(row).find("gain07=\"2147483647\""), std::string::npos);
    EXPECT_NE(formatEqualizerDocument(row).find("gain08=\"-2147483648\""), std::string::npos);
}

TEST(EqualizerFile, FilesThatCannotBeReadOrWritten) {
    TempFolder folder;
    const std::string good = folder.file("a.leq");
    EqualizerRow row{};
    row[3] = -4.5f;
    ASSERT_TRUE(writeEqualizerFile(good, row));
    EXPECT_FLOAT_EQ(*readEqualizerFile(good).values[3], -4.5f);
    // Written to exactly the name given, and nothing else beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);

    // A failed read shows as a false root, with no exception for the caller to catch.
    EXPECT_FALSE(readEqualizerFile(folder.file("missing.leq")).root);
    EXPECT_FALSE(readEqualizerFile(folder.path().string()).root);  // a directory
    // A large file is not a preset, even when it is one in form.
    const std::string big = folder.file("big.leq");
    {
        // The inner scope closes the stream, and so flushes the file, before it is read. The
        // padding alone reaches the limit; the element in front takes the size above it.
        std::ofstream out(big);
        out << "<lumisto_eq preamp=\"100\"/>";
        out << std::string(static_cast<std::size_t>(kMaxEqualizerFileBytes), ' ');
    }
    EXPECT_FALSE(readEqualizerFile(big).root);
    // A folder that does not exist cannot take the file.
    EXPECT_FALSE(writeEqualizerFile(folder.file("no/such/folder.leq"), row));
    EXPECT_FALSE(writeEqualizerFile(folder.path().string(), row));  // over a directory
    EXPECT_TRUE(std::filesystem::is_directory(folder.path()));
}

TEST(EqualizerFile, StoredEqualizerIsAppliedAtOnce) {
    // The custom row from "lumisto.leq" for a select outside the presets,
    // the preset for one of them; the gains in half-decibel steps.
    TempFolder data;
    // Comes before customEqualizerPath is called, so that the custom file belongs to the temporary
    // folder.
    useDataFolder(data.path());
    EqualizerRow custom{};
    custom[0] = 2.8f;
    custom[10] = -30;
    ASSERT_TRUE(writeEqualizerFile(customEqualizerPath(), custom));
    FakeGraph graph;
    applyStoredEqualizer(graph, false, 23);
    // One call for the switch, one for the preamplifier, then ten for the bands. Column c of the
    // row lands in call c + 1, and bands count from 0, so column 10 is call 11 with band 9. Its
    // -30 dB is held at position 48, hence -12; the 2.8 dB in column 0 is cut to 2.5.
    ASSERT_EQ(graph.equalizerCalls.size(), 12u);
    EXPECT_EQ(graph.equalizerCalls[0], (EqualizerCall{'E', -1, 0.0f}));
    EXPECT_EQ(graph.equalizerCalls[1], (EqualizerCall{'P', -1, 2.5f}));
    EXPECT_EQ(graph.equalizerCalls[11], (EqualizerCall{'B', 9, -12.0f}));
    // The fake collects calls across runs; emptying the list lets the indexes below start with the
    // second run's first call.
    graph.equalizerCalls.clear();
    applyStoredEqualizer(graph, true, 17);
    EXPECT_EQ(graph.equalizerCalls[0], (EqualizerCall{'E', -1, 1.0f}));
    EXPECT_EQ(graph.equalizerCalls[5], (EqualizerCall{'B', 3, 1.5f}));  // rock, 250 Hz
    EXPECT_EQ(graph.equalizerCalls[6], (EqualizerCall{'B', 4, 0.0f}));  // -0.3 heard as 0
}

}  // namespace
