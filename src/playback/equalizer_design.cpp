/*
 * Turns one band's frequency and gain into biquad coefficients, normalised by a0 and with the
 * feedback pair negated.
 */
#include "playback/equalizer_design.h"

#include <cmath>

BiquadCoefficients designPeakingBand(float frequencyHz, float gainDb, int sampleRate) {
    // 2π rounded to float, as the band layout has always used it.
    constexpr float kTwoPi = 6.2831855f;
    // At 0 dB this is 1, so b0 is 1 and the feedback terms mirror b1 and b2.
    const float a = std::sqrt(std::pow(10.0f, gainDb / 20.0f));
    const float w = frequencyHz * kTwoPi / static_cast<float>(sampleRate);
    const float alpha = std::sin(w) / 2.0f;
    const float a0 = 1.0f + alpha / a;
    BiquadCoefficients c;
    c.b0 = (1.0f + alpha * a) / a0;
    c.b1 = (-2.0f * std::cos(w)) / a0;
    c.b2 = (1.0f - alpha * a) / a0;
    c.minusA1 = -c.b1;
    c.minusA2 = -(1.0f - alpha / a) / a0;
    return c;
}
