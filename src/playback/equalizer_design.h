#pragma once

#include <array>

// Centre frequencies of the ten equaliser bands, in Hz, band 0 to band 9.
inline constexpr std::array<float, 10> kEqualizerBandFrequencies = {32.0f,   64.0f,   125.0f,  250.0f,  500.0f,
                                                                    1000.0f, 2000.0f, 4000.0f, 8000.0f, 16000.0f};

// One biquad section, normalised by a0 and with the feedback terms negated, so
// that y = b0·x + b1·x1 + b2·x2 + minusA1·y1 + minusA2·y2.
struct BiquadCoefficients {
    float b0 = 1.0f;
    float b1 = 0.0f;
    float b2 = 0.0f;
    float minusA1 = 0.0f;
    float minusA2 = 0.0f;
};

// The peaking filter of Robert Bristow-Johnson's "Cookbook formulae for audio
// EQ biquad filter coefficients" with Q = 1, computed in 32-bit float:
// A = sqrt(10^(dB/20)), w = f·2π/rate, α = sin(w)/2, a0 = 1 + α/A.
// 0 dB gives the identity filter.
BiquadCoefficients designPeakingBand(float frequencyHz, float gainDb, int sampleRate);
