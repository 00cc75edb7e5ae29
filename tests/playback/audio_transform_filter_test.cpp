/*
 * Checks how AudioTransformFilter accepts or refuses media types, asks for its buffer, turns 8 to
 * 32-bit PCM into 16-bit samples and brings other rates to 48 kHz. Samples become little-endian
 * bytes in s16Bytes, run hands them to transform, and s16Samples decodes only the part of the
 * output that transform reports as filled. A filter has to take an input type through
 * checkInputType, mostly by way of connect, before outputType, decideBufferSize or transform can
 * succeed.
 */
#include "playback/audio_transform_filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

#include "playback/pcm_conversion.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The cast to unsigned comes before the shift, so the high byte is taken from the bit pattern and
// not from a sign-extended value: -32768 is 0x8000 and gives 0x00, 0x80.
Bytes s16Bytes(const std::vector<std::int16_t>& samples) {
    Bytes bytes;
    for (const std::int16_t s : samples) {
        const auto u = static_cast<std::uint16_t>(s);
        bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    return bytes;
}

// length is passed apart from bytes.size() because the output buffer is usually far larger than
// what was written to it. An odd last byte is left out, and a length of 0 gives no samples.
std::vector<std::int16_t> s16Samples(const Bytes& bytes, std::size_t length) {
    std::vector<std::int16_t> samples;
    for (std::size_t i = 0; i + 1 < length; i += 2) {
        samples.push_back(static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[i] | (bytes[i + 1] << 8))));
    }
    return samples;
}

// A filter connected to PCM input of the given layout.
void connect(AudioTransformFilter& filter, int channels, std::uint32_t rate, int bits) {
    // checkInputType both judges the type and, on success, connects the input, so no second call
    // follows. ASSERT_EQ returns from this helper only: after a failure the calling test goes on.
    ASSERT_EQ(filter.checkInputType(
                  pcmMediaType(static_cast<std::uint16_t>(channels), rate, static_cast<std::uint16_t>(bits))),
              FilterStatus::ok);
}

std::vector<std::int16_t> run(AudioTransformFilter& filter, const Bytes& input, std::size_t outputCapacity = 1 << 20) {
    Bytes output(outputCapacity);
    std::size_t length = 0;
    EXPECT_EQ(filter.transform(input, output, length), FilterStatus::ok);
    return s16Samples(output, length);
}

// The same seed repeats the same samples within one build, but the distribution's algorithm is up
// to the standard library, so compare two results from this noise and do not hard-code values. An
// amplitude above 32767 would not fit the cast.
std::vector<std::int16_t> noise(std::size_t count, unsigned seed, int amplitude = 20000) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> value(-amplitude, amplitude);
    std::vector<std::int16_t> s(count);
    for (auto& v : s) {
        v = static_cast<std::int16_t>(value(random));
    }
    return s;
}

// Keeps the request in asked and hands back grant whatever was requested. grant and accept are
// independent, so a test can offer ample buffers and still refuse the call.
class FakeAllocator final : public BufferAllocator {
public:
    bool setProperties(const AllocatorProperties& request, AllocatorProperties& granted) override {
        asked = request;
        granted = grant;
        return accept;
    }
    AllocatorProperties asked;
    AllocatorProperties grant;
    bool accept = true;
};

}  // namespace

TEST(AudioTransformFilter, Negotiation) {
    struct Case {
        const char* name;
        AudioMediaType type;
        bool accepted;
    };
    auto withTag = [](std::uint16_t tag) {
        AudioMediaType t = pcmMediaType(2, 44100, 16);
        t.format->formatTag = tag;
        return t;
    };
    AudioMediaType noFormat = pcmMediaType(2, 44100, 16);
    noFormat.format.reset();
    AudioMediaType video = pcmMediaType(2, 44100, 16);
    video.major = MediaMajorType::video;
    AudioMediaType floatAudio = pcmMediaType(2, 44100, 32);
    floatAudio.subtype = MediaSubtype::ieeeFloat;
    const std::vector<Case> cases = {
        {"8 bits", pcmMediaType(1, 22050, 8), true},    {"16 bits", pcmMediaType(2, 44100, 16), true},
        {"24 bits", pcmMediaType(2, 96000, 24), true},  {"32 bits", pcmMediaType(6, 48000, 32), true},
        {"12 bits", pcmMediaType(2, 44100, 12), false}, {"no format block", noFormat, true},
        {"extensible tag", withTag(0xFFFE), false},     {"video", video, false},
        {"float subtype", floatAudio, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioTransformFilter filter;
        EXPECT_EQ(filter.checkInputType(c.type) == FilterStatus::ok, c.accepted);
        EXPECT_EQ(filter.isInputConnected(), c.accepted);
        const AudioMediaType out = pcmMediaType(2, 48000, 16);
        // The six-channel row passes against this two-channel output type, so for these rows the
        // answer follows the input type alone.
        EXPECT_EQ(filter.checkTransform(&c.type, &out), c.accepted ? FilterStatus::ok : FilterStatus::typeNotAccepted);
    }

    AudioTransformFilter filter;
    const AudioMediaType in = pcmMediaType(6, 44100, 24);
    AudioMediaType out;
    EXPECT_EQ(filter.checkTransform(nullptr, &in), FilterStatus::pointer);
    EXPECT_EQ(filter.checkTransform(&in, nullptr), FilterStatus::pointer);
    EXPECT_EQ(filter.outputType(0, out), FilterStatus::unexpected);
    FakeAllocator allocator;
    // More than the 864,000 bytes asked for further down, so the refusal on the next line comes
    // from the unconnected input and not from the size.
    allocator.grant = {1, 1 << 20};
    EXPECT_FALSE(filter.decideBufferSize(allocator));

    ASSERT_EQ(filter.checkInputType(in), FilterStatus::ok);
    EXPECT_EQ(filter.outputType(1, out), FilterStatus::noMoreItems);
    EXPECT_EQ(filter.outputType(-1, out), FilterStatus::invalidArgument);
    ASSERT_EQ(filter.outputType(0, out), FilterStatus::ok);
    EXPECT_EQ(out.major, MediaMajorType::audio);
    EXPECT_EQ(out.subtype, MediaSubtype::pcm);
    EXPECT_EQ(out.format->formatTag, 1);
    // The channel count follows the input, while rate and width are 48 kHz and 16 bits although
    // the input has 44.1 kHz and 24 bits.
    EXPECT_EQ(out.format->channels, 6);
    EXPECT_EQ(out.format->samplesPerSec, 48000u);
    EXPECT_EQ(out.format->avgBytesPerSec, 48000u * 6 * 2);
    EXPECT_EQ(out.format->blockAlign, 12);
    EXPECT_EQ(out.format->bitsPerSample, 16);
    EXPECT_EQ(out.format->extraSize, 0);
    EXPECT_TRUE(out.fixedSizeSamples);
    EXPECT_FALSE(out.temporalCompression);
    EXPECT_EQ(out.sampleSize, 1u);

    // One buffer of 48,000 × 6 × 3 bytes; a pool that grants less is refused.
    EXPECT_TRUE(filter.decideBufferSize(allocator));
    EXPECT_EQ(allocator.asked.buffers, 1);
    // Counts the input's three bytes per sample at the output's rate, which is more than a second
    // of input (793,800 bytes) or of output (576,000 bytes).
    EXPECT_EQ(allocator.asked.bufferSize, 864000);
    // Each of the next three refusals has one cause: a buffer one byte short, no buffers at all,
    // then an ample grant with the call itself refused.
    allocator.grant = {1, 863999};
    EXPECT_FALSE(filter.decideBufferSize(allocator));
    allocator.grant = {0, 864000};
    EXPECT_FALSE(filter.decideBufferSize(allocator));
    allocator.grant = {2, 864000};
    allocator.accept = false;
    EXPECT_FALSE(filter.decideBufferSize(allocator));

    // Starts at a value other than 0, so the last check shows that transform clears the length
    // even when it fails.
    std::size_t length = 99;
    Bytes output(16);
    filter.disconnectInput();
    EXPECT_EQ(filter.transform(Bytes(12), output, length), FilterStatus::unexpected);
    EXPECT_EQ(length, 0u);
}

// At 48 kHz only the sample format changes; at 0 dB everywhere the equaliser
// (enabled, as it is by default) leaves the converted samples exactly as they are.
TEST(AudioTransformFilter, ConvertsFormatAtEqualRates) {
    struct Case {
        const char* name;
        int channels;
        int bits;
        Bytes input;
        std::size_t capacity;
        std::vector<std::int16_t> expected;
    };
    // 8-bit samples are centred on 128 and scaled by 256, so 129 gives 256 and 255 gives 32512.
    // Wider samples lose their lowest bytes without rounding: 0x12, 0x34, 0x56 gives 0x5634. In
    // the last row four input frames meet a 10-byte output; a stereo frame takes 4 bytes there, so
    // two frames fit and 2 bytes stay unused.
    const std::vector<Case> cases = {
        {"8-bit unsigned", 1, 8, {0, 127, 128, 129, 255}, 64, {-32768, -256, 0, 256, 32512}},
        {"16-bit as is", 2, 16, s16Bytes({-32768, 32767, 1, -1}), 64, {-32768, 32767, 1, -1}},
        {"24-bit upper two bytes", 1, 24, {0x12, 0x34, 0x56, 0xFF, 0xFF, 0x80}, 64, {0x5634, -32513}},
        {"32-bit upper two bytes", 1, 32, {0x01, 0x02, 0x34, 0x89, 0xFF, 0xFF, 0xFF, 0x7F}, 64, {-30412, 32767}},
        {"partial frame dropped", 2, 16, s16Bytes({10, 20, 30}), 64, {10, 20}},
        {"whole frames that fit", 2, 24, Bytes(3 * 2 * 4, 0x40), 10, {0x4040, 0x4040, 0x4040, 0x4040}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool enabled : {true, false}) {
            AudioTransformFilter filter;
            connect(filter, c.channels, 48000, c.bits);
            filter.setEqualizerEnabled(enabled);
            EXPECT_EQ(run(filter, c.input, c.capacity), c.expected);
        }
    }
}

TEST(AudioTransformFilter, ResampledLengths) {
    struct Case {
        const char* name;
        int channels;
        std::uint32_t rate;
        int bits;
        std::size_t inputFrames;
        std::size_t capacity;
        std::size_t expectedFrames;
    };
    // The frame count is input frames × 48000 / rate, rounded down: 100 frames at 22,050 Hz give
    // 217.7 and so 217, and one frame at 96 kHz gives 0.5 and so none.
    const std::vector<Case> cases = {
        {"44.1 kHz stereo", 2, 44100, 16, 4410, 1 << 20, 4800},
        {"22.05 kHz mono 8-bit", 1, 22050, 8, 100, 1 << 20, 217},
        {"96 kHz 24-bit", 2, 96000, 24, 1000, 1 << 20, 500},
        {"8 kHz 32-bit", 1, 8000, 32, 10, 1 << 20, 60},
        {"limited by the output", 2, 44100, 16, 4410, 4000 * 4 + 3, 4000},
        {"too short for one frame", 1, 96000, 16, 1, 1 << 20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioTransformFilter filter;
        connect(filter, c.channels, c.rate, c.bits);
        const Bytes input(c.inputFrames * c.channels * (c.bits / 8), 0x80);
        EXPECT_EQ(run(filter, input, c.capacity).size(), c.expectedFrames * c.channels);
        EXPECT_GE(filter.maxOutputBytes(input.size()), c.expectedFrames * c.channels * 2);
    }
}

// Values worked out by hand from the integer weights (quarter = 12,000, guard
// zone 15,000): at 24 kHz every second output frame lies halfway; at 8 kHz the
// phases are 0, 8000, ..., 40000, so the first and last in-between frames of
// each pair fall into the guard zones.
TEST(AudioTransformFilter, ResamplerArithmetic) {
    struct Case {
        const char* name;
        std::uint32_t rate;
        int bits;
        int interpolation;
        // Raw bytes, so that 8-bit rows can share the table: 138 and 178 stand for 2560 and 12800,
        // with 7680 halfway.
        Bytes input;
        std::vector<std::int16_t> expected;
    };
    const Bytes halfway = s16Bytes({1000, 3000, -2000, 500});
    const Bytes zeroCrossing = s16Bytes({100, -30000, 100});
    // The halfway samples do change sign, yet modes 1 and 2 agree on them because phase 24,000
    // lies outside both guard zones. In the 8 kHz rows the modes part only beside the value 100:
    // the linear blend (100 × 10000 - 30000 × 2000) / 12000 is -4916, while mode 2 gives 83, which
    // is 100 × 10000 / 12000. Next to -30000 the blend keeps that sample's sign, and both give
    // -24983.
    const std::vector<Case> cases = {
        {"linear", 24000, 16, 1, halfway, {1000, 2000, 3000, 500, -2000, -750, 500, 500}},
        {"sign guard, no crossing", 24000, 16, 2, halfway, {1000, 2000, 3000, 500, -2000, -750, 500, 500}},
        {"hold", 24000, 16, 0, halfway, {1000, 1000, 3000, 3000, -2000, -2000, 500, 500}},
        {"sign guard across zero",
         8000,
         16,
         2,
         zeroCrossing,
         {100, 83, -9933, -14950, -19966, -24983, -30000, -24983, -19966, -14950, -9933, 83, 100, 100, 100, 100, 100,
          100}},
        {"linear across zero",
         8000,
         16,
         1,
         zeroCrossing,
         {100, -4916, -9933, -14950, -19966, -24983, -30000, -24983, -19966, -14950, -9933, -4916, 100, 100, 100, 100,
          100, 100}},
        {"8-bit, no sign guard", 24000, 8, 2, {138, 178}, {2560, 7680, 12800, 12800}},
        {"8-bit across the midpoint", 24000, 8, 2, {130, 120, 128}, {512, -768, -2048, -1024, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioTransformFilter filter;
        connect(filter, 1, c.rate, c.bits);
        filter.setInterpolation(c.interpolation);
        EXPECT_EQ(run(filter, c.input), c.expected);
    }
}

// Every block starts at phase 0 on its own first frame and carries nothing
// into the next one. (Frames past the last input frame hold it: see the 8 kHz
// rows of ResamplerArithmetic.)
TEST(AudioTransformFilter, ResamplerBlocksStandAlone) {
    AudioTransformFilter filter;
    connect(filter, 1, 22050, 16);
    std::vector<std::int16_t> ramp;
    for (int i = 0; i < 100; ++i) {
        ramp.push_back(static_cast<std::int16_t>(i * 100));
    }
    const Bytes input = s16Bytes(ramp);
    const std::vector<std::int16_t> first = run(filter, input);
    ASSERT_EQ(first.size(), 217u);
    EXPECT_EQ(first[0], 0);
    // Output frame i lies at i × 22050 / 48000 input frames: 214 at 98 + 14700 / 48000
    // (inside the guard zone, same signs), 215 at 98 + 36750 / 48000, and the last
    // one, 216, holds input frame 99.
    EXPECT_EQ(first[214], (9800 * 8325 + 9900 * 3675) / 12000);
    // The weights come from the phase divided by 4 and cut to an integer: 36750 / 4 is 9187.5, so
    // the later sample gets 9187 and the earlier one the rest of 12000, which is 2813. The result
    // is 9876.
    EXPECT_EQ(first[215], (9800 * 2813 + 9900 * 9187) / 12000);
    EXPECT_EQ(first[216], 9900);
    // The filter has just ended on 9900 and the block begins with 0, so a carried-over sample or
    // phase would change this second result.
    EXPECT_EQ(run(filter, input), first);
}

// Wider samples at other rates are taken at their upper 16 bits and resampled
// exactly like 16-bit input.
TEST(AudioTransformFilter, ResamplesWideSamplesAsSixteenBit) {
    const std::vector<std::int16_t> words = noise(2 * 441, 7, 32767);
    Bytes wide24;
    Bytes wide32;
    std::mt19937 random(3);
    for (const std::int16_t w : words) {
        const auto u = static_cast<std::uint16_t>(w);
        // The random bytes go in first because the samples are little-endian. They differ between
        // the two widths, so an influence on the output would break the match with the 16-bit
        // result.
        wide24.push_back(static_cast<std::uint8_t>(random()));
        wide32.push_back(static_cast<std::uint8_t>(random()));
        wide32.push_back(static_cast<std::uint8_t>(random()));
        for (Bytes* b : {&wide24, &wide32}) {
            b->push_back(static_cast<std::uint8_t>(u & 0xFF));
            b->push_back(static_cast<std::uint8_t>(u >> 8));
        }
    }
    for (const int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        AudioTransformFilter f16;
        AudioTransformFilter f24;
        AudioTransformFilter f32;
        connect(f16, 2, 44100, 16);
        connect(f24, 2, 44100, 24);
        connect(f32, 2, 44100, 32);
        for (AudioTransformFilter* f : {&f16, &f24, &f32}) {
            f->setInterpolation(mode);
        }
        // The 16-bit filter supplies the expected samples, so this test shows agreement between
        // widths, while ResamplerArithmetic pins the values themselves.
        const std::vector<std::int16_t> expected = run(f16, s16Bytes(words));
        ASSERT_EQ(expected.size(), 2u * 480);
        EXPECT_EQ(run(f24, wide24), expected);
        EXPECT_EQ(run(f32, wide32), expected);
    }
}
