#include "playback/spectrum.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace {

constexpr int kFftSize = 512;
constexpr int kFftBits = 9;

struct FftTables {
    std::array<std::complex<double>, kFftSize / 2> twiddle;
    std::array<std::uint16_t, kFftSize> reversed;
};

const FftTables& fftTables() {
    static const FftTables tables = [] {
        FftTables t;
        for (int k = 0; k < kFftSize / 2; ++k) {
            const double angle = -2.0 * std::numbers::pi * k / kFftSize;
            t.twiddle[k] = {std::cos(angle), std::sin(angle)};
        }
        for (int i = 0; i < kFftSize; ++i) {
            int r = 0;
            for (int b = 0; b < kFftBits; ++b) {
                r |= ((i >> b) & 1) << (kFftBits - 1 - b);
            }
            t.reversed[i] = static_cast<std::uint16_t>(r);
        }
        return t;
    }();
    return tables;
}

// Iterative radix-2 decimation-in-time FFT of 512 points, in place.
void fft512(std::array<std::complex<double>, kFftSize>& x) {
    const FftTables& t = fftTables();
    for (int i = 0; i < kFftSize; ++i) {
        const int j = t.reversed[i];
        if (i < j) {
            std::swap(x[i], x[j]);
        }
    }
    for (int half = 1; half < kFftSize; half *= 2) {
        const int stride = kFftSize / (2 * half);
        for (int start = 0; start < kFftSize; start += 2 * half) {
            for (int k = 0; k < half; ++k) {
                const std::complex<double> odd = t.twiddle[k * stride] * x[start + k + half];
                x[start + k + half] = x[start + k] - odd;
                x[start + k] += odd;
            }
        }
    }
}

std::int16_t levelOf(double magnitude) {
    if (magnitude == 0.0) {
        return 0;
    }
    const double level = 64.0 * std::log(magnitude / 32768.0);
    // Only the upper bound can be reached by real snapshots; the lower one keeps
    // the conversion defined for any input.
    return static_cast<std::int16_t>(std::clamp(std::trunc(level), -32768.0, 32767.0));
}

struct BarRange {
    int first;
    int count;
};

constexpr std::array<BarRange, kSpectrumBarCount> kBarRanges = {
    {{1, 1}, {2, 1}, {3, 2}, {5, 4}, {9, 8}, {17, 16}, {33, 16}, {49, 16}, {65, 16}, {97, 32}, {129, 32}, {193, 47}}};

}  // namespace

void computeSpectrum(ScopeSnapshot& snapshot) {
    // Bins 1..511 of the zero-interleaved 1,024-point transform are those of
    // the 512-point transform of the samples; its elements 0 and 1 (the sum and
    // the half-rate value) both equal the sum of the samples.
    std::array<std::complex<double>, kFftSize> x;
    double sum = 0.0;
    for (int i = 0; i < kFftSize; ++i) {
        x[i] = {static_cast<double>(snapshot[i]), 0.0};
        sum += snapshot[i];
    }
    fft512(x);
    snapshot[0] = levelOf(std::sqrt(sum * sum + sum * sum));
    for (int k = 1; k < kFftSize; ++k) {
        snapshot[k] = levelOf(std::abs(x[k]));
    }
}

SpectrumBars spectrumBands(const ScopeSnapshot& levels) {
    SpectrumBars bars{};
    for (int i = 0; i < kSpectrumBarCount; ++i) {
        const BarRange r = kBarRanges[i];
        std::int16_t best = levels[r.first];
        for (int k = r.first + 1; k < r.first + r.count; ++k) {
            best = std::max(best, levels[k]);
        }
        bars[i] = static_cast<std::int16_t>(best >> 4);
    }
    return bars;
}
