#include "playback/spectrum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// The levels by their definition: the 1,024-value sequence with the samples at
// the even places, a direct DFT in long double, the packed layout (elements 0
// and 1 are the sums at frequency 0 and at half the rate).
struct ReferenceBin {
    long double magnitude;
    long double level;
};

std::vector<ReferenceBin> referenceLevels(const ScopeSnapshot& samples) {
    std::vector<long double> v(1024, 0.0L);
    for (int i = 0; i < 512; ++i) {
        v[2 * i] = samples[i];
    }
    std::vector<long double> packed(1024);
    const long double pi = 3.141592653589793238462643383279502884L;
    for (int k = 0; k < 512; ++k) {
        long double re = 0.0L;
        long double im = 0.0L;
        for (int j = 0; j < 1024; ++j) {
            const long double a = 2.0L * pi * static_cast<long double>((k * j) % 1024) / 1024.0L;
            re += v[j] * std::cos(a);
            im -= v[j] * std::sin(a);
        }
        packed[2 * k] = re;
        packed[2 * k + 1] = im;
    }
    long double nyquist = 0.0L;
    for (int j = 0; j < 1024; ++j) {
        nyquist += (j % 2 == 0 ? 1.0L : -1.0L) * v[j];
    }
    packed[1] = nyquist;
    std::vector<ReferenceBin> levels(512);
    for (int k = 0; k < 512; ++k) {
        const long double m = std::sqrt(packed[2 * k] * packed[2 * k] + packed[2 * k + 1] * packed[2 * k + 1]);
        levels[k] = {m, m == 0.0L ? 0.0L : 64.0L * std::log(m / 32768.0L)};
    }
    return levels;
}

ScopeSnapshot sine(double hz, double amplitude, double phase = 0.0) {
    ScopeSnapshot s;
    for (int i = 0; i < 512; ++i) {
        s[i] = static_cast<std::int16_t>(std::lround(amplitude * std::sin(2.0 * M_PI * hz * i / 48000.0 + phase)));
    }
    return s;
}

}  // namespace

TEST(Spectrum, LevelsMatchADirectTransform) {
    std::mt19937 random(21);
    std::uniform_int_distribution<int> value(-32768, 32767);
    ScopeSnapshot noise;
    for (auto& v : noise) {
        v = static_cast<std::int16_t>(value(random));
    }
    ScopeSnapshot impulse{};
    impulse[37] = -20000;
    ScopeSnapshot dc;
    dc.fill(-32768);
    ScopeSnapshot mixed = sine(1000, 12000);
    const ScopeSnapshot high = sine(17500, 9000, 0.3);
    for (int i = 0; i < 512; ++i) {
        mixed[i] = static_cast<std::int16_t>(mixed[i] + high[i]);
    }
    struct Case {
        const char* name;
        ScopeSnapshot samples;
        int exactBins;  // at least this many bins are compared exactly
    };
    const std::vector<Case> cases = {{"noise", noise, 500},
                                     {"impulse", impulse, 500},
                                     {"full-scale DC (only bin 0 is not zero)", dc, 1},
                                     {"two tones", mixed, 500},
                                     {"quiet", sine(50, 3), 400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<ReferenceBin> expected = referenceLevels(c.samples);
        ScopeSnapshot levels = c.samples;
        computeSpectrum(levels);
        int checked = 0;
        for (int k = 0; k < 512; ++k) {
            const long double e = expected[k].level;
            // A bin that is zero in exact arithmetic comes out as rounding noise
            // (or as an exact 0) in any transform: its level is 0 or far below
            // every real one. A level within rounding distance of an integer may
            // truncate either way. Every other bin must match exactly.
            if (expected[k].magnitude < 1e-6L) {
                EXPECT_TRUE(levels[k] == 0 || levels[k] < -1500) << "bin " << k;
                continue;
            }
            if (std::fabs(e - std::round(e)) < 1e-6L) {
                continue;
            }
            const long double clipped = std::min(e, 32767.0L);
            EXPECT_EQ(levels[k], static_cast<std::int16_t>(std::trunc(clipped))) << "bin " << k;
            ++checked;
        }
        EXPECT_GE(checked, c.exactBins);
    }
}

// A full-scale 1 kHz sine: the loudest bin is 11 (1,031.25 Hz), inside bar 4
// (bins 9 to 16), which is also the tallest bar.
TEST(Spectrum, SinePeaksInItsBinAndBar) {
    ScopeSnapshot levels = sine(1000, 32767);
    computeSpectrum(levels);
    const auto loudest = std::max_element(levels.begin() + 1, levels.end());
    EXPECT_EQ(loudest - levels.begin(), 11);
    const SpectrumBars bars = spectrumBands(levels);
    EXPECT_EQ(std::max_element(bars.begin(), bars.end()) - bars.begin(), 4);
    EXPECT_EQ(bars[4], levels[11] >> 4);
}

TEST(Spectrum, SilenceGivesZeros) {
    ScopeSnapshot levels{};
    computeSpectrum(levels);
    for (const std::int16_t v : levels) {
        ASSERT_EQ(v, 0);
    }
    for (const std::int16_t bar : spectrumBands(levels)) {
        EXPECT_EQ(bar, 0);
    }
}

// Each bar is the largest level of its bins, shifted right by four; bins
// outside every bar (0, 81–96, 161–192, 240 and above) never count.
TEST(Spectrum, TwelveBars) {
    ScopeSnapshot levels;
    levels.fill(-5000);
    const std::vector<std::pair<int, std::int16_t>> loud = {{0, 30000},   {81, 30000},  {96, 30000}, {161, 30000},
                                                            {192, 30000}, {240, 30000}, {511, 30000}};
    for (const auto& [bin, level] : loud) {
        levels[bin] = level;
    }
    const std::vector<std::pair<int, std::int16_t>> peaks = {{1, 160},  {2, -17}, {4, 33},   {8, 47},
                                                             {16, 400}, {17, 1},  {48, 2},   {49, 3},
                                                             {80, 64},  {97, 5},  {160, 96}, {239, 320}};
    for (const auto& [bin, level] : peaks) {
        levels[bin] = level;
    }
    const SpectrumBars expected = {10, -2, 2, 2, 25, 0, 0, 0, 4, 0, 6, 20};
    EXPECT_EQ(spectrumBands(levels), expected);
}
