/*
 * Fills in a complete PCM media type from three numbers, deriving the frame size and byte rate.
 */
#include "playback/audio_media_type.h"

AudioMediaType pcmMediaType(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
    WaveFormat format;
    format.formatTag = kWaveFormatPcm;
    format.channels = channels;
    format.samplesPerSec = rate;
    format.bitsPerSample = bits;
    // Bits round up to whole bytes: 16-bit stereo gives 4, and at 44100 Hz 176400 bytes per
    // second.
    format.blockAlign = static_cast<std::uint16_t>(channels * ((bits + 7) / 8));
    format.avgBytesPerSec = rate * format.blockAlign;
    format.extraSize = 0;
    AudioMediaType type;
    type.major = MediaMajorType::audio;
    type.subtype = MediaSubtype::pcm;
    type.format = format;
    type.fixedSizeSamples = true;
    type.temporalCompression = false;
    type.sampleSize = format.blockAlign;
    return type;
}
