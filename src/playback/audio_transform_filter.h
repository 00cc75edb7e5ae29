#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "playback/audio_media_type.h"
#include "playback/equalizer_design.h"
#include "playback/equalizer_kernels.h"
#include "playback/pcm_conversion.h"
#include "playback/soxr_resampler.h"

// How a stream at another rate reaches 48 kHz. `exact` is the transform's own
// block resampler (linear interpolation, each block on its own); `high` is a
// band-limited streaming resampler, for listeners who compare with players
// that resample that way. Conversion at 48 kHz and everything after the
// resampler (equaliser, preamplifier, clip protection) are the same for both.
enum class ResamplerQuality { exact, high };

// The setting's text: "high", or anything else for `exact`.
ResamplerQuality resamplerQualityFromSetting(std::string_view setting);

// What a buffer pool is asked for and what it grants.
struct AllocatorProperties {
    std::int32_t buffers = 0;
    std::int32_t bufferSize = 0;
};

// The pool the transform's output buffers come from.
class BufferAllocator {
public:
    virtual ~BufferAllocator() = default;
    // Asks for `request`; fills `granted` with what the pool actually provides.
    virtual bool setProperties(const AllocatorProperties& request, AllocatorProperties& granted) = 0;
};

// The audio transform: any 8/16/24/32-bit PCM in, 16-bit PCM at 48,000 Hz out
// with the same channels, and on mono and stereo blocks a preamplifier and ten
// peaking bands with clip protection.
//
// Threads: the negotiation calls and `transform` run on the pipeline's
// streaming thread; the control operations (`setEqualizerEnabled`, `setPreamp`,
// `setBandGain`, `resetHistory`, `setInterpolation`) run on the user-interface
// thread, one caller at a time, and take no lock. A block picks the settings up
// when it starts: the band set is read as one consistent snapshot, a history
// reset or a new preamplifier gain takes effect at the next block, so a block
// that is running while a setting changes finishes with what it started with.
class AudioTransformFilter {
public:
    static constexpr std::uint32_t kOutputRate = 48000;
    static constexpr int kBandCount = 10;
    // The largest block the equaliser processes (the size of its scratch area).
    static constexpr std::size_t kMaxEqualizerSamples = 65536;
    // The longest piece `transformPieces` hands to `transform`.
    static constexpr std::size_t kMaxPieceFrames = 16384;
    // The lowest working gain clip protection leaves.
    static constexpr float kMinimumGain = 0.3f;

    // True when the last block the equaliser processed had to be clamped.
    // Process-wide; read by the equaliser window's clip indicator.
    static std::atomic<bool> clipped;

    AudioTransformFilter();
    AudioTransformFilter(const AudioTransformFilter&) = delete;
    AudioTransformFilter& operator=(const AudioTransformFilter&) = delete;

    // --- Negotiation ---
    // PCM audio; when a format block is present, format tag 1 and 8, 16, 24 or
    // 32 bits per sample.
    static bool isAcceptedInput(const AudioMediaType& type);
    // The input check: on success the type becomes the input type.
    FilterStatus checkInputType(const AudioMediaType& type);
    FilterStatus checkTransform(const AudioMediaType* input, const AudioMediaType* output) const;
    // The one output type (position 0): 16-bit PCM at kOutputRate with the
    // input's channels. Needs a connected input.
    FilterStatus outputType(int position, AudioMediaType& type) const;
    // One buffer of kOutputRate × channels × max(bits / 8, 2) bytes; false when
    // the input is not connected, the size is not positive, or the pool grants less.
    bool decideBufferSize(BufferAllocator& allocator) const;
    // The most output bytes `transform` can make from `inputBytes` of input.
    std::size_t maxOutputBytes(std::size_t inputBytes) const;
    void disconnectInput();
    bool isInputConnected() const { return m_inputType.has_value(); }
    const std::optional<AudioMediaType>& inputType() const { return m_inputType; }

    // --- Streaming ---
    // Converts or resamples one input block into `output`, then runs the
    // equaliser when it is enabled; `outputLength` receives the bytes written.
    // `pointer` for missing buffers, `unexpected` without an input type.
    FilterStatus transform(std::span<const std::uint8_t> input, std::span<std::uint8_t> output,
                           std::size_t& outputLength);
    // With the high-quality resampler the output of a block is not one-for-one
    // with it (the filter carries its state across blocks); `drain` then gives
    // what the filter still holds at the end of the stream, and
    // `discontinuity` makes the next block start afresh (after a seek).
    bool carriesState() const { return m_soxr.configured(); }
    FilterStatus drain(std::span<std::uint8_t> output, std::size_t& outputLength);
    void discontinuity();
    // The most bytes `drain` can give now.
    std::size_t maxDrainBytes() const;
    // `transform` over a buffer of any length, in consecutive pieces of at most
    // kMaxPieceFrames frames written one after the other into `output`, so that
    // buffers longer than the equaliser's scratch area are still equalised and
    // protected against clipping. Each piece is resampled on its own.
    FilterStatus transformPieces(std::span<const std::uint8_t> input, std::span<std::uint8_t> output,
                                 std::size_t& outputLength);
    // The preamplifier, bands and clip protection over 16-bit samples in place.
    // Blocks of more than two channels or more than kMaxEqualizerSamples
    // samples pass unchanged.
    void applyEqualizer(std::span<std::uint8_t> samples, int channels);

    // --- Control ---
    // Stores the flag and clears all history.
    void setEqualizerEnabled(bool enabled);
    // Sets the preamplifier; both the target and the working gain become 10^(dB/20).
    void setPreamp(float db);
    // Ignored unless 0 ≤ band ≤ 9.
    void setBandGain(int band, float db);
    void resetHistory();
    // kInterpolationHold, kInterpolationLinear or kInterpolationSignGuard (the default).
    void setInterpolation(int mode);
    // Takes effect when the next input format is accepted.
    void setResamplerQuality(ResamplerQuality quality);
    ResamplerQuality resamplerQuality() const { return m_quality.load(std::memory_order_relaxed); }

    bool equalizerEnabled() const { return m_enabled.load(std::memory_order_relaxed); }
    float preampDb() const { return m_preampDb.load(std::memory_order_relaxed); }
    float bandDb(int band) const;
    float targetGain() const { return m_targetGain.load(std::memory_order_relaxed); }
    float currentGain() const { return m_currentGain.load(std::memory_order_relaxed); }
    BiquadCoefficients coefficients(int band) const;
    int interpolation() const { return m_interpolation.load(std::memory_order_relaxed); }

private:
    struct BandSettings {
        bool enabled = true;
        std::array<float, kBandCount> bandDb{};
        std::array<BiquadCoefficients, kBandCount> coeff{};
    };
    BandSettings readBandSettings() const;
    void beginSettingsWrite();
    void endSettingsWrite();
    void takePendingResets();
    // `source`, when given, is the block as floats (the high-quality
    // resampler's output), read in place of the 16-bit samples.
    void equalize(std::span<std::uint8_t> samples, int channels, const BandSettings& settings,
                  const float* source = nullptr);
    std::size_t finishHigh(std::span<const float> resampled, int channels, std::span<std::uint8_t> output);
    void runBands(std::size_t frames, int channels, const BandSettings& settings);

    std::optional<AudioMediaType> m_inputType;

    // Settings shared with the user-interface thread. The band set is guarded
    // by a sequence counter (odd while a write is in progress).
    std::atomic<std::uint32_t> m_sequence{0};
    std::atomic<bool> m_enabled{true};
    std::array<std::atomic<float>, kBandCount> m_bandDb;
    std::array<std::array<std::atomic<float>, 5>, kBandCount> m_coeff;
    std::atomic<float> m_preampDb{0.0f};
    std::atomic<float> m_targetGain{1.0f};
    std::atomic<float> m_currentGain{1.0f};
    std::atomic<bool> m_gainReset{false};
    std::atomic<bool> m_historyReset{false};
    std::atomic<int> m_interpolation{2};
    std::atomic<ResamplerQuality> m_quality{ResamplerQuality::exact};

    // Owned by the streaming thread.
    // Per band: left (or mono) at 2 × band, right at 2 × band + 1.
    std::array<BiquadState, 2 * kBandCount> m_history{};
    std::array<float, kMaxEqualizerSamples> m_scratch{};
    // Configured while the accepted input is resampled by the high-quality
    // resampler; owned by the streaming thread.
    SoxrResampler m_soxr;
    DitherState m_dither;
};
