/*
 * Compares the filter's equaliser, value for value, with a plain reference version, and checks the
 * coefficient design against formulas in double precision. Tests that need no media type go
 * through equalize, which turns samples into bytes, lets applyEqualizer change them in place and
 * decodes them again. Filter and reference both carry band history and a current gain from block
 * to block, so both must be fed the same blocks in the same order. The clip flag is a static
 * member shared by the filters, so it is read right after the block it belongs to.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

#include "playback/audio_transform_filter.h"
#include "playback/equalizer_design.h"

namespace {

using Samples = std::vector<std::int16_t>;

std::vector<std::uint8_t> toBytes(const Samples& samples) {
    std::vector<std::uint8_t> bytes;
    for (const std::int16_t s : samples) {
        const auto u = static_cast<std::uint16_t>(s);
        bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    return bytes;
}

Samples toSamples(const std::vector<std::uint8_t>& bytes) {
    Samples samples;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        samples.push_back(static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[i] | (bytes[i + 1] << 8))));
    }
    return samples;
}

// Works on a copy because applyEqualizer overwrites its argument; the caller's samples stay intact
// for comparison. No input type has to be connected on this path.
Samples equalize(AudioTransformFilter& filter, const Samples& in, int channels) {
    std::vector<std::uint8_t> bytes = toBytes(in);
    filter.applyEqualizer(bytes, channels);
    return toSamples(bytes);
}

Samples noise(std::size_t count, unsigned seed, int amplitude) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> value(-amplitude, amplitude);
    Samples s(count);
    for (auto& v : s) {
        v = static_cast<std::int16_t>(value(random));
    }
    return s;
}

// Each half-wave lasts 24 frames, so a period is 48 frames, or 1 kHz at 48 kHz, and begins with
// the high value. The channels of a frame are equal.
Samples square(std::size_t frames, int channels, std::int16_t high, std::int16_t low) {
    Samples s;
    for (std::size_t i = 0; i < frames; ++i) {
        for (int ch = 0; ch < channels; ++ch) {
            s.push_back((i / 24) % 2 == 0 ? high : low);
        }
    }
    return s;
}

// The equaliser written out band by band, channel by channel, frame by frame,
// over a plain array, to check the filter's frame-major loops against.
class ReferenceEqualizer {
public:
    void setBand(int band, float db) {
        // The band must be 0 to 9, as it is used directly as an index. The decibel value is kept
        // because process skips a band at exactly 0.
        m_db[band] = db;
        m_coeff[band] = designPeakingBand(kEqualizerBandFrequencies[band], db, 48000);
    }
    // Sets both gains at once, so a new preamplifier value also ends any reduction left by clip
    // protection.
    void setPreamp(float db) { m_target = m_current = std::pow(10.0f, db / 20.0f); }
    float gain() const { return m_current; }

    // Runs one or two passes over a block. A pass without clipping ends the loop. A clipped first
    // pass lowers the gain and starts again, unless the gain hits the floor; a clipped second pass
    // lowers it once more and keeps its clamped samples. channels must be 1 or 2, since it divides
    // the size and the history has two slots per band.
    Samples process(const Samples& input, int channels, bool& clipped) {
        const std::size_t frames = input.size() / channels;
        std::vector<float> x(input.size());
        bool again = false;
        while (true) {
            // Refills x from the untouched input, so a second pass does not equalise samples that
            // have already been through the bands.
            for (std::size_t i = 0; i < x.size(); ++i) {
                x[i] = m_current != 1.0f ? static_cast<float>(input[i]) * m_current : static_cast<float>(input[i]);
            }
            for (int band = 0; band < 10; ++band) {
                if (m_db[band] == 0.0f) {
                    // A flat band forgets its history, so when it is raised later it starts from
                    // silence and not from samples heard long before.
                    m_history[band] = {};
                    continue;
                }
                const BiquadCoefficients& c = m_coeff[band];
                for (int ch = 0; ch < channels; ++ch) {
                    std::array<float, 4>& h = m_history[band][ch];
                    for (std::size_t f = 0; f < frames; ++f) {
                        float& v = x[f * channels + ch];
                        // One addition per statement spells out the order of the sums. Float
                        // results depend on that order, and the filter is compared for equality,
                        // not closeness.
                        float y = c.b0 * v;
                        y = y + c.b1 * h[0];
                        y = y + c.b2 * h[1];
                        y = y + c.minusA1 * h[2];
                        y = y + c.minusA2 * h[3];
                        // The history holds the last two inputs, then the last two outputs, newest
                        // first. The right-hand side is complete before the assignment, so h[0]
                        // and h[2] are still the old values. The input v has to be stored here,
                        // before the next line replaces it with the output.
                        h = {v, h[0], y, h[2]};
                        v = y;
                    }
                }
            }
            clipped = false;
            // Only overshoot above the upper limit is measured. A block that clips at the lower
            // limit alone still sets the flag and is run again, but with an excess of 0 the
            // subtraction below takes nothing off the gain.
            float excess = 0.0f;
            for (float& v : x) {
                if (v > 32767.0f) {
                    clipped = true;
                    excess = std::max(excess, v - 32767.0f);
                    v = 32767.0f;
                } else if (v < -32768.0f) {
                    clipped = true;
                    v = -32768.0f;
                }
            }
            if (!clipped) {
                break;
            }
            // This also happens after a clipped second pass, so the next block then starts from
            // silence.
            m_history = {};
            // The drop grows with the square of the excess: a peak of 65534, twice the upper
            // limit, has an excess of 32767 and costs about 0.25.
            m_current = m_current - excess * excess / 4294967296.0f;
            if (m_current < 0.3f) {
                m_current = 0.3f;
                break;
            }
            if (again) {
                break;
            }
            again = true;
        }
        // Recovery comes once per block, clipped or not, and after the samples are final, so it is
        // heard only from the next block on. From 0.5 towards 1 the step gives 0.525.
        if (m_current < m_target) {
            m_current = m_current + (m_target - m_current) * 0.05f;
        }
        Samples out(x.size());
        for (std::size_t i = 0; i < x.size(); ++i) {
            out[i] = static_cast<std::int16_t>(std::trunc(x[i]));
        }
        return out;
    }

private:
    std::array<float, 10> m_db{};
    std::array<BiquadCoefficients, 10> m_coeff{};
    std::array<std::array<std::array<float, 4>, 2>, 10> m_history{};
    float m_target = 1.0f;
    float m_current = 1.0f;
};

}  // namespace

// The cookbook peaking filter, worked in double precision from its definition.
TEST(EqualizerDesign, MatchesTheCookbookInDoublePrecision) {
    const std::vector<std::pair<int, float>> cases = {{0, 12.0f}, {0, -12.0f}, {3, 3.5f},   {5, -6.0f}, {6, 0.5f},
                                                      {8, 9.0f},  {9, 12.0f},  {9, -20.0f}, {4, 0.0f},  {7, -0.1f}};
    for (const auto& [band, db] : cases) {
        SCOPED_TRACE(testing::Message() << "band " << band << " at " << db << " dB");
        const double f = kEqualizerBandFrequencies[band];
        const double a = std::pow(10.0, db / 40.0);
        const double w = 2.0 * M_PI * f / 48000.0;
        // Half the sine corresponds to a Q of 1. The feedback coefficients are stored negated,
        // hence +2 cos(w) / a0 for minusA1, and a filter loop can simply add all five products.
        const double alpha = std::sin(w) / 2.0;
        const double a0 = 1.0 + alpha / a;
        const std::array<double, 5> expected = {(1.0 + alpha * a) / a0, -2.0 * std::cos(w) / a0, (1.0 - alpha * a) / a0,
                                                2.0 * std::cos(w) / a0, -(1.0 - alpha / a) / a0};
        const BiquadCoefficients c = designPeakingBand(static_cast<float>(f), db, 48000);
        const std::array<float, 5> got = {c.b0, c.b1, c.b2, c.minusA1, c.minusA2};
        for (int i = 0; i < 5; ++i) {
            EXPECT_NEAR(got[i], expected[i], 2e-6) << "coefficient " << i;
        }
    }
    // At 0 dB a is 1, so numerator and denominator coincide and the input passes through. These
    // comparisons are exact, unlike the ones above.
    const BiquadCoefficients identity = designPeakingBand(1000.0f, 0.0f, 48000);
    EXPECT_EQ(identity.b0, 1.0f);
    EXPECT_EQ(identity.b1, -identity.minusA1);
    EXPECT_EQ(identity.b2, -identity.minusA2);
}

TEST(Equalizer, ControlOperations) {
    AudioTransformFilter filter;
    filter.setBandGain(3, 6.0f);
    const BiquadCoefficients before = filter.coefficients(3);
    for (const int band : {-1, 10, 100}) {
        filter.setBandGain(band, 9.0f);
    }
    for (int band = 0; band < 10; ++band) {
        EXPECT_EQ(filter.bandDb(band), band == 3 ? 6.0f : 0.0f);
    }
    EXPECT_EQ(filter.coefficients(3).b0, before.b0);
    EXPECT_EQ(filter.coefficients(3).minusA2, before.minusA2);
    // Out-of-range bands leave the sound alone too.
    AudioTransformFilter plain;
    plain.setBandGain(-1, 12.0f);
    plain.setBandGain(10, 12.0f);
    const Samples in = noise(2000, 1, 10000);
    EXPECT_EQ(equalize(plain, in, 2), in);

    filter.setPreamp(-6.0f);
    EXPECT_EQ(filter.preampDb(), -6.0f);
    EXPECT_FLOAT_EQ(filter.targetGain(), 0.50118723f);
    // A new preamplifier setting takes effect at once, without the 5 % steps used after clipping.
    EXPECT_EQ(filter.currentGain(), filter.targetGain());
    EXPECT_TRUE(filter.equalizerEnabled());
    filter.setEqualizerEnabled(false);
    EXPECT_FALSE(filter.equalizerEnabled());
}

// Several blocks of noise through random band and preamplifier settings, in
// mono and stereo, some loud enough to clip: the filter's output, gain and clip
// flag follow the band-by-band reference exactly.
TEST(Equalizer, MatchesTheReferenceExactly) {
    struct Case {
        const char* name;
        int channels;
        float preamp;
        std::vector<std::pair<int, float>> bands;
        int amplitude;
    };
    const std::vector<Case> cases = {
        {"one band", 1, 0.0f, {{5, 6.0f}}, 8000},
        {"all bands stereo",
         2,
         0.0f,
         {{0, 3}, {1, -2}, {2, 5}, {3, -4}, {4, 1}, {5, 2}, {6, -6}, {7, 4}, {8, 3}, {9, -1}},
         8000},
        {"preamp only", 2, -3.0f, {}, 30000},
        {"bands and boost that clip", 2, 4.0f, {{0, 12}, {4, 12}, {9, 9}}, 30000},
        {"cuts, mono", 1, 1.5f, {{2, -12}, {6, -12}}, 32767},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioTransformFilter filter;
        ReferenceEqualizer reference;
        filter.setPreamp(c.preamp);
        reference.setPreamp(c.preamp);
        for (const auto& [band, db] : c.bands) {
            filter.setBandGain(band, db);
            reference.setBand(band, db);
        }
        for (unsigned block = 0; block < 6; ++block) {
            SCOPED_TRACE(block);
            // The blocks grow from 1000 to 2665 frames, so history and gain have to carry over
            // between blocks of different lengths.
            const Samples in = noise(c.channels * (1000 + 333 * block), block, c.amplitude);
            bool clipped = false;
            const Samples expected = reference.process(in, c.channels, clipped);
            EXPECT_EQ(equalize(filter, in, c.channels), expected);
            EXPECT_EQ(AudioTransformFilter::clipped.load(), clipped);
            EXPECT_EQ(filter.currentGain(), reference.gain());
        }
    }
}

// A full-scale square wave at +6 dB clips in every block: the first block is
// processed twice, and from then on the gain only falls, never below 0.3.
TEST(Equalizer, ClipProtectionLowersTheGain) {
    AudioTransformFilter filter;
    filter.setPreamp(6.0f);
    const float target = std::pow(10.0f, 6.0f / 20.0f);
    const Samples in = square(4800, 2, 32767, -32767);

    const Samples out = equalize(filter, in, 2);
    EXPECT_TRUE(AudioTransformFilter::clipped.load());
    const float firstExcess = 32767.0f * target - 32767.0f;
    const float afterFirst = target - firstExcess * firstExcess / 4294967296.0f;
    const float secondExcess = 32767.0f * afterFirst - 32767.0f;
    const float afterSecond = afterFirst - secondExcess * secondExcess / 4294967296.0f;
    // In round numbers the gain goes from 1.995 to 1.748 after the first pass and to 1.608 after
    // the second; the recovery step then lifts it to 1.627. Both drops start from the same input
    // peak of 32767.
    EXPECT_EQ(filter.currentGain(), afterSecond + (target - afterSecond) * 0.05f);
    // The input's low value is -32767, so -32768 here shows clamping to the true lower limit.
    EXPECT_EQ(out, square(4800, 2, 32767, -32768));

    float previous = filter.currentGain();
    for (int block = 0; block < 200; ++block) {
        equalize(filter, in, 2);
        EXPECT_TRUE(AudioTransformFilter::clipped.load());
        // Equality is allowed because the gain settles where the drop for clipping and the 5 %
        // recovery cancel out, and may then repeat the same float.
        EXPECT_LE(filter.currentGain(), previous);
        EXPECT_GE(filter.currentGain(), 0.3f);
        previous = filter.currentGain();
    }
    EXPECT_LT(previous, afterSecond);
}

// So loud that one pass would take the gain below 0.3: the gain stops at the
// floor at once (no second pass), then recovers 5 % of the way to the target.
TEST(Equalizer, ClipProtectionFloor) {
    AudioTransformFilter filter;
    filter.setPreamp(20.0f);
    const Samples out = equalize(filter, square(4800, 1, 32767, -32767), 1);
    EXPECT_TRUE(AudioTransformFilter::clipped.load());
    const float target = std::pow(10.0f, 1.0f);
    // The target is 10, so the excess is about 294,900 and the drop about 20, far more than the
    // gain itself. From the floor of 0.3 the recovery step then reaches about 0.785.
    EXPECT_EQ(filter.currentGain(), 0.3f + (target - 0.3f) * 0.05f);
    for (const std::int16_t s : out) {
        ASSERT_TRUE(s == 32767 || s == -32768);
    }
}

// A full-scale burst followed by a −3 dBFS tone: the burst lowers the gain; the
// tone never clips, and every block takes back 5 % of the gap to the target.
TEST(Equalizer, RecoversFivePercentPerBlock) {
    AudioTransformFilter filter;
    filter.setPreamp(2.0f);
    const float target = std::pow(10.0f, 2.0f / 20.0f);
    equalize(filter, square(4800, 2, 32767, -32768), 2);
    ASSERT_TRUE(AudioTransformFilter::clipped.load());
    float gain = filter.currentGain();
    ASSERT_LT(gain, target);

    Samples tone;
    for (int i = 0; i < 4800; ++i) {
        // Even at the full target gain of about 1.259 the peak of 23197 only reaches some 29,200,
        // so the recovery can run to its end without clipping.
        const auto v = static_cast<std::int16_t>(std::lround(23197.0 * std::sin(2.0 * M_PI * 1000.0 * i / 48000.0)));
        tone.push_back(v);
        tone.push_back(v);
    }
    for (int block = 0; block < 60; ++block) {
        SCOPED_TRACE(block);
        const Samples out = equalize(filter, tone, 2);
        EXPECT_FALSE(AudioTransformFilter::clipped.load());
        // The step of 97 is odd, so the checks alternate between the two channels. gain still
        // holds the value this block was processed with; the recovery is added only below.
        for (std::size_t i = 0; i < tone.size(); i += 97) {
            ASSERT_EQ(out[i], static_cast<std::int16_t>(static_cast<float>(tone[i]) * gain));
        }
        gain = gain + (target - gain) * 0.05f;
        EXPECT_EQ(filter.currentGain(), gain);
    }
    // Sixty steps of 5 % leave 0.95 to the power of 60, less than a twentieth, of the gap after
    // the burst.
    EXPECT_GT(gain, target * 0.99f);
}

TEST(Equalizer, BlocksThatPassUnchanged) {
    struct Case {
        const char* name;
        int channels;
        std::size_t samples;
    };
    const std::vector<Case> cases = {
        {"six channels", 6, 6000},
        {"more than 65,536 samples", 2, 65538},
        {"no channels", 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioTransformFilter filter;
        filter.setPreamp(12.0f);
        // These settings would make the noise clip if it were processed, so a gain still at its
        // target shows that clip protection was passed over as well.
        filter.setBandGain(5, 12.0f);
        const Samples in = noise(c.samples, 5, 30000);
        EXPECT_EQ(equalize(filter, in, c.channels), in);
        EXPECT_EQ(filter.currentGain(), filter.targetGain());
    }
    // 65,536 samples is still equalised.
    AudioTransformFilter filter;
    filter.setPreamp(-6.0f);
    const Samples in = noise(65536, 5, 30000);
    EXPECT_NE(equalize(filter, in, 2), in);
}

// Disabling (or resetting) starts the next block from silence: a filter that
// heard block A and was then reset answers block B as a fresh filter does.
TEST(Equalizer, DisablingAndResetClearTheHistory) {
    const Samples a = noise(4000, 11, 20000);
    const Samples b = noise(4000, 12, 20000);
    auto configured = [](AudioTransformFilter& f) {
        f.setBandGain(0, 9.0f);
        f.setBandGain(6, -7.0f);
    };
    AudioTransformFilter fresh;
    configured(fresh);
    const Samples fromSilence = equalize(fresh, b, 2);

    AudioTransformFilter continued;
    configured(continued);
    equalize(continued, a, 2);
    // A check on the test data: if block A made no difference to the answer to block B, the two
    // comparisons below would hold even without any clearing.
    ASSERT_NE(equalize(continued, b, 2), fromSilence);

    AudioTransformFilter toggled;
    configured(toggled);
    equalize(toggled, a, 2);
    toggled.setEqualizerEnabled(false);
    toggled.setEqualizerEnabled(true);
    EXPECT_EQ(equalize(toggled, b, 2), fromSilence);

    AudioTransformFilter reset;
    configured(reset);
    equalize(reset, a, 2);
    reset.resetHistory();
    EXPECT_EQ(equalize(reset, b, 2), fromSilence);

    // While disabled, transform leaves the converted samples alone.
    AudioTransformFilter off;
    configured(off);
    // Together with the two bands this would change the samples clearly if it were applied. At 48
    // kHz and 16 bits nothing else alters them, so output and input can be compared directly.
    off.setPreamp(-12.0f);
    off.setEqualizerEnabled(false);
    ASSERT_EQ(off.checkInputType(pcmMediaType(2, 48000, 16)), FilterStatus::ok);
    const std::vector<std::uint8_t> input = toBytes(a);
    std::vector<std::uint8_t> output(input.size());
    std::size_t length = 0;
    ASSERT_EQ(off.transform(input, output, length), FilterStatus::ok);
    EXPECT_EQ(output, input);
}

// The user-interface thread changes settings while the streaming thread
// transforms; each block must come out whole. Run under the sanitizers (and
// ThreadSanitizer) this also shows the sharing is free of data races.
TEST(Equalizer, SettingsChangeWhileStreaming) {
    AudioTransformFilter filter;
    ASSERT_EQ(filter.checkInputType(pcmMediaType(2, 44100, 16)), FilterStatus::ok);
    std::atomic<bool> done{false};
    std::thread ui([&] {
        // The bands sweep -12 to 12 dB and the preamplifier -3 to 3 dB. Multiples of 13 are even
        // and odd in turn, so the switch goes on at 0, off at 13 and on again at 26, and the
        // history is cleared each time while a block may be in progress.
        for (int i = 0; !done.load(); ++i) {
            filter.setBandGain(i % 10, static_cast<float>(i % 25 - 12));
            filter.setPreamp(static_cast<float>(i % 7 - 3));
            if (i % 13 == 0) {
                filter.setEqualizerEnabled(i % 2 == 0);
                filter.resetHistory();
            }
        }
    });
    const std::vector<std::uint8_t> input = toBytes(noise(2 * 4410, 9, 30000));
    // 4410 frames at 44.1 kHz become 4800 at 48 kHz, with 4 bytes each, so the buffer fits exactly
    // one block.
    std::vector<std::uint8_t> output(4800 * 4);
    for (int block = 0; block < 300; ++block) {
        std::size_t length = 0;
        ASSERT_EQ(filter.transform(input, output, length), FilterStatus::ok);
        ASSERT_EQ(length, 4800u * 4);
    }
    // Has to precede join, since the other thread's loop ends only when it sees this flag.
    done = true;
    ui.join();
    // How the threads interleave decides the final gain, so only a bound can be checked. The
    // lowest target, at -3 dB, is about 0.708, and clip protection stops at 0.3.
    EXPECT_GE(filter.currentGain(), 0.3f);
}
