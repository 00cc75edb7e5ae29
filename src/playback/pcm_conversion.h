#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// The sample arithmetic of the audio transform: interleaved little-endian PCM
// of 8 (unsigned), 16, 24 or 32 bits in, interleaved 16-bit little-endian out.
// Every function writes only whole frames that fit into the output and returns
// the number of bytes it wrote. Called on the streaming thread; no allocation.

// Resampler modes.
inline constexpr int kInterpolationHold = 0;       // repeat the earlier input frame
inline constexpr int kInterpolationLinear = 1;     // linear between neighbouring frames
inline constexpr int kInterpolationSignGuard = 2;  // linear, but never across zero next to a sample

// Format conversion at equal rates: 8-bit → (v − 128) × 256, 16-bit as is,
// 24- and 32-bit → their upper two bytes.
std::size_t convertPcmFormat(std::span<const std::uint8_t> input, int channels, int bits,
                             std::span<std::uint8_t> output);

// Number of output frames the resampler makes from a block: inputFrames ×
// outputRate / inputRate, truncated. 0 when the format is unusable.
std::int64_t resampledFrameCount(std::size_t inputBytes, int channels, int bits, std::uint32_t inputRate,
                                 std::uint32_t outputRate);

// Resamples one block on its own: the phase starts at 0 on the block's first
// frame and nothing is carried into the next block. The weights are integers in
// units of outputRate / 4. A frame whose next input frame lies outside the
// block, the last output frame, and frames at phase 0 repeat their input frame.
// 24- and 32-bit input is taken at its upper 16 bits and then treated as 16-bit.
std::size_t resamplePcm(std::span<const std::uint8_t> input, int channels, int bits, std::uint32_t inputRate,
                        std::uint32_t outputRate, int interpolation, std::span<std::uint8_t> output);

// Float samples in units of one 16-bit step (the band-limited resampler's
// output) as 16-bit samples, with rectangular dither of half a step either
// way before rounding: the rounding error's mean then no longer follows the
// signal, so a pure tone gets no distortion products (triangular dither would
// also free its power, for about 1 dB more noise). Values beyond the 16-bit
// range are clamped (`clamped` is then set), a non-finite value is written as
// 0. Whole frames only; returns the bytes written.
struct DitherState {
    std::uint64_t bits = 0x2545F4914F6CDD1Dull;  // a xorshift generator's state, never 0
};
std::size_t floatToPcm16(std::span<const float> samples, int channels, std::span<std::uint8_t> output,
                         DitherState& dither, bool& clamped);
