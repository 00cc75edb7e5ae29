#pragma once

#include <cstdint>
#include <optional>

// The description of a stream that the audio filters negotiate on their pins:
// a major type, a subtype and, optionally, a wave format block. The element
// that wraps a filter in the media pipeline translates its caps into this.
enum class MediaMajorType { audio, video, other };
enum class MediaSubtype { pcm, ieeeFloat, other };

// The wave format block (the fields of WAVEFORMATEX that the filters use).
struct WaveFormat {
    std::uint16_t formatTag = 0;  // 1 = PCM
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSec = 0;
    std::uint32_t avgBytesPerSec = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint16_t extraSize = 0;  // bytes of format-specific data after the block
};

inline constexpr std::uint16_t kWaveFormatPcm = 1;

struct AudioMediaType {
    MediaMajorType major = MediaMajorType::other;
    MediaSubtype subtype = MediaSubtype::other;
    std::optional<WaveFormat> format;  // absent when the type carries no format block
    bool fixedSizeSamples = false;
    bool temporalCompression = false;
    std::uint32_t sampleSize = 0;
};

// Results of the filters' negotiation operations, named after the status codes
// of the pipeline contract they implement.
enum class FilterStatus {
    ok,
    pointer,          // a required argument is missing
    unexpected,       // the call is not valid in the current state (input not connected)
    invalidArgument,  // a negative position
    noMoreItems,      // a position past the last offered type
    typeNotAccepted,  // the type is refused
};

// A 16-bit PCM media type with the given format, as the filters offer it.
AudioMediaType pcmMediaType(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits);
