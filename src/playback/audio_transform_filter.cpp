#include "playback/audio_transform_filter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

#include "playback/pcm_conversion.h"

std::atomic<bool> AudioTransformFilter::clipped{false};

namespace {

constexpr float kClipHigh = 32767.0f;
constexpr float kClipLow = -32768.0f;
// How much of the distance back to the target gain one block recovers.
constexpr float kRecoveryShare = 0.05f;

inline std::int16_t readS16(const std::uint8_t* p) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}

inline void writeS16(std::uint8_t* p, std::int16_t v) {
    const auto u = static_cast<std::uint16_t>(v);
    p[0] = static_cast<std::uint8_t>(u & 0xFF);
    p[1] = static_cast<std::uint8_t>(u >> 8);
}

// A clamped float sample as 16 bits, truncated toward zero. A band driven by a
// non-finite gain can yield NaN, which fails both clamp comparisons; it is
// stored as silence instead of being converted.
inline std::int16_t truncateToS16(float v) {
    if (!(v >= kClipLow && v <= kClipHigh)) {
        return 0;
    }
    return static_cast<std::int16_t>(static_cast<std::int32_t>(v));
}

struct ActiveBand {
    BiquadCoefficients c;
    int band;
};

// y = b0·x + b1·x1 + b2·x2 + (−a1)·y1 + (−a2)·y2, summed left to right.
template <typename History>
inline float biquadStep(const BiquadCoefficients& c, History& h, float x) {
    const float y = c.b0 * x + c.b1 * h.x1 + c.b2 * h.x2 + c.minusA1 * h.y1 + c.minusA2 * h.y2;
    h.x2 = h.x1;
    h.x1 = x;
    h.y2 = h.y1;
    h.y1 = y;
    return y;
}

}  // namespace

AudioTransformFilter::AudioTransformFilter() {
    for (int band = 0; band < kBandCount; ++band) {
        m_bandDb[band].store(0.0f, std::memory_order_relaxed);
        const BiquadCoefficients c = designPeakingBand(kEqualizerBandFrequencies[band], 0.0f, kOutputRate);
        m_coeff[band][0].store(c.b0, std::memory_order_relaxed);
        m_coeff[band][1].store(c.b1, std::memory_order_relaxed);
        m_coeff[band][2].store(c.b2, std::memory_order_relaxed);
        m_coeff[band][3].store(c.minusA1, std::memory_order_relaxed);
        m_coeff[band][4].store(c.minusA2, std::memory_order_relaxed);
    }
}

// --- Negotiation ---

bool AudioTransformFilter::isAcceptedInput(const AudioMediaType& type) {
    if (type.major != MediaMajorType::audio || type.subtype != MediaSubtype::pcm) {
        return false;
    }
    if (!type.format) {
        return true;
    }
    const WaveFormat& f = *type.format;
    const int bits = f.bitsPerSample;
    return f.formatTag == kWaveFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
}

FilterStatus AudioTransformFilter::checkInputType(const AudioMediaType& type) {
    if (!isAcceptedInput(type)) {
        return FilterStatus::typeNotAccepted;
    }
    m_inputType = type;
    return FilterStatus::ok;
}

FilterStatus AudioTransformFilter::checkTransform(const AudioMediaType* input, const AudioMediaType* output) const {
    if (input == nullptr || output == nullptr) {
        return FilterStatus::pointer;
    }
    return isAcceptedInput(*input) ? FilterStatus::ok : FilterStatus::typeNotAccepted;
}

FilterStatus AudioTransformFilter::outputType(int position, AudioMediaType& type) const {
    if (!m_inputType) {
        return FilterStatus::unexpected;
    }
    if (position < 0) {
        return FilterStatus::invalidArgument;
    }
    if (position > 0) {
        return FilterStatus::noMoreItems;
    }
    if (!m_inputType->format) {
        return FilterStatus::unexpected;
    }
    type = pcmMediaType(m_inputType->format->channels, kOutputRate, 16);
    type.sampleSize = 1;
    return FilterStatus::ok;
}

bool AudioTransformFilter::decideBufferSize(BufferAllocator& allocator) const {
    if (!m_inputType || !m_inputType->format) {
        return false;
    }
    const WaveFormat& f = *m_inputType->format;
    const std::int64_t size =
        static_cast<std::int64_t>(kOutputRate) * f.channels * static_cast<std::int64_t>(f.bitsPerSample / 8);
    if (size <= 0 || size > std::numeric_limits<std::int32_t>::max()) {
        return false;
    }
    const AllocatorProperties request{1, static_cast<std::int32_t>(size)};
    AllocatorProperties granted;
    if (!allocator.setProperties(request, granted)) {
        return false;
    }
    return granted.buffers >= request.buffers && granted.bufferSize >= request.bufferSize;
}

std::size_t AudioTransformFilter::maxOutputBytes(std::size_t inputBytes) const {
    if (!m_inputType || !m_inputType->format) {
        return 0;
    }
    const WaveFormat& f = *m_inputType->format;
    if (f.channels == 0 || f.bitsPerSample < 8) {
        return 0;
    }
    std::int64_t frames;
    if (f.samplesPerSec == kOutputRate) {
        frames = static_cast<std::int64_t>(inputBytes / f.channels / (f.bitsPerSample / 8));
    } else {
        frames = resampledFrameCount(inputBytes, f.channels, f.bitsPerSample, f.samplesPerSec, kOutputRate);
    }
    return static_cast<std::size_t>(std::max<std::int64_t>(frames, 0)) * f.channels * 2;
}

void AudioTransformFilter::disconnectInput() {
    m_inputType.reset();
}

// --- Streaming ---

FilterStatus AudioTransformFilter::transform(std::span<const std::uint8_t> input, std::span<std::uint8_t> output,
                                             std::size_t& outputLength) {
    outputLength = 0;
    if ((input.data() == nullptr && !input.empty()) || (output.data() == nullptr && !output.empty())) {
        return FilterStatus::pointer;
    }
    if (!m_inputType || !m_inputType->format) {
        return FilterStatus::unexpected;
    }
    const WaveFormat& f = *m_inputType->format;
    std::size_t length;
    if (f.samplesPerSec == kOutputRate) {
        length = convertPcmFormat(input, f.channels, f.bitsPerSample, output);
    } else {
        length = resamplePcm(input, f.channels, f.bitsPerSample, f.samplesPerSec, kOutputRate, interpolation(), output);
    }
    const BandSettings settings = readBandSettings();
    if (settings.enabled) {
        equalize(output.first(length), f.channels, settings);
    }
    outputLength = length;
    return FilterStatus::ok;
}

void AudioTransformFilter::applyEqualizer(std::span<std::uint8_t> samples, int channels) {
    equalize(samples, channels, readBandSettings());
}

void AudioTransformFilter::takePendingResets() {
    if (m_historyReset.exchange(false, std::memory_order_acquire)) {
        m_history = {};
    }
    if (m_gainReset.exchange(false, std::memory_order_acquire)) {
        m_currentGain.store(m_targetGain.load(std::memory_order_relaxed), std::memory_order_relaxed);
    }
}

// The clip protection processes a block at most twice: once with the working
// gain, and once more with the gain lowered by the first pass's overshoot.
// Recovery towards the target gain runs after every block, clipped or not.
void AudioTransformFilter::equalize(std::span<std::uint8_t> samples, int channels, const BandSettings& settings) {
    if (channels < 1 || channels > 2) {
        return;
    }
    const std::size_t sampleCount = samples.size() / 2;
    if (sampleCount > kMaxEqualizerSamples) {
        return;
    }
    takePendingResets();
    const std::size_t frames = sampleCount / static_cast<std::size_t>(channels);
    const std::size_t count = frames * static_cast<std::size_t>(channels);
    std::uint8_t* data = samples.data();
    float* scratch = m_scratch.data();
    float gain = m_currentGain.load(std::memory_order_relaxed);
    const float target = m_targetGain.load(std::memory_order_relaxed);
    bool reprocessed = false;
    for (;;) {
        if (gain != 1.0f) {
            for (std::size_t i = 0; i < count; ++i) {
                scratch[i] = static_cast<float>(readS16(data + 2 * i)) * gain;
            }
        } else {
            for (std::size_t i = 0; i < count; ++i) {
                scratch[i] = static_cast<float>(readS16(data + 2 * i));
            }
        }
        runBands(frames, channels, settings);
        bool clip = false;
        float maxExcess = 0.0f;
        for (std::size_t i = 0; i < count; ++i) {
            const float v = scratch[i];
            if (v > kClipHigh) {
                clip = true;
                maxExcess = std::max(maxExcess, v - kClipHigh);
                scratch[i] = kClipHigh;
            } else if (v < kClipLow) {
                clip = true;
                scratch[i] = kClipLow;
            }
        }
        clipped.store(clip, std::memory_order_relaxed);
        if (!clip) {
            break;
        }
        m_history = {};
        gain = gain - maxExcess * maxExcess / 1073741824.0f * 0.25f;
        if (gain < kMinimumGain) {
            gain = kMinimumGain;
            break;
        }
        if (reprocessed) {
            break;
        }
        reprocessed = true;
    }
    if (gain < target) {
        gain += (target - gain) * kRecoveryShare;
    }
    m_currentGain.store(gain, std::memory_order_relaxed);
    for (std::size_t i = 0; i < count; ++i) {
        writeS16(data + 2 * i, truncateToS16(scratch[i]));
    }
}

// Bands run in series from band 0 to band 9. Walking frame by frame through
// all active bands gives the same values as walking band by band through all
// frames: each band sees the same inputs in the same order.
void AudioTransformFilter::runBands(std::size_t frames, int channels, const BandSettings& settings) {
    std::array<ActiveBand, kBandCount> active;
    std::array<std::array<BiquadHistory, 2>, kBandCount> history;
    int activeCount = 0;
    for (int band = 0; band < kBandCount; ++band) {
        if (settings.bandDb[band] == 0.0f) {
            m_history[band] = {};
            continue;
        }
        active[activeCount] = {settings.coeff[band], band};
        history[activeCount] = m_history[band];
        ++activeCount;
    }
    if (activeCount == 0) {
        return;
    }
    float* scratch = m_scratch.data();
    if (channels == 1) {
        for (std::size_t i = 0; i < frames; ++i) {
            float x = scratch[i];
            for (int k = 0; k < activeCount; ++k) {
                x = biquadStep(active[k].c, history[k][0], x);
            }
            scratch[i] = x;
        }
    } else {
        for (std::size_t i = 0; i < frames; ++i) {
            float left = scratch[2 * i];
            float right = scratch[2 * i + 1];
            for (int k = 0; k < activeCount; ++k) {
                left = biquadStep(active[k].c, history[k][0], left);
                right = biquadStep(active[k].c, history[k][1], right);
            }
            scratch[2 * i] = left;
            scratch[2 * i + 1] = right;
        }
    }
    for (int k = 0; k < activeCount; ++k) {
        m_history[active[k].band] = history[k];
    }
}

// --- Shared settings ---

AudioTransformFilter::BandSettings AudioTransformFilter::readBandSettings() const {
    BandSettings s;
    for (;;) {
        const std::uint32_t before = m_sequence.load(std::memory_order_acquire);
        if ((before & 1u) != 0) {
            std::this_thread::yield();
            continue;
        }
        s.enabled = m_enabled.load(std::memory_order_relaxed);
        for (int band = 0; band < kBandCount; ++band) {
            s.bandDb[band] = m_bandDb[band].load(std::memory_order_relaxed);
            s.coeff[band].b0 = m_coeff[band][0].load(std::memory_order_relaxed);
            s.coeff[band].b1 = m_coeff[band][1].load(std::memory_order_relaxed);
            s.coeff[band].b2 = m_coeff[band][2].load(std::memory_order_relaxed);
            s.coeff[band].minusA1 = m_coeff[band][3].load(std::memory_order_relaxed);
            s.coeff[band].minusA2 = m_coeff[band][4].load(std::memory_order_relaxed);
        }
        std::atomic_thread_fence(std::memory_order_acquire);
        if (m_sequence.load(std::memory_order_relaxed) == before) {
            return s;
        }
    }
}

void AudioTransformFilter::beginSettingsWrite() {
    m_sequence.store(m_sequence.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
}

void AudioTransformFilter::endSettingsWrite() {
    m_sequence.store(m_sequence.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

// --- Control ---

void AudioTransformFilter::setEqualizerEnabled(bool enabled) {
    beginSettingsWrite();
    m_enabled.store(enabled, std::memory_order_relaxed);
    endSettingsWrite();
    m_historyReset.store(true, std::memory_order_release);
}

void AudioTransformFilter::setPreamp(float db) {
    const float gain = std::pow(10.0f, db / 20.0f);
    m_preampDb.store(db, std::memory_order_relaxed);
    m_targetGain.store(gain, std::memory_order_relaxed);
    m_currentGain.store(gain, std::memory_order_relaxed);
    m_gainReset.store(true, std::memory_order_release);
}

void AudioTransformFilter::setBandGain(int band, float db) {
    if (band < 0 || band >= kBandCount) {
        return;
    }
    const BiquadCoefficients c = designPeakingBand(kEqualizerBandFrequencies[band], db, kOutputRate);
    beginSettingsWrite();
    m_bandDb[band].store(db, std::memory_order_relaxed);
    m_coeff[band][0].store(c.b0, std::memory_order_relaxed);
    m_coeff[band][1].store(c.b1, std::memory_order_relaxed);
    m_coeff[band][2].store(c.b2, std::memory_order_relaxed);
    m_coeff[band][3].store(c.minusA1, std::memory_order_relaxed);
    m_coeff[band][4].store(c.minusA2, std::memory_order_relaxed);
    endSettingsWrite();
}

void AudioTransformFilter::resetHistory() {
    m_historyReset.store(true, std::memory_order_release);
}

void AudioTransformFilter::setInterpolation(int mode) {
    m_interpolation.store(mode, std::memory_order_relaxed);
}

float AudioTransformFilter::bandDb(int band) const {
    if (band < 0 || band >= kBandCount) {
        return 0.0f;
    }
    return m_bandDb[band].load(std::memory_order_relaxed);
}

BiquadCoefficients AudioTransformFilter::coefficients(int band) const {
    if (band < 0 || band >= kBandCount) {
        return {};
    }
    return readBandSettings().coeff[band];
}
