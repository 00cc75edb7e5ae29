// The virtual file's contract at its edges, for every format, and the
// damaged and unusual files each decoder must survive.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "core/diag_log.h"
#include "playback/streams/ape_wave_stream.h"
#include "playback/streams/flac_wave_stream.h"
#include "playback/streams/tta_wave_stream.h"
#include "playback/streams/vorbis_wave_stream.h"
#include "stream_test_support.h"
#include "support/test_support.h"

namespace {

struct FormatCase {
    StreamFormat format;
    const char* file;
};

const FormatCase kFormats[] = {
    {StreamFormat::Mp3, "tone.mp3"}, {StreamFormat::Flac, "tone.flac"}, {StreamFormat::Vorbis, "tone.ogg"},
    {StreamFormat::Ape, "tone.ape"}, {StreamFormat::Tta, "tone.tta"},
};

class StreamEdgesTest : public ::testing::TestWithParam<FormatCase> {
protected:
    void SetUp() override {
        reference = referenceDecode(GetParam().format, fixture(GetParam().file));
        ASSERT_GT(reference.size(), 100000u);
        stream = makeStream(GetParam().format);
        ASSERT_TRUE(stream->open(fixture(GetParam().file)));
        header.assign(stream->header().begin(), stream->header().end());
    }
    std::string reference;
    std::string header;
    std::unique_ptr<DecodedWaveStream> stream;
};

TEST_P(StreamEdgesTest, ReadsAtTheStartServeHeaderThenData) {
    EXPECT_EQ(request(*stream, 0, 3), "RIF");
    EXPECT_EQ(stream->position(), 3u);
    const std::string hundred = request(*stream, 0, 100);
    EXPECT_TRUE(hundred == header + reference.substr(0, 56));
    EXPECT_EQ(stream->position(), 100u);
}

TEST_P(StreamEdgesTest, ReadInsideHeaderRewindsDecoder) {
    request(*stream, 0, 44);
    request(*stream, 44, 30000);  // decoding is well past the start now
    EXPECT_EQ(request(*stream, 20, 10), header.substr(20, 10));
    // The following sequential request continues the header and then the
    // data from its first sample.
    EXPECT_TRUE(request(*stream, 30, 14 + 4000) == header.substr(30) + reference.substr(0, 4000));
}

TEST_P(StreamEdgesTest, PositionsAtAndBeyondTheEnd) {
    const std::int64_t size = stream->size();
    int result = -1;
    EXPECT_EQ(request(*stream, size, 100, &result), "");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(stream->position(), static_cast<std::uint32_t>(size));
    request(*stream, size + 1, 100, &result);
    EXPECT_EQ(result, 1);
    request(*stream, -1, 100, &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(stream->position(), static_cast<std::uint32_t>(size));  // refusals change nothing
    std::int64_t available = 0;
    EXPECT_EQ(stream->size(&available), size);
    EXPECT_EQ(available, size);
}

TEST_P(StreamEdgesTest, UnarmedFarPositionReadsNextSequentialBytes) {
    request(*stream, 0, 1044);
    const std::int64_t far = 44 + stream->size() / 2 / stream->blockAlign() * stream->blockAlign();
    EXPECT_TRUE(request(*stream, far, 4000) == reference.substr(1000, 4000));
    if (GetParam().format == StreamFormat::Tta) {
        return;  // whole-frame seeks: see the reference tests
    }
    // Armed, the same kind of request moves the decoder; the flag is used up,
    // so the next request far away reads on from there.
    stream->armSeek();
    EXPECT_TRUE(request(*stream, far, 4000) == reference.substr(far - 44, 4000));
    EXPECT_TRUE(request(*stream, 44, 4000) == reference.substr(far - 44 + 4000, 4000));
}

TEST_P(StreamEdgesTest, CloseAndReopen) {
    const std::uint32_t blockAlign = stream->blockAlign();
    stream->close();
    EXPECT_EQ(stream->totalFrames(), 0u);
    EXPECT_EQ(stream->position(), 0u);
    EXPECT_EQ(stream->blockAlign(), blockAlign);  // kept until the next open
    std::uint8_t bytes[16];
    std::uint32_t delivered = 99;
    // FLAC answers a read without a file; the data is simply empty.
    const int expected = GetParam().format == StreamFormat::Flac ? 0 : 1;
    EXPECT_EQ(stream->read(bytes, 0, false, &delivered), expected);
    EXPECT_EQ(delivered, 0u);
    ASSERT_TRUE(stream->open(fixture(GetParam().file)));
    EXPECT_TRUE(readAll(*stream) == header + reference);
    // Opening another file closes the first.
    EXPECT_FALSE(stream->open(fixture("missing.file")));
    EXPECT_EQ(stream->totalFrames(), 0u);
}

TEST_P(StreamEdgesTest, RefusesFilesThatAreNotItsFormat) {
    TempFolder temp;
    const std::string zeros = temp.file("zeros.bin");
    writeBytes(zeros, std::string(8192, '\0'));
    const std::string empty = temp.file("empty.bin");
    writeBytes(empty, "");
    if (GetParam().format == StreamFormat::Flac) {
        // The FLAC stream opens whatever its decoder accepts and learns the
        // format from the metadata; without it there is nothing to play.
        EXPECT_TRUE(stream->open(zeros));
        EXPECT_EQ(stream->totalFrames(), 0u);
    } else {
        EXPECT_FALSE(stream->open(zeros));
        EXPECT_FALSE(stream->open(empty));
    }
    EXPECT_FALSE(stream->open(temp.file("missing.bin")));
}

INSTANTIATE_TEST_SUITE_P(Formats, StreamEdgesTest, ::testing::ValuesIn(kFormats),
                         [](const ::testing::TestParamInfo<FormatCase>& param) {
                             return std::string(formatName(param.param.format));
                         });

// Ogg pages of a file, as (offset, size).
std::vector<std::pair<std::size_t, std::size_t>> oggPages(const std::string& bytes) {
    std::vector<std::pair<std::size_t, std::size_t>> pages;
    std::size_t at = 0;
    while (at + 27 <= bytes.size() && bytes.compare(at, 4, "OggS") == 0) {
        const auto segments = static_cast<std::uint8_t>(bytes[at + 26]);
        std::size_t size = 27 + segments;
        for (std::size_t i = 0; i < segments; ++i) {
            size += static_cast<std::uint8_t>(bytes[at + 27 + i]);
        }
        pages.emplace_back(at, size);
        at += size;
    }
    return pages;
}

TEST(VorbisWaveStreamTest, HoleInTheDataContinuesWithFollowingAudio) {
    std::string bytes = readBytes(fixture("tone.ogg"));
    const auto pages = oggPages(bytes);
    // Pages 0 and 1 hold the headers; the first audio page goes missing.
    ASSERT_GE(pages.size(), 4u);
    const auto [offset, size] = pages[2];
    bytes.erase(offset, size);
    TempFolder temp;
    writeBytes(temp.file("hole.ogg"), bytes);

    // Everything after the headers followed the lost page: a stream that
    // stopped at the hole would deliver nothing. The reference decoder skips
    // holes the same way.
    const std::string reference = referenceDecode(StreamFormat::Vorbis, temp.file("hole.ogg"));
    VorbisWaveStream stream;
    ASSERT_TRUE(stream.open(temp.file("hole.ogg")));
    const std::string data = readAll(stream).substr(44);
    EXPECT_GT(data.size(), 100000u);
    EXPECT_TRUE(data == reference);
}

TEST(FlacWaveStreamTest, DamagedFrameIsLoggedAndDecodingContinues) {
    std::string bytes = readBytes(fixture("tone.flac"));
    for (std::size_t i = 0; i < 64; ++i) {
        bytes[bytes.size() / 2 + i] = static_cast<char>(bytes[bytes.size() / 2 + i] ^ 0x5A);
    }
    TempFolder temp;
    writeBytes(temp.file("damaged.flac"), bytes);
    setLogFile(temp.file("DIAG.LOG"));
    FlacWaveStream stream;
    ASSERT_TRUE(stream.open(temp.file("damaged.flac")));
    const std::string reference = referenceDecode(StreamFormat::Flac, fixture("tone.flac"));
    const std::string data = readAll(stream).substr(44);
    EXPECT_GT(data.size(), reference.size() / 2 + 8192);
    EXPECT_TRUE(data.substr(data.size() - 8000) == reference.substr(reference.size() - 8000));
    EXPECT_NE(readBytes(temp.file("DIAG.LOG")).find("Got error callback: FLAC__STREAM_DECODER_ERROR_STATUS_"),
              std::string::npos);
}

TEST(FlacWaveStreamTest, FileWithoutStreamInfoOpensWithNoFrames) {
    TempFolder temp;
    writeBytes(temp.file("bare.flac"), std::string("fLaC") + std::string(64, '\xFF'));
    FlacWaveStream stream;
    ASSERT_TRUE(stream.open(temp.file("bare.flac")));
    EXPECT_EQ(stream.totalFrames(), 0u);
    EXPECT_EQ(stream.size(), 44);
    EXPECT_EQ(readAll(stream).size(), 44u);
}

// A TTA header with one field changed and its checksum made right again.
std::string patchedTta(std::size_t field, std::uint16_t value) {
    std::string bytes = readBytes(fixture("tone.tta"));
    bytes[field] = static_cast<char>(value & 0xFF);
    bytes[field + 1] = static_cast<char>(value >> 8);
    // CRC-32 (IEEE, reflected) of the first 18 header bytes.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < 18; ++i) {
        crc ^= static_cast<std::uint8_t>(bytes[i]);
        for (int b = 0; b < 8; ++b) {
            crc = (crc >> 1) ^ ((crc & 1) != 0 ? 0xEDB88320u : 0);
        }
    }
    crc ^= 0xFFFFFFFFu;
    for (int i = 0; i < 4; ++i) {
        bytes[18 + i] = static_cast<char>(crc >> (8 * i));
    }
    return bytes;
}

TEST(TtaWaveStreamTest, AcceptsOnlySixteenBitPcm) {
    TtaWaveStream stream;
    EXPECT_FALSE(stream.open(fixture("tone24.tta")));
    TempFolder temp;
    struct Case {
        const char* name;
        std::string bytes;
        bool opens;
    };
    const Case cases[] = {
        {"unchanged", patchedTta(4, 1), true},
        {"encrypted format 2", patchedTta(4, 2), false},
        {"8 bits", patchedTta(8, 8), false},
        {"no channels", patchedTta(6, 0), false},
    };
    for (const Case& c : cases) {
        writeBytes(temp.file("case.tta"), c.bytes);
        EXPECT_EQ(stream.open(temp.file("case.tta")), c.opens) << c.name;
    }
    // A header whose checksum does not match is refused.
    std::string bytes = readBytes(fixture("tone.tta"));
    bytes[12] = static_cast<char>(bytes[12] ^ 1);
    writeBytes(temp.file("crc.tta"), bytes);
    EXPECT_FALSE(stream.open(temp.file("crc.tta")));
}

TEST(TtaWaveStreamTest, FrameTheFileDoesNotHoldEndsTheData) {
    TtaWaveStream stream;
    ASSERT_TRUE(stream.open(fixture("tone.tta")));
    ASSERT_EQ(stream.frameCount(), 2u);
    const std::uint32_t frameBytes = stream.frameLength() * stream.blockAlign();
    const std::string reference = referenceDecode(StreamFormat::Tta, fixture("tone.tta"));
    std::string bytes = readBytes(fixture("tone.tta"));
    bytes.resize(bytes.size() - 100);
    TempFolder temp;
    writeBytes(temp.file("cut.tta"), bytes);
    ASSERT_TRUE(stream.open(temp.file("cut.tta")));
    EXPECT_TRUE(readAll(stream).substr(44) == reference.substr(0, frameBytes));
}

TEST(ApeWaveStreamTest, TruncatedFileEndsWhereItsFramesEnd) {
    const std::string bytes = readBytes(fixture("tone.ape"));
    const std::string reference = referenceDecode(StreamFormat::Ape, fixture("tone.ape"));
    TempFolder temp;
    ApeWaveStream stream;
    // Cut inside the second (last) frame: only the first frame's 73728
    // sample frames remain. Cut before the first frame's end: nothing does.
    struct Case {
        std::size_t keep;
        std::uint32_t frames;
    };
    const Case cases[] = {{bytes.size() - 1000, 73728}, {bytes.size() / 3, 0}, {200, 0}};
    for (const Case& c : cases) {
        writeBytes(temp.file("cut.ape"), bytes.substr(0, c.keep));
        if (!stream.open(temp.file("cut.ape"))) {
            EXPECT_EQ(c.frames, 0u) << "keep " << c.keep;
            continue;
        }
        EXPECT_EQ(stream.totalFrames(), c.frames) << "keep " << c.keep;
        EXPECT_TRUE(readAll(stream).substr(44) == reference.substr(0, c.frames * 4)) << "keep " << c.keep;
    }
}

// Files from other encoders, kept outside the project.
std::string thirdParty(const std::string& name) {
    return sourcePath("../shared/fixtures/third-party-taglib/" + name);
}

TEST(ThirdPartyFilesTest, ThirdPartyApeAndTtaMatchReference) {
    if (!std::filesystem::exists(thirdParty("mac-399.ape"))) {
        GTEST_SKIP() << "../shared/fixtures/third-party-taglib is not beside the source tree";
    }
    const std::pair<const char*, StreamFormat> files[] = {
        {"mac-399.ape", StreamFormat::Ape},
        {"mac-399-id3v2.ape", StreamFormat::Ape},
        {"tagged.tta", StreamFormat::Tta},
        // Only 16 bytes of frame data, but they are a whole, checksummed
        // frame of digital silence: nothing is missing.
        {"mac-396.ape", StreamFormat::Ape},
    };
    for (const auto& [name, format] : files) {
        auto stream = makeStream(format);
        ASSERT_TRUE(stream->open(thirdParty(name))) << name;
        const std::string reference = referenceDecode(format, thirdParty(name));
        ASSERT_FALSE(reference.empty()) << name;
        EXPECT_TRUE(readAll(*stream).substr(44) == reference) << name;
    }
    ApeWaveStream ape;
    EXPECT_FALSE(ape.open(thirdParty("zerodiv.ape")));
}

}  // namespace
