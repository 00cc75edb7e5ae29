#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>

#include "core/clock.h"
#include "playback/audio_media_type.h"

// 512 signed 16-bit mono samples; all zeros when nothing plays.
inline constexpr std::size_t kScopeSnapshotSamples = 512;
using ScopeSnapshot = std::array<std::int16_t, kScopeSnapshotSamples>;

// A pass-through tap behind the audio transform. For every buffer it keeps
// short mono snapshots, each stamped with the clock time (ms) at which its
// audio is expected to be heard, in a ring of the last 32.
//
// Threads: `processSample` runs on the streaming thread, `scopeSnapshot` on the
// user-interface thread; both hold the filter's lock while they touch the
// ring. The negotiation calls run before streaming starts.
class AudioScopeFilter {
public:
    static constexpr int kSlotCount = 32;
    // A snapshot this old (ms) or older is no longer "now".
    static constexpr std::uint32_t kMaxSnapshotAgeMs = 200;

    explicit AudioScopeFilter(const MillisecondClock& clock = systemClock());
    AudioScopeFilter(const AudioScopeFilter&) = delete;
    AudioScopeFilter& operator=(const AudioScopeFilter&) = delete;

    // PCM audio; when a format block is present, format tag 1 and 16 bits.
    static bool isAcceptedInput(const AudioMediaType& type);
    // The input check: on success the type becomes the input type.
    FilterStatus checkInputType(const AudioMediaType& type);
    const std::optional<AudioMediaType>& inputType() const { return m_inputType; }

    // Takes the snapshots of one buffer of interleaved 16-bit samples; the
    // buffer itself is left unchanged. `pointer` for a missing buffer.
    FilterStatus processSample(std::span<const std::uint8_t> data);

    // The snapshot whose stamp is the latest one not later than now, or zeros
    // when there is none or it is kMaxSnapshotAgeMs old.
    void scopeSnapshot(ScopeSnapshot& destination) const;

private:
    const MillisecondClock& m_clock;
    std::optional<AudioMediaType> m_inputType;
    mutable std::mutex m_lock;
    std::array<ScopeSnapshot, kSlotCount> m_slots{};
    std::array<std::uint32_t, kSlotCount> m_stamps{};
    int m_writeIndex = 0;
};

// The equaliser window's meter level 0..64 for a snapshot: with b the largest
// absolute sample, 0 when b ≤ 1, else trunc(64 × ln(b) / ln(32768)).
int scopeMeterLevel(const ScopeSnapshot& snapshot);
