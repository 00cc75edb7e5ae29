#include "playback/soxr_resampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

#include "playback/audio_transform_filter.h"
#include "playback/pcm_conversion.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A 1 kHz stereo sine of amplitude 20000 at `rate`, as 16-bit samples.
Bytes sineBytes(std::uint32_t rate, std::size_t frames, double amplitude = 20000, double freq = 1000) {
    Bytes bytes;
    for (std::size_t i = 0; i < frames; ++i) {
        const auto v = static_cast<std::int16_t>(
            std::lround(amplitude * std::sin(2 * std::numbers::pi * freq * static_cast<double>(i) / rate)));
        for (int c = 0; c < 2; ++c) {
            bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8));
        }
    }
    return bytes;
}

std::int16_t sampleAt(const Bytes& bytes, std::size_t index) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[2 * index] | (bytes[2 * index + 1] << 8)));
}

void connectHigh(AudioTransformFilter& filter, std::uint32_t rate, int channels = 2, int bits = 16) {
    filter.setResamplerQuality(ResamplerQuality::high);
    ASSERT_EQ(filter.checkInputType(
                  pcmMediaType(static_cast<std::uint16_t>(channels), rate, static_cast<std::uint16_t>(bits))),
              FilterStatus::ok);
}

// Feeds `input` in blocks of the given frame counts (cycled) through
// transformPieces, as the pipeline element does, then drains; checks that no
// block writes more than the bound the element allocates for it.
Bytes stream(AudioTransformFilter& filter, const Bytes& input, const std::vector<std::size_t>& blockFrames) {
    Bytes output;
    std::size_t at = 0;
    for (std::size_t b = 0; at < input.size(); ++b) {
        const std::size_t length = std::min(blockFrames[b % blockFrames.size()] * 4, input.size() - at);
        const std::size_t bound = filter.maxOutputBytes(length);
        Bytes out(bound + 4096);
        std::size_t written = 0;
        EXPECT_EQ(filter.transformPieces({input.data() + at, length}, out, written), FilterStatus::ok);
        EXPECT_LE(written, bound) << "block " << b;
        output.insert(output.end(), out.begin(), out.begin() + static_cast<std::ptrdiff_t>(written));
        at += length;
    }
    const std::size_t bound = filter.maxDrainBytes();
    Bytes tail(bound + 4096);
    std::size_t written = 0;
    EXPECT_EQ(filter.drain(tail, written), FilterStatus::ok);
    EXPECT_LE(written, bound);
    output.insert(output.end(), tail.begin(), tail.begin() + static_cast<std::ptrdiff_t>(written));
    return output;
}

}  // namespace

TEST(HighResampler, SettingText) {
    EXPECT_EQ(resamplerQualityFromSetting("high"), ResamplerQuality::high);
    for (const char* text : {"exact", "", "HIGH", "sinc"}) {
        EXPECT_EQ(resamplerQualityFromSetting(text), ResamplerQuality::exact) << text;
    }
}

// Whatever the block sizes, the stream comes out whole (exactly the frames of
// its length at 48 kHz), in time (the filter's delay taken off) and clean:
// the block resampler misses by whole frames and by tens of decibels.
TEST(HighResampler, StreamIsWholeAlignedAndClean) {
    const std::vector<std::vector<std::size_t>> blockings = {{1764}, {17, 5000, 1}, {40000}, {16384, 3}};
    const Bytes input = sineBytes(44100, 88200);  // two seconds
    for (const auto& blocks : blockings) {
        SCOPED_TRACE(blocks.front());
        AudioTransformFilter filter;
        filter.setEqualizerEnabled(false);
        connectHigh(filter, 44100);
        ASSERT_TRUE(filter.carriesState());
        const Bytes output = stream(filter, input, blocks);
        ASSERT_EQ(output.size(), 96000u * 4);
        double error = 0;
        double signal = 0;
        for (std::size_t i = 480; i < 96000 - 480; ++i) {
            const double ideal = 20000 * std::sin(2 * std::numbers::pi * 1000 * static_cast<double>(i) / 48000);
            // The channels differ only by their dither.
            ASSERT_LE(std::abs(sampleAt(output, 2 * i) - sampleAt(output, 2 * i + 1)), 1) << i;
            const double e = sampleAt(output, 2 * i) - ideal;
            error += e * e;
            signal += ideal * ideal;
        }
        EXPECT_LT(10 * std::log10(error / signal), -85.0);
    }
}

TEST(HighResampler, ASeekStartsAfresh) {
    const Bytes before = sineBytes(22050, 3000, 15000, 440);
    const Bytes after = sineBytes(22050, 4000, 9000, 3000);
    AudioTransformFilter fresh;
    connectHigh(fresh, 22050);
    const Bytes expected = stream(fresh, after, {900});

    AudioTransformFilter seeked;
    connectHigh(seeked, 22050);
    Bytes scratch(1 << 16);
    std::size_t written = 0;
    ASSERT_EQ(seeked.transformPieces(before, scratch, written), FilterStatus::ok);
    seeked.discontinuity();
    EXPECT_EQ(stream(seeked, after, {900}), expected);
    // After a drain the next stream starts afresh as well.
    EXPECT_EQ(stream(seeked, after, {900}), expected);
}

// Streams at 48 kHz are only converted, and rates the band-limited resampler
// refuses keep the block resampler: both exactly as with resampler=exact.
TEST(HighResampler, LeavesWhatItDoesNotResampleToTheBlockArithmetic) {
    struct Case {
        std::uint32_t rate;
        int bits;
    };
    for (const Case c : {Case{48000, 16}, Case{48000, 24}, Case{500, 16}}) {
        SCOPED_TRACE(c.rate);
        Bytes input = sineBytes(c.rate, 2000);
        if (c.bits == 24) {
            input.resize(input.size() / 6 * 6);
        }
        AudioTransformFilter exact;
        ASSERT_EQ(exact.checkInputType(pcmMediaType(2, c.rate, static_cast<std::uint16_t>(c.bits))), FilterStatus::ok);
        AudioTransformFilter high;
        connectHigh(high, c.rate, 2, c.bits);
        EXPECT_FALSE(high.carriesState());
        Bytes a(1 << 20);
        Bytes b(1 << 20);
        std::size_t la = 0;
        std::size_t lb = 0;
        ASSERT_EQ(exact.transformPieces(input, a, la), FilterStatus::ok);
        ASSERT_EQ(high.transformPieces(input, b, lb), FilterStatus::ok);
        ASSERT_EQ(la, lb);
        EXPECT_TRUE(std::equal(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(la), b.begin()));
    }
}

// The equaliser reads the resampler's floats: at 0 dB it only truncates
// where the plain path rounds, so the two differ by at most one step.
TEST(HighResampler, EqualiserTakesTheResampledFloats) {
    const Bytes input = sineBytes(44100, 20000);
    AudioTransformFilter plain;
    plain.setEqualizerEnabled(false);
    connectHigh(plain, 44100);
    AudioTransformFilter equalised;
    equalised.setEqualizerEnabled(true);
    connectHigh(equalised, 44100);
    const Bytes a = stream(plain, input, {1764});
    const Bytes b = stream(equalised, input, {1764});
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size() / 2; ++i) {
        ASSERT_LE(std::abs(sampleAt(a, i) - sampleAt(b, i)), 1) << i;
    }
}

// A square wave of single-sample edges at full scale has a band-limited
// shape that rises above full scale between its samples: the clip indicator
// shows the clamping, with or without the equaliser; a quiet tone does not.
TEST(HighResampler, OvershootShowsOnTheClipIndicator) {
    Bytes square;
    for (int i = 0; i < 8820; ++i) {
        const std::int16_t v = (i / 22) % 2 == 0 ? 32767 : -32768;
        for (int c = 0; c < 2; ++c) {
            square.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) & 0xFF));
            square.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8));
        }
    }
    for (const bool equaliser : {false, true}) {
        AudioTransformFilter filter;
        filter.setEqualizerEnabled(equaliser);
        connectHigh(filter, 44100);
        stream(filter, square, {1764});
        EXPECT_TRUE(AudioTransformFilter::clipped.load()) << equaliser;
        stream(filter, sineBytes(44100, 8820, 3000), {1764});
        EXPECT_FALSE(AudioTransformFilter::clipped.load()) << equaliser;
    }
}

TEST(HighResampler, DitheredRounding) {
    struct Case {
        float value;
        std::int16_t low;  // the output is low or low + 1
        bool exact;        // ...or exactly low
        bool clamped;
    };
    const Case cases[] = {
        {0.0f, 0, true, false},
        {1.0f, 1, true, false},
        {-1.0f, -1, true, false},
        {12345.0f, 12345, true, false},
        {32767.0f, 32767, true, false},
        {-32768.0f, -32768, true, false},
        {32767.4f, 32767, true, false},
        {40000.0f, 32767, true, true},
        {-32768.4f, -32768, true, false},
        {-40000.0f, -32768, true, true},
        {0.25f, 0, false, false},
        {-2.75f, -3, false, false},
        {std::numeric_limits<float>::quiet_NaN(), 0, true, false},
        {std::numeric_limits<float>::infinity(), 32767, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const std::vector<float> samples(20000, c.value);
        Bytes out(samples.size() * 2);
        DitherState dither;
        bool clamped = false;
        ASSERT_EQ(floatToPcm16(samples, 1, out, dither, clamped), out.size());
        EXPECT_EQ(clamped, c.clamped);
        double sum = 0;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const std::int16_t v = sampleAt(out, i);
            ASSERT_TRUE(v == c.low || (!c.exact && v == c.low + 1)) << v;
            sum += v;
        }
        // The dither does not bias: on average the output is the input.
        if (!c.exact) {
            EXPECT_NEAR(sum / static_cast<double>(samples.size()), c.value, 0.01);
        }
    }
}
