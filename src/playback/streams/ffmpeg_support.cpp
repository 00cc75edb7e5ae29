/*
 * Bridges FFmpeg's decoded frames and log output to the forms the streams use. Samples leave as
 * interleaved little-endian PCM: two direct paths serve 16-bit input with 16-bit output, and other
 * accepted combinations pass through a common 32-bit form. All calls go through the loaded
 * function table, so loadFfmpeg must have returned true first.
 */
#include "playback/streams/ffmpeg_support.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "core/diag_log.h"

namespace {

// FFmpeg's levels grow as messages get less serious, so anything above AV_LOG_ERROR is dropped.
// Longer messages are cut to 1023 characters.
void logCallback(void* /*context*/, int level, const char* format, va_list args) {
    if (level > AV_LOG_ERROR) {
        return;
    }
    char text[1024];
    std::vsnprintf(text, sizeof text, format, args);
    // The finished text is passed as an argument because it may itself contain percent signs.
    logMessage("%s", text);
}

// The sample of one channel at one frame, as a 32-bit value with the
// sample's most significant bit at bit 31.
inline std::int32_t sampleAt(const AVFrame* frame, AVSampleFormat format, int channels, int channel, int index) {
    const bool planar = ffmpeg().av_sample_fmt_is_planar(format) != 0;
    const int plane = planar ? channel : 0;
    const int slot = planar ? index : index * channels + channel;
    const std::uint8_t* data = frame->extended_data[plane];
    switch (ffmpeg().av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_U8:
        // Flipping the top bit turns unsigned into signed: 0x80 (silence) becomes 0, and 0xFF
        // becomes 0x7F000000.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(data[slot] ^ 0x80) << 24);
    case AV_SAMPLE_FMT_S16:
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(reinterpret_cast<const std::int16_t*>(data)[slot])
                                         << 16);
    default:
        return reinterpret_cast<const std::int32_t*>(data)[slot];
    }
}

}  // namespace

// The callback is global to the library, so one installation serves every stream, whichever thread
// gets here first.
void routeFfmpegLog() {
    static std::once_flag once;
    std::call_once(once, [] { ffmpeg().av_log_set_callback(logCallback); });
}

bool copySamples(const AVFrame* frame, int channels, int first, int frames, int outBytes, std::uint8_t* out) {
    const auto format = static_cast<AVSampleFormat>(frame->format);
    const AVSampleFormat packed = ffmpeg().av_get_packed_sample_fmt(format);
    // Unsupported formats are refused before anything is written to `out`, which must hold frames
    // * channels * outBytes bytes.
    if (packed != AV_SAMPLE_FMT_U8 && packed != AV_SAMPLE_FMT_S16 && packed != AV_SAMPLE_FMT_S32) {
        return false;
    }
    // The common case of a 16-bit interleaved decode is a plain copy.
    if (format == AV_SAMPLE_FMT_S16 && outBytes == 2) {
        const std::size_t bytes = static_cast<std::size_t>(frames) * channels * 2;
        std::copy_n(frame->extended_data[0] + static_cast<std::size_t>(first) * channels * 2, bytes, out);
        return true;
    }
    if (format == AV_SAMPLE_FMT_S16P && outBytes == 2) {
        for (int c = 0; c < channels; ++c) {
            const auto* in = reinterpret_cast<const std::int16_t*>(frame->extended_data[c]) + first;
            // Each channel fills its own slots in one pass; in stereo, channel 1 starts at byte 2
            // and advances 4 bytes per sample.
            std::uint8_t* to = out + 2 * c;
            for (int i = 0; i < frames; ++i, to += 2 * channels) {
                const auto value = static_cast<std::uint16_t>(in[i]);
                to[0] = static_cast<std::uint8_t>(value);
                to[1] = static_cast<std::uint8_t>(value >> 8);
            }
        }
        return true;
    }
    for (int i = first; i < first + frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            const auto value = static_cast<std::uint32_t>(sampleAt(frame, format, channels, c, i));
            if (outBytes == 1) {
                *out++ = static_cast<std::uint8_t>((value >> 24) ^ 0x80);  // 8-bit PCM is unsigned
                continue;
            }
            // Starting at byte 4 - outBytes drops the low bits: for 2 bytes, 0x12345678 is written
            // as 0x34, 0x12.
            for (int b = 4 - outBytes; b < 4; ++b) {
                *out++ = static_cast<std::uint8_t>(value >> (8 * b));
            }
        }
    }
    return true;
}
