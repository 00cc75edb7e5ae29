#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

struct soxr;

// A band-limited streaming resampler (libsoxr at its very-high-quality
// recipe, linear phase, one thread) for interleaved samples of any channel
// count. Unlike the block resampler of the transform it carries its filter
// state from one block to the next: the output of a block is what the filter
// has settled, so its length varies around inputFrames × outputRate /
// inputRate (some blocks give none), the filter's delay is taken off (output
// frame 0 is input frame 0), and `drain` gives the rest at the end.
//
// Samples are floats in units of one 16-bit step, so that a 16-bit sample
// keeps its value and wider samples keep their fraction.
//
// Threads: configured when a format is negotiated, then used only by the
// streaming thread. All buffers are made by `configure`; `process` and
// `drain` allocate nothing.
class SoxrResampler {
public:
    // The most input frames one `process` call takes.
    static constexpr std::size_t kMaxInputFrames = 16384;

    SoxrResampler() = default;
    ~SoxrResampler();
    SoxrResampler(const SoxrResampler&) = delete;
    SoxrResampler& operator=(const SoxrResampler&) = delete;

    // False (and unconfigured) when the library refuses the conversion.
    bool configure(int channels, std::uint32_t inputRate, std::uint32_t outputRate);
    void release();
    bool configured() const { return m_soxr != nullptr; }
    int channels() const { return m_channels; }

    // Resamples at most kMaxInputFrames frames of PCM (8-bit unsigned, 16-,
    // 24- or 32-bit signed, little-endian). The result stays valid until the
    // next call.
    std::span<const float> process(std::span<const std::uint8_t> pcm, int bits);
    // The frames the filter still holds, as the end of the stream.
    std::span<const float> drain();
    // Forgets the signal (after a seek): the next block starts afresh.
    void reset();

    // The most frames the next `process` of `inputFrames` frames can give.
    std::size_t maxOutputFrames(std::size_t inputFrames) const;
    // The frames `drain` would give now, rounded up.
    std::size_t heldFrames() const;

private:
    std::span<const float> run(const float* input, std::size_t frames);

    soxr* m_soxr = nullptr;
    int m_channels = 0;
    double m_ratio = 1.0;
    double m_held = 0.0;  // the filter's delay after the last call, in output frames
    std::vector<float> m_input;
    std::vector<float> m_output;
};
