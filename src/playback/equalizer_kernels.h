#pragma once

#include <cstddef>

#include "playback/equalizer_design.h"

// The history of one biquad section on one channel: the last two inputs and
// the last two outputs.
struct BiquadState {
    float x1 = 0.0f;
    float x2 = 0.0f;
    float y1 = 0.0f;
    float y2 = 0.0f;
};

// Runs `count` biquad sections in series (section 0 first) over `frames` frames
// in place. Every section computes y = b0·x + b1·x1 + b2·x2 + (−a1)·y1 + (−a2)·y2
// in 32-bit float, summed left to right, and sees its frames in order, so the
// results are exactly those of running the sections one after the other over
// the whole block. `state` holds one entry per section (mono) or two, left and
// right, per section (stereo: state[2k], state[2k + 1]). No allocation.
void runBandsMono(float* samples, std::size_t frames, const BiquadCoefficients* coeff, BiquadState* state, int count);
void runBandsStereo(float* samples, std::size_t frames, const BiquadCoefficients* coeff, BiquadState* state, int count);
