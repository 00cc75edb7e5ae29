/*
 * Turns interleaved integer or float samples into little-endian 16-bit PCM, optionally changing
 * the rate by linear interpolation. The public functions bound the work by both the input and the
 * output span, pick a template instance by sample width where the input is integer, and return the
 * bytes written, with 0 for a layout they cannot use. Resampling starts afresh at the first input
 * frame on each call; only the dither generator and the clamped flag carry over, through the
 * caller's variables.
 */
#include "playback/pcm_conversion.h"

#include <algorithm>

namespace {

// The bytes are joined low byte first on any host, and the cast to int16_t restores the sign: FF
// FF gives -1 and 00 80 gives -32768.
inline std::int32_t readS16(const std::uint8_t* p) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}

// Keeps the low 16 bits without saturating, so the value must already lie in -32768 to 32767.
inline void writeS16(std::uint8_t* p, std::int32_t v) {
    const auto u = static_cast<std::uint16_t>(v);
    p[0] = static_cast<std::uint8_t>(u & 0xFF);
    p[1] = static_cast<std::uint8_t>(u >> 8);
}

// One input sample as a 16-bit value. The upper two bytes of a 24-bit triple
// are bytes 1 and 2; of a 32-bit word, bytes 2 and 3.
template <int kBytes>
inline std::int32_t sampleAsS16(const std::uint8_t* p) {
    if constexpr (kBytes == 1) {
        // 8-bit PCM is unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
        return (static_cast<std::int32_t>(p[0]) - 128) * 256;
    } else {
        // The lower bytes of wider samples are dropped, not rounded.
        return readS16(p + (kBytes - 2));
    }
}

// Callers divide by the channel count and the sample width, so this test has to come first.
bool usableLayout(int channels, int bits) {
    return channels > 0 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
}

template <int kBytes>
void convertSamples(const std::uint8_t* in, std::size_t samples, std::uint8_t* out) {
    for (std::size_t i = 0; i < samples; ++i) {
        writeS16(out + 2 * i, sampleAsS16<kBytes>(in + kBytes * i));
    }
}

// Zero counts as non-negative, so 0 and -5 differ while 0 and 5 do not.
inline bool signsDiffer(std::int32_t a, std::int32_t b) {
    return (a < 0) != (b < 0);
}

// The per-frame loop of the resampler for one input width. 8-bit input
// (kBytes = 1) has its own unsigned formula without the sign guard; wider input
// runs through the 16-bit formula on its upper 16 bits.
//
// kQuarter is outputRate / 4 when it is known at compile time (the player
// always resamples to 48 kHz): the divisions by it then become
// multiplications, with exactly the same integer results.
template <int kBytes, std::int32_t kQuarter = 0>
void resampleFrames(const std::uint8_t* in, std::int64_t inputFrames, int channels, std::int64_t inputRate,
                    std::int64_t outputRate, int interpolation, std::uint8_t* out, std::int64_t outFrames) {
    const std::int32_t quarter = kQuarter != 0 ? kQuarter : static_cast<std::int32_t>(outputRate >> 2);
    // At 48 kHz the zone is 15000 phase units, so the guard acts below 15000 and above 33000 and
    // leaves the middle alone.
    const std::int64_t guardZone = outputRate * 5 / 16;
    const bool signGuard = kBytes != 1 && interpolation == kInterpolationSignGuard;
    const std::size_t frameBytes = static_cast<std::size_t>(channels) * kBytes;
    // Together these give the exact input position, source + phase / outputRate. Integer
    // arithmetic keeps it from drifting over a long block.
    std::int64_t phase = 0;
    std::int64_t source = 0;
    for (std::int64_t i = 0; i < outFrames; ++i) {
        // From 44100 to 48000 Hz, output frame 1 has phase 44100 in source frame 0; frame 2
        // reaches 88200, which wraps to phase 40200 in source frame 1. When the rate is lowered,
        // one output frame can skip several source frames, hence a loop.
        while (phase >= outputRate) {
            phase -= outputRate;
            ++source;
        }
        const std::uint8_t* s = in + static_cast<std::size_t>(source) * frameBytes;
        // Interpolation needs a following frame, so the last input frame is held rather than read
        // past. Phase 0 falls exactly on an input frame, and the last output frame is a plain copy
        // too.
        const bool hold =
            phase == 0 || i == outFrames - 1 || interpolation == kInterpolationHold || source + 1 >= inputFrames;
        // An output rate below 4 makes `quarter` 0; copying then avoids a division by zero.
        if (hold || quarter == 0) {
            for (int ch = 0; ch < channels; ++ch) {
                writeS16(out, sampleAsS16<kBytes>(s + kBytes * ch));
                out += 2;
            }
        } else {
            const std::uint8_t* n = s + frameBytes;
            // The weights add up to `quarter`: phase 44100 at 48 kHz gives w1 = 11025 and w0 =
            // 975. The weighted sum is at most 32768 x quarter in magnitude, 393216000 at 48 kHz,
            // which fits in 32 bits.
            const auto w1 = static_cast<std::int32_t>(phase >> 2);
            const std::int32_t w0 = quarter - w1;
            for (int ch = 0; ch < channels; ++ch) {
                std::int32_t v;
                if constexpr (kBytes == 1) {
                    const std::int32_t sv = static_cast<std::int32_t>(s[ch]) - 128;
                    const std::int32_t nv = static_cast<std::int32_t>(n[ch]) - 128;
                    // Scaling by 256 before the division keeps the fraction: halfway between 0 and
                    // 1 gives 128, where dividing first would give 0.
                    v = ((nv * w1 + sv * w0) * 256) / quarter;
                } else {
                    const std::int32_t sv = sampleAsS16<kBytes>(s + kBytes * ch);
                    const std::int32_t nv = sampleAsS16<kBytes>(n + kBytes * ch);
                    const std::int32_t p0 = sv * w0;
                    const std::int32_t p1 = nv * w1;
                    v = (p0 + p1) / quarter;
                    if (signGuard && v != 0) {
                        // Close to the current sample, a result of the opposite sign is replaced
                        // by that sample's share alone. At 48 kHz with phase 12000, samples 100
                        // and -1000 interpolate to -175; the guard writes 100 x 9000 / 12000 = 75
                        // instead.
                        if (phase < guardZone && signsDiffer(v, sv)) {
                            v = p0 / quarter;
                        } else if (phase > outputRate - guardZone && signsDiffer(v, nv)) {
                            v = p1 / quarter;
                        }
                    }
                }
                writeS16(out, v);
                out += 2;
            }
        }
        phase += inputRate;
    }
}

}  // namespace

std::size_t convertPcmFormat(std::span<const std::uint8_t> input, int channels, int bits,
                             std::span<std::uint8_t> output) {
    if (!usableLayout(channels, bits)) {
        return 0;
    }
    const int bytes = bits / 8;
    const std::size_t c = static_cast<std::size_t>(channels);
    // Only whole frames that fit on both sides are converted: 10 bytes of 16-bit stereo make 2
    // frames, and the last 2 bytes are ignored.
    const std::size_t frames = std::min(input.size() / c / static_cast<std::size_t>(bytes), output.size() / (c * 2));
    const std::size_t samples = frames * c;
    switch (bytes) {
    case 1:
        convertSamples<1>(input.data(), samples, output.data());
        break;
    case 2:
        convertSamples<2>(input.data(), samples, output.data());
        break;
    case 3:
        convertSamples<3>(input.data(), samples, output.data());
        break;
    // usableLayout has let only four widths through, so this is the 4-byte case.
    default:
        convertSamples<4>(input.data(), samples, output.data());
        break;
    }
    return samples * 2;
}

std::int64_t resampledFrameCount(std::size_t inputBytes, int channels, int bits, std::uint32_t inputRate,
                                 std::uint32_t outputRate) {
    if (!usableLayout(channels, bits) || inputRate == 0) {
        return 0;
    }
    const auto inputFrames =
        static_cast<std::int64_t>(inputBytes / static_cast<std::size_t>(channels) / static_cast<std::size_t>(bits / 8));
    // Rounds down: 442 frames from 44100 to 48000 Hz give 481, not 481.09. This also keeps the
    // resampler's source index below the number of input frames.
    return inputFrames * static_cast<std::int64_t>(outputRate) / static_cast<std::int64_t>(inputRate);
}

namespace {

// Turns the run-time sample width into a template argument once per call, so the sample loop has
// no width test.
template <std::int32_t kQuarter>
void dispatchResample(int bytes, const std::uint8_t* in, std::int64_t inputFrames, int channels, std::int64_t inRate,
                      std::int64_t outRate, int interpolation, std::uint8_t* out, std::int64_t outFrames) {
    switch (bytes) {
    case 1:
        resampleFrames<1, kQuarter>(in, inputFrames, channels, inRate, outRate, interpolation, out, outFrames);
        break;
    case 2:
        resampleFrames<2, kQuarter>(in, inputFrames, channels, inRate, outRate, interpolation, out, outFrames);
        break;
    case 3:
        resampleFrames<3, kQuarter>(in, inputFrames, channels, inRate, outRate, interpolation, out, outFrames);
        break;
    default:
        resampleFrames<4, kQuarter>(in, inputFrames, channels, inRate, outRate, interpolation, out, outFrames);
        break;
    }
}

}  // namespace

std::size_t resamplePcm(std::span<const std::uint8_t> input, int channels, int bits, std::uint32_t inputRate,
                        std::uint32_t outputRate, int interpolation, std::span<std::uint8_t> output) {
    // An unusable layout or a zero input rate gives 0 frames here, which ends the call before the
    // divisions by `c`.
    std::int64_t outFrames = resampledFrameCount(input.size(), channels, bits, inputRate, outputRate);
    if (outFrames <= 0) {
        return 0;
    }
    const std::size_t c = static_cast<std::size_t>(channels);
    // A short output buffer reduces the frame count, and the last frame that fits is then the one
    // held without interpolation.
    outFrames = std::min(outFrames, static_cast<std::int64_t>(output.size() / (c * 2)));
    if (outFrames <= 0) {
        return 0;
    }
    const int bytes = bits / 8;
    const auto inputFrames = static_cast<std::int64_t>(input.size() / c / static_cast<std::size_t>(bytes));
    const auto inRate = static_cast<std::int64_t>(inputRate);
    const auto outRate = static_cast<std::int64_t>(outputRate);
    // 12000 is 48000 / 4 and has to match the rate tested here, because resampleFrames uses it in
    // place of its own quotient.
    if (outputRate == 48000) {
        dispatchResample<12000>(bytes, input.data(), inputFrames, channels, inRate, outRate, interpolation,
                                output.data(), outFrames);
    } else {
        dispatchResample<0>(bytes, input.data(), inputFrames, channels, inRate, outRate, interpolation, output.data(),
                            outFrames);
    }
    return static_cast<std::size_t>(outFrames) * c * 2;
}

namespace {

// One sample: `in` plus `offset` (in [0, 1)) plus 32768 lies in positive
// numbers, where truncation rounds down; clamping and a NaN (silence) are
// taken there too. In double precision every step is exact, so a whole
// number with any offset stays itself.
inline std::int32_t ditheredSample(float in, double offset) {
    // The sum makes the offset decide the rounding: 3.7 with offset 0.5 gives 32772.2 and ends as
    // 4, with offset 0.1 it ends as 3.
    double v = static_cast<double>(in) + (offset + 32768.0);
    v = v < 0.5 ? 0.5 : v;
    v = v > 65535.5 ? 65535.5 : v;
    // A NaN passes both clamps, since its comparisons are false, and is caught here as the only
    // value unequal to itself. The cast below needs this.
    v = v == v ? v : 32768.0;
    return static_cast<std::int32_t>(v) - 32768;
}

}  // namespace

// Samples are expected on the 16-bit scale, with full level near 32768 rather than 1.0.
std::size_t floatToPcm16(std::span<const float> samples, int channels, std::span<std::uint8_t> output,
                         DitherState& dither, bool& clamped) {
    if (channels <= 0) {
        return 0;
    }
    const auto ch = static_cast<std::size_t>(channels);
    const std::size_t frames = std::min(samples.size() / ch, output.size() / (2 * ch));
    const std::size_t count = frames * ch;
    std::uint8_t* out = output.data();
    // Worked on in a local and stored back at the end, so the next call continues the sequence. A
    // state of 0 would stay 0 through the shifts and make every offset 0.
    std::uint64_t bits = dither.bits;
    float highest = 0.0f;
    float lowest = 0.0f;
    constexpr double kStep = 1.0 / 16777216.0;
    // Each step of the generator gives two 24-bit offsets.
    for (std::size_t i = 0; i < count; i += 2) {
        bits ^= bits << 13;
        bits ^= bits >> 7;
        bits ^= bits << 17;
        const float a = samples[i];
        // A NaN leaves both extremes unchanged, so it does not count as clamping.
        highest = a > highest ? a : highest;
        lowest = a < lowest ? a : lowest;
        // The top 24 bits times 2^-24 give an offset from 0 to just below 1; the second sample
        // uses bits 16 to 39, which do not overlap them.
        writeS16(out + 2 * i, ditheredSample(a, static_cast<double>(bits >> 40) * kStep));
        // With an odd count, the last step has only one sample, and its second offset goes unused.
        if (i + 1 < count) {
            const float b = samples[i + 1];
            highest = b > highest ? b : highest;
            lowest = b < lowest ? b : lowest;
            writeS16(out + 2 * i + 2, ditheredSample(b, static_cast<double>((bits >> 16) & 0xFFFFFF) * kStep));
        }
    }
    // The flag is only ever raised here, so the caller clears it. Peaks less than half a step
    // above 32767, such as 32767.2, do not raise it.
    clamped = clamped || highest >= 32767.5f || lowest < -32768.5f;
    dither.bits = bits;
    return count * 2;
}
