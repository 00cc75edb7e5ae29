/*
 * Checks adtsDuration() on a real AAC file with tags added or bytes cut off, and on data that is
 * not ADTS, reading through a FileReader on an in-memory file.
 */
#include "playback/adts_duration.h"

#include <gtest/gtest.h>

#include <string>

#include "io/file_reader.h"
#include "io/memory_files.h"
#include "support/test_support.h"

namespace {

// Gives -1 when the open fails, which matches none of the expected values.
std::int64_t durationOf(const std::string& bytes) {
    ScopedMemoryFile file(bytes.data(), bytes.size(), "ADTS.AAC");
    FileReader reader;
    return reader.open("ADTS.AAC") ? adtsDuration(reader) : -1;
}

}  // namespace

TEST(AdtsDuration, CountsTheFramesOfTheFile) {
    const std::string aac = readBytes(sourcePath("tests/fixtures/media/tone.aac"));
    // One second of 44.1 kHz audio with the encoder's priming: 45 frames of 1024 samples.
    const std::int64_t whole = durationOf(aac);
    // The result is in 100 ns units: 46080 samples × 10000000 / 44100, rounded down to 10448979,
    // or about 1.04 s.
    EXPECT_EQ(whole, 45LL * 1024 * 10000000 / 44100);
    // Ten header bytes whose size field says 5, then five bytes of body. The explicit length keeps
    // the zeros.
    const std::string id3 = std::string("ID3\x04\x00\x00\x00\x00\x00\x05", 10) + "zzzzz";
    const std::string id3v1 = "TAG" + std::string(125, ' ');
    const struct {
        const char* name;
        std::string bytes;
        std::int64_t expected;
    } cases[] = {
        {"after an ID3v2 tag", id3 + aac, whole},
        {"before an ID3v1 tag", aac + id3v1, whole},
        {"the last frame cut short is not counted", aac.substr(0, aac.size() - 1), 44LL * 1024 * 10000000 / 44100},
        {"one frame is not enough", aac.substr(0, 200), 0},
        {"not ADTS", std::string(4096, '\xAA'), 0},
        {"empty", std::string(), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(durationOf(c.bytes), c.expected) << c.name;
    }
}
