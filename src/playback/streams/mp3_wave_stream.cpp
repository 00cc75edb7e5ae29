#include "playback/streams/mp3_wave_stream.h"

#include <cstdio>

#include <mpg123.h>

namespace {

constexpr std::uint32_t kBufferSize = 32768;
constexpr std::uint32_t kRefillUnit = 16384;

}  // namespace

Mp3WaveStream::Mp3WaveStream() : DecodedWaveStream(kBufferSize) {}

Mp3WaveStream::~Mp3WaveStream() { close(); }

bool Mp3WaveStream::openDecoder(const std::string& path) {
    // Initialising is cheap and idempotent; it keeps the stream independent
    // of whoever else uses the library.
    if (mpg123_init() != MPG123_OK) {
        return false;
    }
    int error = MPG123_OK;
    m_handle = mpg123_new(nullptr, &error);
    if (m_handle == nullptr) {
        return false;
    }
    // The library's own messages would go to stderr; errors end the data instead.
    mpg123_param(m_handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    if (mpg123_open(m_handle, path.c_str()) != MPG123_OK) {
        return false;
    }
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(m_handle, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 || channels <= 0) {
        return false;
    }
    // Allow exactly the first frame's format, as 16-bit signed samples: a
    // later frame of another rate or channel count is converted, not passed on.
    mpg123_format_none(m_handle);
    if (mpg123_format(m_handle, rate, channels, MPG123_ENC_SIGNED_16) != MPG123_OK) {
        return false;
    }
    mpg123_param(m_handle, MPG123_RESYNC_LIMIT, -1, 0.0);
    if (mpg123_scan(m_handle) != MPG123_OK) {
        return false;
    }
    const off_t length = mpg123_length(m_handle);
    if (length < 0) {
        return false;
    }
    WaveFormat format;
    format.channels = static_cast<std::uint32_t>(channels);
    format.sampleRate = static_cast<std::uint32_t>(rate);
    format.bitsPerSample = 16;
    format.blockAlign = 2 * format.channels;
    format.totalFrames = static_cast<std::uint64_t>(length);
    setFormat(format);
    return true;
}

void Mp3WaveStream::closeDecoder() {
    if (m_handle != nullptr) {
        mpg123_close(m_handle);
        mpg123_delete(m_handle);
        m_handle = nullptr;
    }
}

bool Mp3WaveStream::refill() {
    if (usedRegion() + kRefillUnit > bufferCapacity()) {
        return true;
    }
    std::size_t done = 0;
    // A format notice (after open or a seek) delivers nothing: ask again.
    // Every other result comes down to what was delivered.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (mpg123_read(m_handle, freeRegion(), kRefillUnit, &done) != MPG123_NEW_FORMAT || done != 0) {
            break;
        }
    }
    commit(static_cast<std::uint32_t>(done));
    return bufferLength() != 0;
}

void Mp3WaveStream::rewindDecoder() { mpg123_seek(m_handle, 0, SEEK_SET); }

void Mp3WaveStream::seekDecoder(std::uint32_t frame) { mpg123_seek(m_handle, static_cast<off_t>(frame), SEEK_SET); }
