#include "playback/streams/mp3_wave_stream.h"

#include <cstdio>

#include <mpg123.h>

#include "io/regular_file.h"

namespace {

constexpr std::uint32_t kBufferSize = 32768;
constexpr std::uint32_t kRefillUnit = 16384;
constexpr long kSeekPreframes = 32;

// How often the library may read at the end of the file before the end
// counts as a read error. Some damaged streams (frames of changing rates that
// the fixed output format must convert) make it retry the end without limit.
constexpr int kMaxReadsAtEnd = 256;

// The library reads a frame header, then the frame, through these: a buffered
// file turns its many small reads (and the skips of the length scan) into a
// few large ones.
mpg123_ssize_t readFile(void* handle, void* to, std::size_t bytes) {
    auto* source = static_cast<Mp3WaveStream::Source*>(handle);
    const std::size_t got = std::fread(to, 1, bytes, source->file);
    if (got == 0 && (std::ferror(source->file) != 0 || ++source->readsAtEnd > kMaxReadsAtEnd)) {
        return -1;
    }
    return static_cast<mpg123_ssize_t>(got);
}

off_t seekFile(void* handle, off_t offset, int whence) {
    auto* source = static_cast<Mp3WaveStream::Source*>(handle);
    source->readsAtEnd = 0;
    return fseeko(source->file, offset, whence) == 0 ? ftello(source->file) : -1;
}

}  // namespace

Mp3WaveStream::Mp3WaveStream() : DecodedWaveStream(kBufferSize) {}

Mp3WaveStream::~Mp3WaveStream() {
    close();
}

// A new handle on the open file, set up the same way for the first open and
// for every reopen: the output locked to the first frame's format, as 16-bit
// signed samples (a later frame of another rate or channel count is
// converted, not passed on), and no limit on resynchronisation.
bool Mp3WaveStream::openHandle() {
    if (m_handle != nullptr) {
        mpg123_close(m_handle);
        mpg123_delete(m_handle);
        m_handle = nullptr;
    }
    int error = MPG123_OK;
    m_handle = mpg123_new(nullptr, &error);
    if (m_handle == nullptr) {
        return false;
    }
    // The library's own messages would go to stderr; errors end the data instead.
    mpg123_param(m_handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    m_source.readsAtEnd = 0;
    if (fseeko(m_source.file, 0, SEEK_SET) != 0 ||
        mpg123_replace_reader_handle(m_handle, readFile, seekFile, nullptr) != MPG123_OK ||
        mpg123_open_handle(m_handle, &m_source) != MPG123_OK) {
        return false;
    }
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(m_handle, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 || channels <= 0) {
        return false;
    }
    if (m_rate == 0) {
        m_rate = rate;
        m_channels = channels;
    }
    mpg123_format_none(m_handle);
    if (mpg123_format(m_handle, m_rate, m_channels, MPG123_ENC_SIGNED_16) != MPG123_OK) {
        return false;
    }
    mpg123_param(m_handle, MPG123_RESYNC_LIMIT, -1, 0.0);
    // Layer III decoding depends on earlier frames (bit reservoir, filter
    // history). Low-rate MPEG-2 streams need far more frames decoded ahead of
    // a seek target than the default for the samples to come out as a decode
    // from the start would give them.
    mpg123_param(m_handle, MPG123_PREFRAMES, kSeekPreframes, 0.0);
    return true;
}

bool Mp3WaveStream::openDecoder(const std::string& path) {
    // Initialising is cheap and idempotent; it keeps the stream independent
    // of whoever else uses the library.
    if (mpg123_init() != MPG123_OK) {
        return false;
    }
    m_rate = 0;
    m_channels = 0;
    m_source.file = openRegularFile(path);
    if (m_source.file == nullptr) {
        return false;
    }
    std::setvbuf(m_source.file, nullptr, _IOFBF, 1 << 16);
    if (!openHandle() || mpg123_scan(m_handle) != MPG123_OK) {
        return false;
    }
    const off_t length = mpg123_length(m_handle);
    if (length < 0) {
        return false;
    }
    WaveFormat format;
    format.channels = static_cast<std::uint32_t>(m_channels);
    format.sampleRate = static_cast<std::uint32_t>(m_rate);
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
    if (m_source.file != nullptr) {
        std::fclose(m_source.file);
        m_source.file = nullptr;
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

// Positioning starts from a new handle: a seek back inside an open stream
// leaves decoder state behind that changes the odd sample by one step, and
// reopening a handle after the length scan can make the library spin on some
// damaged files. The frames before the target are found again by reading
// their headers. A handle that cannot be made leaves the stream at its end.
void Mp3WaveStream::reopen() {
    if (!openHandle() && m_handle != nullptr) {
        mpg123_close(m_handle);
    }
}

void Mp3WaveStream::rewindDecoder() {
    reopen();
}

void Mp3WaveStream::seekDecoder(std::uint32_t frame) {
    reopen();
    if (frame > 0) {
        mpg123_seek(m_handle, static_cast<off_t>(frame), SEEK_SET);
    }
}
