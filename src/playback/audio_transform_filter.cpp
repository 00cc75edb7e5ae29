/*
 * Turns 8- to 32-bit PCM blocks into 16-bit PCM at 48 kHz and runs a preamplifier, peaking bands
 * and clip protection over them. `checkInputType` fixes the format and decides whether the
 * streaming resampler is used; `transform` then converts or resamples a block, and `equalize`
 * works on the result when the snapshot of the settings enables it. Settings cross from the
 * control calls without a lock: the band set through a sequence counter, history and gain resets
 * through flags that the next equalised block takes. Filter history and the scratch area are
 * touched only while streaming.
 */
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

// Assembles the sample from single bytes, low byte first, so the data needs no alignment: FF 7F
// reads as 32767 and 00 80 as -32768.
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

}  // namespace

// The match is exact and case-sensitive, so "High" selects `exact`.
ResamplerQuality resamplerQualityFromSetting(std::string_view setting) {
    return setting == "high" ? ResamplerQuality::high : ResamplerQuality::exact;
}

// Every band starts at 0 dB with a real design, so `coefficients` has valid values before the
// first `setBandGain`. The sequence counter is not needed here because no other thread can hold
// the object yet.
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
    // A type without a format block is accepted here, but `outputType`, `decideBufferSize` and
    // `transform` all refuse to work until one with a format arrives.
    if (!type.format) {
        return true;
    }
    const WaveFormat& f = *type.format;
    const int bits = f.bitsPerSample;
    return f.formatTag == kWaveFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
}

// A refused type leaves the earlier input type and resampler as they were. The quality setting is
// read only here, which is why a change waits for the next accepted format.
FilterStatus AudioTransformFilter::checkInputType(const AudioMediaType& type) {
    if (!isAcceptedInput(type)) {
        return FilterStatus::typeNotAccepted;
    }
    m_inputType = type;
    // A format the band-limited resampler cannot take stays with the block
    // resampler.
    const bool high = resamplerQuality() == ResamplerQuality::high && type.format &&
                      type.format->samplesPerSec != kOutputRate && type.format->channels > 0;
    // `configure` runs only when `high` holds; in every other case a resampler left from an
    // earlier format is released, because the streaming methods choose their path by
    // `configured()`.
    if (!high || !m_soxr.configure(type.format->channels, type.format->samplesPerSec, kOutputRate)) {
        m_soxr.release();
    }
    m_dither = DitherState{};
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
    // Position 0 is the only entry, so a caller that counts upwards ends its enumeration here.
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

// Stereo needs 48000 × 2 × 2 = 192000 bytes for 8-bit and 16-bit input alike, and 288000 for
// 24-bit.
bool AudioTransformFilter::decideBufferSize(BufferAllocator& allocator) const {
    if (!m_inputType || !m_inputType->format) {
        return false;
    }
    const WaveFormat& f = *m_inputType->format;
    // One second at the output rate in the input's sample width, but never less
    // than one second of the 16-bit output: 8-bit input doubles in size.
    const std::int64_t size =
        static_cast<std::int64_t>(kOutputRate) * f.channels * std::max<std::int64_t>(f.bitsPerSample / 8, 2);
    // The product is formed in 64 bits so that it can be checked before it is narrowed to the
    // 32-bit request; zero channels give size 0 and are refused.
    if (size <= 0 || size > std::numeric_limits<std::int32_t>::max()) {
        return false;
    }
    const AllocatorProperties request{1, static_cast<std::int32_t>(size)};
    AllocatorProperties granted;
    if (!allocator.setProperties(request, granted)) {
        return false;
    }
    // A pool can report success and still grant less than was asked, so the granted figures
    // decide; more than requested is fine.
    return granted.buffers >= request.buffers && granted.bufferSize >= request.bufferSize;
}

// Follows the same three paths as `transform`, so a change to the choice there must be made here
// too. At 48 kHz, 3000 bytes of 24-bit mono are 1000 frames and give 2000 bytes.
std::size_t AudioTransformFilter::maxOutputBytes(std::size_t inputBytes) const {
    if (!m_inputType || !m_inputType->format) {
        return 0;
    }
    const WaveFormat& f = *m_inputType->format;
    // Both values are divisors below, and fewer than 8 bits would make the sample width zero.
    if (f.channels == 0 || f.bitsPerSample < 8) {
        return 0;
    }
    std::int64_t frames;
    if (f.samplesPerSec == kOutputRate) {
        frames = static_cast<std::int64_t>(inputBytes / f.channels / (f.bitsPerSample / 8));
    } else if (m_soxr.configured()) {
        // What the filter holds is added to the first piece's output; every
        // piece can round up by a frame or two.
        const std::size_t inputFrames = inputBytes / f.channels / (f.bitsPerSample / 8);
        frames = static_cast<std::int64_t>(m_soxr.maxOutputFrames(inputFrames) + 2 * (inputFrames / kMaxPieceFrames));
    } else {
        frames = resampledFrameCount(inputBytes, f.channels, f.bitsPerSample, f.samplesPerSec, kOutputRate);
    }
    // A negative count would become a huge size once cast to unsigned, so it is raised to 0 first.
    return static_cast<std::size_t>(std::max<std::int64_t>(frames, 0)) * f.channels * 2;
}

// Any tail still held by the resampler goes with it, so `drain` has to come before this call.
void AudioTransformFilter::disconnectInput() {
    m_inputType.reset();
    m_soxr.release();
}

// --- Streaming ---

FilterStatus AudioTransformFilter::transform(std::span<const std::uint8_t> input, std::span<std::uint8_t> output,
                                             std::size_t& outputLength) {
    outputLength = 0;
    // An empty span may have a null pointer; only a null pointer with a length is refused.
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
    } else if (m_soxr.configured()) {
        const std::size_t frameBytes = static_cast<std::size_t>(f.channels) * (f.bitsPerSample / 8);
        if (input.size() <= SoxrResampler::kMaxInputFrames * frameBytes) {
            // `finishHigh` runs the equaliser and sets the clip indicator itself, so this path
            // must return before the shared equaliser step below.
            outputLength = finishHigh(m_soxr.process(input, f.bitsPerSample), f.channels, output);
            return FilterStatus::ok;
        }
        // Longer than the resampler's block: piece by piece and, like any
        // block beyond the equaliser's area, without the equaliser.
        const std::size_t pieceBytes = SoxrResampler::kMaxInputFrames * frameBytes;
        bool clamped = false;
        // The pieces must go through in stream order, since the resampler and the dither carry
        // their state from one to the next; each result is appended behind the bytes already
        // written.
        for (std::size_t at = 0; at < input.size(); at += pieceBytes) {
            const std::span<const float> resampled =
                m_soxr.process(input.subspan(at, std::min(pieceBytes, input.size() - at)), f.bitsPerSample);
            outputLength += floatToPcm16(resampled, f.channels, output.subspan(outputLength), m_dither, clamped);
        }
        clipped.store(clamped, std::memory_order_relaxed);
        return FilterStatus::ok;
    } else {
        length = resamplePcm(input, f.channels, f.bitsPerSample, f.samplesPerSec, kOutputRate, interpolation(), output);
    }
    // One snapshot serves the whole block, so a band changed meanwhile cannot mix old and new
    // coefficients. With the equaliser disabled, the preamplifier gain is not applied either.
    const BandSettings settings = readBandSettings();
    if (settings.enabled) {
        equalize(output.first(length), f.channels, settings);
    }
    outputLength = length;
    return FilterStatus::ok;
}

FilterStatus AudioTransformFilter::transformPieces(std::span<const std::uint8_t> input, std::span<std::uint8_t> output,
                                                   std::size_t& outputLength) {
    outputLength = 0;
    if (!m_inputType || !m_inputType->format) {
        return transform(input, output, outputLength);
    }
    const WaveFormat& f = *m_inputType->format;
    const std::size_t frameBytes = static_cast<std::size_t>(f.channels) * (f.bitsPerSample / 8);
    // A zero frame size would give zero-length pieces and a loop that never advances; `transform`
    // handles the block instead.
    if (frameBytes == 0) {
        return transform(input, output, outputLength);
    }
    const std::size_t pieceBytes = kMaxPieceFrames * frameBytes;
    std::size_t at = 0;
    // The body runs at least once, so an empty input still passes through the checks in
    // `transform`.
    do {
        const std::size_t length = std::min(pieceBytes, input.size() - at);
        std::size_t written = 0;
        const FilterStatus status = transform(input.subspan(at, length), output.subspan(outputLength), written);
        // After a failure `outputLength` still counts the pieces that were finished before it.
        if (status != FilterStatus::ok) {
            return status;
        }
        outputLength += written;
        at += length;
    } while (at < input.size());
    return FilterStatus::ok;
}

// The high-quality resampler's floats become the block's 16-bit output: through
// the equaliser (which then reads the floats, so nothing is rounded twice) when
// it is enabled and the block fits it, else dithered and rounded. Either way
// the clip indicator shows a block that had to be clamped: the band-limited
// waveform can rise above full scale between the input's samples.
std::size_t AudioTransformFilter::finishHigh(std::span<const float> resampled, int channels,
                                             std::span<std::uint8_t> output) {
    const BandSettings settings = readBandSettings();
    const auto ch = static_cast<std::size_t>(channels);
    // These limits match the early returns in `equalize`. If they were looser, it could return
    // without writing and the output would keep its old bytes.
    if (settings.enabled && channels <= 2 && resampled.size() <= kMaxEqualizerSamples) {
        // Whole frames only, limited by the room in `output`: 1000 stereo floats are 500 frames,
        // but 1003 bytes of room hold 250, so the length is 1000 bytes. Dividing by `ch` relies on
        // `checkInputType` configuring the resampler only for more than zero channels.
        const std::size_t length = std::min(resampled.size() / ch, output.size() / (2 * ch)) * ch * 2;
        equalize(output.first(length), channels, settings, resampled.data());
        return length;
    }
    bool clamped = false;
    const std::size_t length = floatToPcm16(resampled, channels, output, m_dither, clamped);
    clipped.store(clamped, std::memory_order_relaxed);
    return length;
}

FilterStatus AudioTransformFilter::drain(std::span<std::uint8_t> output, std::size_t& outputLength) {
    outputLength = 0;
    if (!m_soxr.configured()) {
        return FilterStatus::ok;
    }
    if (output.data() == nullptr && !output.empty()) {
        return FilterStatus::pointer;
    }
    // The tail takes the same route as any other block, so it gets the same equaliser, gain and
    // clamping.
    outputLength = finishHigh(m_soxr.drain(), m_soxr.channels(), output);
    return FilterStatus::ok;
}

// A seek starts the resampler and its dither afresh, so the same position
// always sounds the same.
void AudioTransformFilter::discontinuity() {
    m_soxr.reset();
    m_dither = DitherState{};
}

std::size_t AudioTransformFilter::maxDrainBytes() const {
    // Two spare frames are added to what is held: 100 frames in stereo give (100 + 2) × 2 × 2 =
    // 408 bytes.
    return m_soxr.configured() ? (m_soxr.heldFrames() + 2) * static_cast<std::size_t>(m_soxr.channels()) * 2 : 0;
}

// Runs whether or not the equaliser is enabled. It shares history, scratch area and working gain
// with `transform`, so the two must not run at the same time.
void AudioTransformFilter::applyEqualizer(std::span<std::uint8_t> samples, int channels) {
    equalize(samples, channels, readBandSettings());
}

// `exchange` reads and clears a flag in one step, so a request posted just afterwards stays set
// for the next block. Acquire pairs with the release store of the flag, which makes the target
// gain stored before it visible here.
void AudioTransformFilter::takePendingResets() {
    if (m_historyReset.exchange(false, std::memory_order_acquire)) {
        m_history = {};
    }
    if (m_gainReset.exchange(false, std::memory_order_acquire)) {
        // Needed although `setPreamp` stores the working gain itself: a block running at that
        // moment writes its own gain back at its end and would otherwise undo the change.
        m_currentGain.store(m_targetGain.load(std::memory_order_relaxed), std::memory_order_relaxed);
    }
}

// The clip protection processes a block at most twice: once with the working
// gain, and once more with the gain lowered by the first pass's overshoot.
// Recovery towards the target gain runs after every block, clipped or not.
void AudioTransformFilter::equalize(std::span<std::uint8_t> samples, int channels, const BandSettings& settings,
                                    const float* source) {
    if (channels < 1 || channels > 2) {
        return;
    }
    const std::size_t sampleCount = samples.size() / 2;
    if (sampleCount > kMaxEqualizerSamples) {
        return;
    }
    // Comes after the early returns, so a block that is passed over leaves the requests pending.
    takePendingResets();
    const std::size_t frames = sampleCount / static_cast<std::size_t>(channels);
    // Samples that do not fill a frame stay untouched: 5 samples in stereo are 2 frames, so 4 are
    // processed.
    const std::size_t count = frames * static_cast<std::size_t>(channels);
    std::uint8_t* data = samples.data();
    float* scratch = m_scratch.data();
    float gain = m_currentGain.load(std::memory_order_relaxed);
    const float target = m_targetGain.load(std::memory_order_relaxed);
    bool reprocessed = false;
    // Each pass refills the scratch area, because the bands and the clamp overwrite it. `data` is
    // written only after the loop, so a second pass still reads the original samples.
    for (;;) {
        if (source != nullptr) {
            if (gain != 1.0f) {
                for (std::size_t i = 0; i < count; ++i) {
                    scratch[i] = source[i] * gain;
                }
            } else {
                std::copy(source, source + count, scratch);
            }
        } else if (gain != 1.0f) {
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
        // Stored on every pass, so the last one decides: a block that the second pass brings into
        // range is not shown as clipped.
        clipped.store(clip, std::memory_order_relaxed);
        if (!clip) {
            break;
        }
        // The pass has already moved the history to the end of the block, so a repeat from its
        // beginning cannot use it and starts from zero state.
        m_history = {};
        // The drop grows with the square of the excess: a peak 16384 above the high limit gives
        // 16384² / 2^30 × 0.25 = 0.0625, taking a gain of 1.0 to 0.9375.
        gain = gain - maxExcess * maxExcess / 1073741824.0f * 0.25f;
        if (gain < kMinimumGain) {
            gain = kMinimumGain;
            break;
        }
        // A second clipped pass is kept as clamped; its further reduction of the gain carries over
        // to the next block.
        if (reprocessed) {
            break;
        }
        reprocessed = true;
    }
    // Moves upwards only, and by block rather than by time: from 0.9375 towards 1.0 the step is
    // 0.0625 × 0.05, giving 0.940625.
    if (gain < target) {
        gain += (target - gain) * kRecoveryShare;
    }
    m_currentGain.store(gain, std::memory_order_relaxed);
    for (std::size_t i = 0; i < count; ++i) {
        writeS16(data + 2 * i, truncateToS16(scratch[i]));
    }
}

// Bands at exactly 0 dB are skipped, and their history is cleared; the others
// run in series from band 0 to band 9.
void AudioTransformFilter::runBands(std::size_t frames, int channels, const BandSettings& settings) {
    // Active bands are packed to the front so the kernels run over `count` entries without testing
    // for flat ones. With only bands 2 and 7 active, `bandOf` starts 2, 7 and their states return
    // to history places 4, 5, 14 and 15.
    std::array<BiquadCoefficients, kBandCount> coeff;
    std::array<BiquadState, 2 * kBandCount> state;
    std::array<int, kBandCount> bandOf;
    int count = 0;
    for (int band = 0; band < kBandCount; ++band) {
        if (settings.bandDb[band] == 0.0f) {
            // A band that later leaves 0 dB then starts from zero state instead of from samples
            // long past.
            m_history[2 * band] = {};
            m_history[2 * band + 1] = {};
            continue;
        }
        coeff[count] = settings.coeff[band];
        state[2 * count] = m_history[2 * band];
        state[2 * count + 1] = m_history[2 * band + 1];
        bandOf[count] = band;
        ++count;
    }
    if (count == 0) {
        return;
    }
    if (channels == 1) {
        // Mono keeps one state per band, in the even places.
        std::array<BiquadState, kBandCount> mono;
        for (int k = 0; k < count; ++k) {
            mono[k] = state[2 * k];
        }
        runBandsMono(m_scratch.data(), frames, coeff.data(), mono.data(), count);
        for (int k = 0; k < count; ++k) {
            state[2 * k] = mono[k];
        }
    } else {
        runBandsStereo(m_scratch.data(), frames, coeff.data(), state.data(), count);
    }
    for (int k = 0; k < count; ++k) {
        m_history[2 * bandOf[k]] = state[2 * k];
        m_history[2 * bandOf[k] + 1] = state[2 * k + 1];
    }
}

// --- Shared settings ---

AudioTransformFilter::BandSettings AudioTransformFilter::readBandSettings() const {
    BandSettings s;
    for (;;) {
        // An odd value means a write is under way. An even one is remembered and compared after
        // the copy: if it was 4 and is now 6, a write came between and the whole copy is repeated.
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
        // Keeps the relaxed loads above from being ordered after the second look at the counter,
        // without which a mixed copy could pass the comparison.
        std::atomic_thread_fence(std::memory_order_acquire);
        if (m_sequence.load(std::memory_order_relaxed) == before) {
            return s;
        }
    }
}

// A separate load and store is enough for one writer at a time; two at once could lose a step and
// leave the parity wrong. The fence puts the odd mark ahead of the values that follow.
void AudioTransformFilter::beginSettingsWrite() {
    m_sequence.store(m_sequence.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
}

void AudioTransformFilter::endSettingsWrite() {
    // The release store makes the new values visible to any reader that sees this even count.
    m_sequence.store(m_sequence.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

// --- Control ---

void AudioTransformFilter::setEqualizerEnabled(bool enabled) {
    beginSettingsWrite();
    m_enabled.store(enabled, std::memory_order_relaxed);
    endSettingsWrite();
    // The history belongs to the streaming thread, so it is only asked to clear it; this happens
    // even when the flag did not change.
    m_historyReset.store(true, std::memory_order_release);
}

void AudioTransformFilter::setPreamp(float db) {
    // -6 dB gives about 0.501 and 0 dB gives exactly 1.
    const float gain = std::pow(10.0f, db / 20.0f);
    m_preampDb.store(db, std::memory_order_relaxed);
    m_targetGain.store(gain, std::memory_order_relaxed);
    m_currentGain.store(gain, std::memory_order_relaxed);
    // Must be stored last: whoever takes the flag then also sees the new target gain.
    m_gainReset.store(true, std::memory_order_release);
}

void AudioTransformFilter::setBandGain(int band, float db) {
    if (band < 0 || band >= kBandCount) {
        return;
    }
    // Designed before the write begins, so that readers wait only for the stores. The band's
    // history is kept, and filtering goes on from its present state.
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

// `transform` reads the mode once per block, and only on the block resampler's path.
void AudioTransformFilter::setInterpolation(int mode) {
    m_interpolation.store(mode, std::memory_order_relaxed);
}

void AudioTransformFilter::setResamplerQuality(ResamplerQuality quality) {
    m_quality.store(quality, std::memory_order_relaxed);
}

float AudioTransformFilter::bandDb(int band) const {
    if (band < 0 || band >= kBandCount) {
        return 0.0f;
    }
    // A single atomic value cannot be torn, so the sequence counter is not needed.
    return m_bandDb[band].load(std::memory_order_relaxed);
}

BiquadCoefficients AudioTransformFilter::coefficients(int band) const {
    if (band < 0 || band >= kBandCount) {
        return {};
    }
    // The five values must come from one design, hence the consistent snapshot.
    return readBandSettings().coeff[band];
}
