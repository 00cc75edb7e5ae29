// Random formats, settings and blocks through the audio transform (with
// either resampler), its output through the scope, and the fetched snapshots
// through the spectrum. Checks that nothing reads or writes outside the
// buffers and that the lengths the transform reports are whole frames inside
// the output.
#include "fuzz_target.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/clock.h"
#include "playback/audio_scope_filter.h"
#include "playback/audio_transform_filter.h"
#include "playback/equalizer_design.h"
#include "playback/equalizer_kernels.h"
#include "playback/spectrum.h"

namespace {

// Turns the fuzzer's bytes into settings and a run of audio blocks. The entry point spends the
// leading bytes on format, resampler, equalizer and start time, then loops, each pass taking a
// control byte, a length byte and up to that much audio. A block goes through the transform, the
// transform's output through the scope, and the scope's snapshot through the meter and spectrum.
// Some passes also give the block to checkKernels, which compares the band kernels with a plain
// loop. A failed check aborts.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    // Past the end this gives 0 and leaves the position alone, so a short input still yields a
    // full set of settings and left() cannot wrap below zero.
    std::uint8_t byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    std::uint32_t word() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            v = (v << 8) | byte();
        }
        return v;
    }
    std::size_t left() const { return m_size - m_pos; }
    // Does no bounds check: n must not exceed left(), which the main loop ensures by clamping the
    // length first.
    const std::uint8_t* take(std::size_t n) {
        const std::uint8_t* p = m_data + m_pos;
        m_pos += n;
        return p;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

// Time moves only when the entry point changes now, so an input replays the same way on every run.
class FuzzClock final : public MillisecondClock {
public:
    std::uint32_t nowMs() const override { return now; }
    std::uint32_t now = 0;
};

// The band kernels against the plain band-by-band loop: the results must be
// the same bit for bit.
void checkKernels(const std::uint8_t* data, std::size_t size, int channels, int count, std::uint8_t gainSeed) {
    // Counts whole frames of 16-bit samples, at most 300; a block too short for one frame has
    // nothing to compare.
    const std::size_t frames = std::min<std::size_t>(size / 2 / static_cast<std::size_t>(channels), 300);
    if (frames == 0) {
        return;
    }
    std::vector<float> fast(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < fast.size(); ++i) {
        fast[i] = static_cast<float>(static_cast<std::int16_t>(data[2 * i] | (data[2 * i + 1] << 8)));
    }
    std::vector<float> plain = fast;
    std::array<BiquadCoefficients, 10> coeff;
    for (int k = 0; k < count; ++k) {
        // The sum is cut to a signed byte, so gains stay between -16 and 15.875 dB. With seed 37,
        // band 3 gets 37 + 111 = 148, which wraps to -108 and gives -13.5 dB.
        const float db = static_cast<float>(static_cast<std::int8_t>(gainSeed + 37 * k)) / 8.0f;
        coeff[k] = designPeakingBand(kEqualizerBandFrequencies[k], db, 48000);
    }
    // Room for ten bands of two channels. Entries that a smaller run leaves unused stay zero in
    // both arrays, so the whole arrays can be compared.
    std::array<BiquadState, 20> fastState{};
    std::array<BiquadState, 20> plainState{};
    if (channels == 1) {
        runBandsMono(fast.data(), frames, coeff.data(), fastState.data(), count);
    } else {
        runBandsStereo(fast.data(), frames, coeff.data(), fastState.data(), count);
    }
    for (int k = 0; k < count; ++k) {
        const BiquadCoefficients& c = coeff[k];
        for (int ch = 0; ch < channels; ++ch) {
            BiquadState& h = plainState[channels * k + ch];
            for (std::size_t f = 0; f < frames; ++f) {
                float& x = plain[f * channels + ch];
                const float y = c.b0 * x + c.b1 * h.x1 + c.b2 * h.x2 + c.minusA1 * h.y1 + c.minusA2 * h.y2;
                // The right side is built from the old history before the assignment, so the shift
                // loses nothing. Writing y back into the sample makes it the next band's input.
                h = {x, h.x1, y, h.y1};
                x = y;
            }
        }
    }
    // Compares bytes rather than float values, so even a zero of the other sign counts as a
    // difference. The filter states must match too, since they carry over into a later block.
    if (std::memcmp(fast.data(), plain.data(), fast.size() * sizeof(float)) != 0 ||
        std::memcmp(fastState.data(), plainState.data(), sizeof(fastState)) != 0) {
        std::abort();
    }
}

constexpr std::array<std::uint32_t, 8> kRates = {48000, 44100, 22050, 8000, 96000, 11025, 192000, 1};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    const std::uint8_t layout = in.byte();
    // Bits 0-1 choose 8 to 32 bits, bits 2-4 one to eight channels, and bit 5 the resampler. A
    // layout of 0x25 means 16 bits, 2 channels and the high quality resampler.
    const int bits = 8 * (1 + (layout & 3));
    const int channels = 1 + ((layout >> 2) & 7);
    const std::uint32_t rateChoice = in.byte();
    // With the top bit set the rate is any 32-bit value, zero included, and the transform must
    // still accept the format.
    const std::uint32_t rate = (rateChoice & 0x80) != 0 ? in.word() : kRates[rateChoice & 7];

    AudioTransformFilter transform;
    transform.setResamplerQuality((layout & 0x20) != 0 ? ResamplerQuality::high : ResamplerQuality::exact);
    if (transform.checkInputType(pcmMediaType(static_cast<std::uint16_t>(channels), rate,
                                              static_cast<std::uint16_t>(bits))) != FilterStatus::ok) {
        std::abort();
    }
    transform.setInterpolation(in.byte() % 4);
    const std::uint8_t eq = in.byte();
    transform.setEqualizerEnabled((eq & 1) == 0);
    transform.setPreamp(static_cast<float>(static_cast<std::int8_t>(in.byte())) / 4.0f);
    for (int band = 0; band < AudioTransformFilter::kBandCount; ++band) {
        if ((eq & 2) != 0) {
            transform.setBandGain(band, static_cast<float>(static_cast<std::int8_t>(in.byte())) / 4.0f);
        }
    }

    FuzzClock clock;
    clock.now = in.word();
    AudioScopeFilter scope(clock);
    (void)scope.checkInputType(pcmMediaType(static_cast<std::uint16_t>(channels), 48000, 16));

    std::vector<std::uint8_t> output;
    // Each pass uses up at least the control byte, so the loop ends even when every block is
    // empty.
    while (in.left() > 0) {
        const std::uint8_t control = in.byte();
        // The shift lets one length byte reach 255 << 7 = 32640 bytes; a length of zero is a valid
        // empty block.
        std::size_t length = static_cast<std::size_t>(in.byte()) << (control & 7);
        length = std::min(length, in.left());
        // Copy the block so that reading past its end is caught.
        const std::uint8_t* start = in.take(length);
        const std::vector<std::uint8_t> block(start, start + length);
        // The pipeline hands the transform bounded buffers; at absurd input
        // rates the full output of a block would be gigabytes.
        const std::size_t full = std::min<std::size_t>(transform.maxOutputBytes(block.size()), 1 << 20);
        // Bit 3 shrinks the output to between the full size and a sixteenth of it, so the
        // transform also meets buffers too small for the block. Control 0x38 leaves a quarter.
        const std::size_t capacity = (control & 8) != 0 ? full / (1 + (control >> 4)) : full;
        output.assign(capacity, 0xA5);
        std::size_t written = 0;
        const FilterStatus status = (control & 0x40) != 0 ? transform.transformPieces(block, output, written)
                                                          : transform.transform(block, output, written);
        // A short buffer must still give ok, with whole frames of two-byte samples at the input's
        // channel count.
        if (status != FilterStatus::ok || written > capacity ||
            written % (static_cast<std::size_t>(channels) * 2) != 0) {
            std::abort();
        }
        // Drops the unwritten filler so that the scope sees only what the transform produced.
        output.resize(written);
        if ((control & 0x80) != 0 && channels <= 2) {
            checkKernels(block.data(), block.size(), channels, 1 + control % 10, layout);
        }
        (void)scope.processSample(output);
        clock.now += control;
        if ((control & 0x30) == 0x30) {
            transform.resetHistory();
        }
        // Needs bit 4 clear, while the reset above needs it set, so one pass never does both.
        if ((control & 0x31) == 0x21) {
            transform.discontinuity();
        }
        ScopeSnapshot snapshot;
        scope.scopeSnapshot(snapshot);
        (void)scopeMeterLevel(snapshot);
        computeSpectrum(snapshot);
        (void)spectrumBands(snapshot);
    }
    // The end of the stream: what a stateful resampler still holds.
    output.assign(transform.maxDrainBytes(), 0xA5);
    std::size_t drained = 0;
    if (transform.drain(output, drained) != FilterStatus::ok || drained > output.size() ||
        drained % (static_cast<std::size_t>(channels) * 2) != 0) {
        std::abort();
    }
    return 0;
}
