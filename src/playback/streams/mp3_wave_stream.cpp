#include "playback/streams/mp3_wave_stream.h"

#include <cstdio>

#include <mpg123.h>

namespace {

constexpr std::uint32_t kBufferSize = 32768;
constexpr std::uint32_t kRefillUnit = 16384;
constexpr long kSeekPreframes = 32;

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
    // Layer III decoding depends on earlier frames (bit reservoir, filter
    // history). Low-rate MPEG-2 streams need far more frames decoded ahead of
    // a seek target than the default for the samples to come out as a decode
    // from the start would give them.
    mpg123_param(m_handle, MPG123_PREFRAMES, kSeekPreframes, 0.0);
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
    m_path = path;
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

// Positioning starts from a freshly opened file: a seek back inside an open
// stream leaves decoder state behind that changes the odd sample by one step.
// The handle keeps its format and parameters; the frames before the target
// are found again by reading their headers.
void Mp3WaveStream::reopen() {
    mpg123_close(m_handle);
    if (mpg123_open(m_handle, m_path.c_str()) != MPG123_OK) {
        mpg123_close(m_handle);
    }
}

void Mp3WaveStream::rewindDecoder() { reopen(); }

void Mp3WaveStream::seekDecoder(std::uint32_t frame) {
    reopen();
    if (frame > 0) {
        mpg123_seek(m_handle, static_cast<off_t>(frame), SEEK_SET);
    }
}
