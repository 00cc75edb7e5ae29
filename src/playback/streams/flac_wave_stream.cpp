#include "playback/streams/flac_wave_stream.h"

#include <cstdio>

#include <FLAC/stream_decoder.h>

#include "core/diag_log.h"
#include "io/regular_file.h"

namespace {

constexpr std::uint32_t kBufferSize = 32768;

FLAC__StreamDecoderWriteStatus onWrite(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                       const FLAC__int32* const buffer[], void* client) {
    static_cast<FlacWaveStream*>(client)->writeBlock(frame, buffer);
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void onMetadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* client) {
    static_cast<FlacWaveStream*>(client)->takeMetadata(metadata);
}

void onError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void* client) {
    static_cast<FlacWaveStream*>(client)->reportError(status);
}

// A sample of `bits` bits as 16 bits: the upper 16 bits of a wider sample,
// a narrower one scaled up to full range.
inline std::int16_t toSixteen(std::int32_t sample, std::uint32_t bits) {
    if (bits >= 16) {
        return static_cast<std::int16_t>(sample >> (bits - 16));
    }
    return static_cast<std::int16_t>(static_cast<std::uint32_t>(sample) << (16 - bits));
}

}  // namespace

FlacWaveStream::FlacWaveStream() : DecodedWaveStream(kBufferSize) {
    m_readsWithoutDecoder = true;
    m_rewindsAtOpen = false;
}

FlacWaveStream::~FlacWaveStream() {
    close();
}

bool FlacWaveStream::openDecoder(const std::string& path) {
    m_haveStreamInfo = false;
    m_bits = 16;
    m_decoder = FLAC__stream_decoder_new();
    if (m_decoder == nullptr) {
        return false;
    }
    std::FILE* file = openRegularFile(path);
    if (file == nullptr) {
        return false;
    }
    // The decoder owns the file from here on and closes it when it finishes.
    if (FLAC__stream_decoder_init_FILE(m_decoder, file, onWrite, onMetadata, onError, this) !=
        FLAC__STREAM_DECODER_INIT_STATUS_OK) {
        std::fclose(file);
        return false;
    }
    // A file without STREAMINFO opens with no frames; the caller refuses it
    // for its zero duration.
    FLAC__stream_decoder_process_until_end_of_metadata(m_decoder);
    return true;
}

void FlacWaveStream::closeDecoder() {
    if (m_decoder != nullptr) {
        FLAC__stream_decoder_finish(m_decoder);
        FLAC__stream_decoder_delete(m_decoder);
        m_decoder = nullptr;
    }
}

void FlacWaveStream::takeMetadata(const FLAC__StreamMetadata* metadata) {
    if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO || m_haveStreamInfo) {
        return;
    }
    const FLAC__StreamMetadata_StreamInfo& info = metadata->data.stream_info;
    m_haveStreamInfo = true;
    m_bits = info.bits_per_sample;
    WaveFormat format;
    format.channels = info.channels;
    format.sampleRate = info.sample_rate;
    format.bitsPerSample = 16;
    format.blockAlign = 2 * info.channels;
    format.totalFrames = info.total_samples;
    setFormat(format);
    // One whole block must fit, or the end of a large block would be lost.
    growBuffer(info.max_blocksize * format.blockAlign);
}

int FlacWaveStream::writeBlock(const FLAC__Frame* frame, const std::int32_t* const buffer[]) {
    const std::uint32_t channels = frame->header.channels;
    const std::uint32_t bits = frame->header.bits_per_sample != 0 ? frame->header.bits_per_sample : m_bits;
    // A block whose channel count differs from the header's would scramble
    // every later frame boundary; it is dropped.
    if (channels == 0 || channels != this->channels() || bits < 4 || bits > 32) {
        return 0;
    }
    const std::uint32_t fit = freeSpace() / (2 * channels);
    const std::uint32_t frames = frame->header.blocksize < fit ? frame->header.blocksize : fit;
    auto* out = reinterpret_cast<std::uint8_t*>(freeRegion());
    for (std::uint32_t i = 0; i < frames; ++i) {
        for (std::uint32_t c = 0; c < channels; ++c) {
            const auto value = static_cast<std::uint16_t>(toSixteen(buffer[c][i], bits));
            *out++ = static_cast<std::uint8_t>(value);
            *out++ = static_cast<std::uint8_t>(value >> 8);
        }
    }
    commit(frames * channels * 2);
    return 0;
}

void FlacWaveStream::reportError(int status) {
    logMessage("Got error callback: %s\n", FLAC__StreamDecoderErrorStatusString[status]);
}

bool FlacWaveStream::refill() {
    if (!FLAC__stream_decoder_process_single(m_decoder)) {
        return false;
    }
    const FLAC__StreamDecoderState state = FLAC__stream_decoder_get_state(m_decoder);
    if (state == FLAC__STREAM_DECODER_END_OF_STREAM || state == FLAC__STREAM_DECODER_ABORTED) {
        return false;
    }
    return true;
}

void FlacWaveStream::rewindDecoder() {
    seekDecoder(0);
}

void FlacWaveStream::seekDecoder(std::uint32_t frame) {
    // The block that holds the target arrives through the write handler while
    // the seek runs, already trimmed to start at the target.
    if (!FLAC__stream_decoder_seek_absolute(m_decoder, frame) &&
        FLAC__stream_decoder_get_state(m_decoder) == FLAC__STREAM_DECODER_SEEK_ERROR) {
        FLAC__stream_decoder_flush(m_decoder);
    }
}
