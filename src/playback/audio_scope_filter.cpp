/*
 * Cuts passing audio into short mono snapshots and hands out the one that should be audible now.
 * processSample writes them to a ring of slots, each stamped with its expected playing time, and
 * scopeSnapshot picks the latest stamp already reached. m_lock guards the slots and stamps between
 * the two. Until checkInputType has accepted a type with a format block, samples pass without
 * leaving snapshots.
 */
#include "playback/audio_scope_filter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

inline std::int32_t readS16(const std::uint8_t* p) {
    // Little-endian; the cast to int16_t restores the sign, so FF FF reads as -1.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}

// One frame reduced to mono: one channel as is, two averaged with the sum
// shifted right (rounding toward minus infinity), more averaged toward zero.
inline std::int16_t monoSample(const std::uint8_t* frame, int channels) {
    if (channels == 1) {
        return static_cast<std::int16_t>(readS16(frame));
    }
    if (channels == 2) {
        return static_cast<std::int16_t>((readS16(frame) + readS16(frame + 2)) >> 1);
    }
    std::int32_t sum = 0;
    for (int ch = 0; ch < channels; ++ch) {
        sum += readS16(frame + 2 * ch);
    }
    return static_cast<std::int16_t>(sum / channels);
}

}  // namespace

AudioScopeFilter::AudioScopeFilter(const MillisecondClock& clock) : m_clock(clock) {}

bool AudioScopeFilter::isAcceptedInput(const AudioMediaType& type) {
    if (type.major != MediaMajorType::audio || type.subtype != MediaSubtype::pcm) {
        return false;
    }
    // A type without a format block is accepted, but processSample then has no rate or channel
    // count and records nothing.
    return !type.format || (type.format->formatTag == kWaveFormatPcm && type.format->bitsPerSample == 16);
}

FilterStatus AudioScopeFilter::checkInputType(const AudioMediaType& type) {
    if (!isAcceptedInput(type)) {
        // A refused type leaves the previously accepted one in place.
        return FilterStatus::typeNotAccepted;
    }
    m_inputType = type;
    return FilterStatus::ok;
}

// A buffer is taken to start playing after about three times its own duration
// (the depth of the renderer's queue), hence the stamp now + frames × 3090 / rate.
// Snapshots start every 40 ms of audio (rate / 25 frames).
FilterStatus AudioScopeFilter::processSample(std::span<const std::uint8_t> data) {
    if (data.data() == nullptr && !data.empty()) {
        return FilterStatus::pointer;
    }
    if (!m_inputType || !m_inputType->format) {
        return FilterStatus::ok;
    }
    const int channels = m_inputType->format->channels;
    const std::uint32_t rate = m_inputType->format->samplesPerSec;
    if (channels <= 0 || rate == 0) {
        return FilterStatus::ok;
    }
    const std::int64_t frames = static_cast<std::int64_t>(data.size() / static_cast<std::size_t>(channels)) / 2;
    const std::int64_t step = rate / 25;
    // Rates below 25 Hz would make the division below divide by zero.
    if (step == 0) {
        return FilterStatus::ok;
    }
    // At 44100 Hz step is 1764, so 4410 frames give 2 snapshots. The extra 31 lets a buffer
    // slightly short of a full step, such as 1733 frames, still count.
    std::int64_t count = std::min<std::int64_t>((frames + 31) / step, kSlotCount);
    if (count < 1 && frames >= static_cast<std::int64_t>(kScopeSnapshotSamples)) {
        count = 1;
    }
    const std::int64_t frameBytes = static_cast<std::int64_t>(channels) * 2;
    std::lock_guard<std::mutex> guard(m_lock);
    // 4410 frames at 44100 Hz last 100 ms and are stamped 309 ms ahead.
    const auto t = static_cast<std::uint32_t>(m_clock.nowMs() + static_cast<std::uint64_t>(frames) * 3090u /
                                                                    static_cast<std::uint64_t>(rate));
    std::int64_t remaining = static_cast<std::int64_t>(data.size());
    for (std::int64_t k = 0; k < count; ++k) {
        // Limits the copy to whole frames left in the buffer.
        const std::int64_t n =
            std::clamp<std::int64_t>(remaining / frameBytes, 0, static_cast<std::int64_t>(kScopeSnapshotSamples));
        const std::uint8_t* start = data.data() + step * k * frameBytes;
        ScopeSnapshot& slot = m_slots[m_writeIndex];
        for (std::int64_t i = 0; i < n; ++i) {
            slot[i] = monoSample(start + i * frameBytes, channels);
        }
        m_stamps[m_writeIndex] = t + static_cast<std::uint32_t>(40 * k);
        m_writeIndex = (m_writeIndex + 1) % kSlotCount;
        remaining -= step * frameBytes;
    }
    return FilterStatus::ok;
}

// Stamps and now are positions on the wrapping millisecond clock; "not later
// than now" is a non-negative signed difference.
void AudioScopeFilter::scopeSnapshot(ScopeSnapshot& destination) const {
    std::lock_guard<std::mutex> guard(m_lock);
    const std::uint32_t now = m_clock.nowMs();
    int best = -1;
    std::uint32_t bestAge = 0;
    for (int i = 0; i < kSlotCount; ++i) {
        // Unsigned subtraction survives the wrap: now 5 and stamp 0xFFFFFFFB give age 10.
        const std::uint32_t age = now - m_stamps[i];
        if (static_cast<std::int32_t>(age) < 0) {
            continue;
        }
        if (best < 0 || age < bestAge) {
            best = i;
            bestAge = age;
        }
    }
    // Nothing due yet, or only stale snapshots, as after playback stops, yields silence.
    if (best < 0 || bestAge >= kMaxSnapshotAgeMs) {
        destination.fill(0);
        return;
    }
    destination = m_slots[best];
}

int scopeMeterLevel(const ScopeSnapshot& snapshot) {
    std::int32_t b = 0;
    for (const std::int16_t v : snapshot) {
        // Widening first matters, since 32768, the magnitude of -32768, does not fit in 16 bits.
        b = std::max(b, std::abs(static_cast<std::int32_t>(v)));
    }
    if (b <= 1) {
        return 0;
    }
    // Logarithmic scale from 0 to 64: a peak of 256 gives 34, and 32768 gives 64.
    return static_cast<int>(64.0 * std::log(static_cast<double>(b)) / std::log(32768.0));
}
