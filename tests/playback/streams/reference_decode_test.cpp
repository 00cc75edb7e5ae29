// Every stream's virtual file against the reference decoder of the same
// file: the header, the whole data bit for bit, and reads after seeks.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "playback/streams/tta_wave_stream.h"
#include "stream_test_support.h"

namespace {

// The channels, rate and bits describe the PCM the stream must deliver, not what the file stores:
// tone24.flac is listed with 16 bits. The rawFormat reaches only the ffmpeg command, so the MP3
// and Ogg rows carry it unused; elsewhere it must agree with bits, or the byte comparison fails.
struct ReferenceCase {
    const char* file;
    StreamFormat format;
    const char* rawFormat;
    std::uint32_t channels;
    std::uint32_t rate;
    std::uint32_t bits;
};

const ReferenceCase kCases[] = {
    {"tone.mp3", StreamFormat::Mp3, "s16le", 2, 44100, 16},
    {"mono.mp3", StreamFormat::Mp3, "s16le", 1, 22050, 16},
    {"tone.flac", StreamFormat::Flac, "s16le", 2, 44100, 16},
    // Wider and narrower FLAC streams are delivered as 16-bit samples.
    {"tone24.flac", StreamFormat::Flac, "s16le", 2, 44100, 16},
    {"tone8.flac", StreamFormat::Flac, "s16le", 2, 44100, 16},
    {"bigblock.flac", StreamFormat::Flac, "s16le", 2, 44100, 16},
    {"tone.ogg", StreamFormat::Vorbis, "s16le", 2, 44100, 16},
    {"tone.ape", StreamFormat::Ape, "s16le", 2, 44100, 16},
    // APE keeps the stream's own width.
    {"tone24.ape", StreamFormat::Ape, "s24le", 2, 44100, 24},
    {"tone.tta", StreamFormat::Tta, "s16le", 2, 44100, 16},
};

// Copies the bytes as they lie, so the value is right on a little-endian host. There is no bounds
// check: the caller makes sure that four bytes exist at the offset, as the 44-byte size assertion
// does for the header.
std::uint32_t le32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

std::uint16_t le16(const std::string& bytes, std::size_t at) {
    std::uint16_t value = 0;
    std::memcpy(&value, bytes.data() + at, 2);
    return value;
}

class ReferenceDecodeTest : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(ReferenceDecodeTest, WholeFileEqualsReferenceDecode) {
    const ReferenceCase& c = GetParam();
    const std::string path = fixture(c.file);
    const std::string reference = referenceDecode(c.format, path, c.rawFormat);
    ASSERT_FALSE(reference.empty()) << "reference decoder failed for " << c.file;

    auto stream = makeStream(c.format);
    StreamMediaType type;
    ASSERT_TRUE(stream->open(path, &type));
    EXPECT_EQ(type.caps, "audio/x-wav");
    EXPECT_EQ(type.subtype, "{E436EB8B-524F-11CE-9F53-0020AF0BA770}");

    // Bytes per sample frame: stereo at 24 bits gives 2 * 24 / 8 = 6, mono at 16 bits gives 2.
    const std::uint32_t blockAlign = c.channels * c.bits / 8;
    const std::string file = readAll(*stream);
    ASSERT_GE(file.size(), 44u);
    const std::string header = file.substr(0, 44);
    EXPECT_EQ(header.substr(0, 4), "RIFF");
    EXPECT_EQ(header.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(le32(header, 16), 16u);
    EXPECT_EQ(le16(header, 20), 1u);
    EXPECT_EQ(le16(header, 22), c.channels);
    EXPECT_EQ(le32(header, 24), c.rate);
    EXPECT_EQ(le32(header, 28), c.rate * blockAlign);
    EXPECT_EQ(le16(header, 32), blockAlign);
    EXPECT_EQ(le16(header, 34), c.bits);
    EXPECT_EQ(header.substr(36, 4), "data");
    EXPECT_EQ(le32(header, 40), reference.size());
    // The RIFF size leaves out its own 8 bytes of tag and length, so it is 44 - 8 = 36 more than
    // the data size.
    EXPECT_EQ(le32(header, 4), reference.size() + 36);
    EXPECT_EQ(stream->size(), static_cast<std::int64_t>(44 + reference.size()));
    EXPECT_EQ(stream->alignment(), blockAlign);

    // Bit for bit; on a mismatch say where, not a megabyte of bytes.
    const std::string data = file.substr(44);
    // The sizes must be equal before std::mismatch runs, because it takes no end for the reference
    // and would read past a shorter one.
    ASSERT_EQ(data.size(), reference.size());
    const auto mismatch = std::mismatch(data.begin(), data.end(), reference.begin());
    EXPECT_TRUE(mismatch.first == data.end())
        << "first difference at data byte " << (mismatch.first - data.begin()) << " of " << data.size();

    // A later read at the end delivers nothing.
    EXPECT_EQ(request(*stream, stream->size(), 4096).size(), 0u);
}

TEST_P(ReferenceDecodeTest, ReadsAfterArmedSeeksMatchReferenceAtTarget) {
    const ReferenceCase& c = GetParam();
    const std::string path = fixture(c.file);
    const std::string reference = referenceDecode(c.format, path, c.rawFormat);
    ASSERT_FALSE(reference.empty());
    auto stream = makeStream(c.format);
    ASSERT_TRUE(stream->open(path));
    const std::uint32_t blockAlign = stream->blockAlign();
    const std::uint32_t frames = stream->totalFrames();
    // With no frames, the upper bound frames - 1 below would wrap round to the largest 32-bit
    // value.
    ASSERT_GT(frames, 0u);
    // TTA resumes at the start of the frame that holds the target.
    const auto* tta = dynamic_cast<const TtaWaveStream*>(stream.get());

    // The fixed seed repeats the same targets on every run with the same standard library, so a
    // failing seek number can be reproduced.
    std::mt19937 random(20261222);
    std::uniform_int_distribution<std::uint32_t> pick(0, frames - 1);
    for (int i = 0; i < 20; ++i) {
        const std::uint32_t k = pick(random);
        // Integer division rounds down to a frame boundary: with a frame length of 1000, target
        // 2345 starts at 2000. The other formats start exactly at k.
        const std::uint32_t start = tta != nullptr ? k / tta->frameLength() * tta->frameLength() : k;
        const std::size_t offset = static_cast<std::size_t>(start) * blockAlign;
        const std::string expected = reference.substr(offset, 6000);
        // Arming is needed before each request, since one request uses the flag up and an unarmed
        // one would just read on sequentially.
        stream->armSeek();
        const std::string got = request(*stream, 44 + static_cast<std::int64_t>(k) * blockAlign, 6000);
        // The length follows from the requested position k, even where TTA data starts earlier.
        // With 4-byte frames, 1000 frames left give 4000 bytes, and 1500 or more give the full
        // 6000.
        ASSERT_EQ(got.size(), std::min<std::size_t>(6000, (frames - k) * std::size_t{blockAlign}))
            << "seek " << i << " to frame " << k;
        // For TTA the reference slice begins at or before k, so near the end it can be longer than
        // what was delivered; it is cut to the same length.
        const std::string want = expected.substr(0, got.size());
        EXPECT_TRUE(got == want) << c.file << ": seek " << i << " to frame " << k << " (data starts at frame "
                                 << start << ") differs";
    }
}

// Test names may hold only letters, digits and underscores and must be unique, so tone.mp3 becomes
// tone_mp3. Keeping the extension tells the tone files apart.
INSTANTIATE_TEST_SUITE_P(Fixtures, ReferenceDecodeTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ReferenceCase>& param) {
                             std::string name = param.param.file;
                             for (char& ch : name) {
                                 if (ch == '.') {
                                     ch = '_';
                                 }
                             }
                             return name;
                         });

}  // namespace
