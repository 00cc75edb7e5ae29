/*
 * Serves the output of a decoder as the bytes of one WAV file: the header in m_header, then
 * samples that pass through m_buffer. openDecoder reports the format through setFormat, which
 * fixes the header and the sizes that setPointer, read and size work from. The undelivered bytes
 * are the m_bufferLength bytes from m_bufferOffset on; refill appends behind them and read takes
 * from the front. m_position moves apart from the decoder, which follows it only for a position
 * inside the header or after armSeek.
 */
#include "playback/streams/decoded_wave_stream.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// 16-bit stereo 44100 Hz PCM with both sizes 0; open overwrites the fields
// that depend on the file.
constexpr std::array<std::uint8_t, DecodedWaveStream::kHeaderSize> kHeaderTemplate = {
    'R',  'I',  'F',  'F',  0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16,  0,   0,   0,   1,   0,
    2,    0,    0x44, 0xAC, 0, 0, 0x10, 0xB1, 0x02, 0, 4, 0, 16, 0, 'd', 'a', 't', 'a', 0, 0, 0, 0};

void put16(std::uint8_t* at, std::uint32_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void put32(std::uint8_t* at, std::uint32_t value) {
    put16(at, value & 0xFFFF);
    put16(at + 2, value >> 16);
}

std::uint32_t get32(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

}  // namespace

DecodedWaveStream::DecodedWaveStream(std::uint32_t bufferSize)
    : m_header(kHeaderTemplate), m_buffer(bufferSize), m_baseBufferSize(bufferSize) {}

DecodedWaveStream::~DecodedWaveStream() = default;

std::uint16_t DecodedWaveStream::channels() const {
    return static_cast<std::uint16_t>(m_header[22] | m_header[23] << 8);
}

std::uint32_t DecodedWaveStream::sampleRate() const { return get32(&m_header[24]); }

std::uint16_t DecodedWaveStream::bitsPerSample() const {
    return static_cast<std::uint16_t>(m_header[34] | m_header[35] << 8);
}

void DecodedWaveStream::setFormat(const WaveFormat& format) {
    m_blockAlign = format.blockAlign != 0 ? format.blockAlign : 4;
    // The header's sizes are 32-bit: a longer decode is cut where the virtual
    // file still fits, so the size query, the header and the reads agree.
    const std::uint64_t maxFrames = (std::numeric_limits<std::uint32_t>::max() - kHeaderSize) / m_blockAlign;
    // With 4-byte frames the cut comes at (4294967295 - 44) / 4 = 1073741812 frames, so neither
    // m_totalSize nor the RIFF size overflows 32 bits.
    m_totalFrames = static_cast<std::uint32_t>(std::min<std::uint64_t>(format.totalFrames & 0xFFFFFFFFu, maxFrames));
    const std::uint32_t dataSize = m_totalFrames * m_blockAlign;
    m_totalSize = kHeaderSize + dataSize;
    const std::uint32_t bytesPerSecond =
        format.bytesPerSecond != 0 ? format.bytesPerSecond : format.sampleRate * m_blockAlign;
    // The RIFF size leaves out the first 8 bytes of the file: 44 - 8 = 36 header bytes plus the
    // data.
    put32(&m_header[4], dataSize + 36);
    put16(&m_header[22], format.channels);
    put32(&m_header[24], format.sampleRate);
    put32(&m_header[28], bytesPerSecond);
    put16(&m_header[32], m_blockAlign);
    put16(&m_header[34], format.bitsPerSample);
    put32(&m_header[40], dataSize);
}

// Resizing may move the storage, so a pointer taken from freeRegion before the call must not be
// used after it.
void DecodedWaveStream::growBuffer(std::uint32_t bytes) {
    if (bytes > m_buffer.size()) {
        m_buffer.resize(bytes);
    }
}

void DecodedWaveStream::emptyBuffer() {
    m_bufferOffset = 0;
    m_bufferLength = 0;
}

bool DecodedWaveStream::open(const std::string& path, StreamMediaType* type) {
    close();
    std::lock_guard guard(m_lock);
    if (m_buffer.size() != m_baseBufferSize) {
        m_buffer.assign(m_baseBufferSize, 0);
    }
    if (!openDecoder(path)) {
        // Releases what a half-finished openDecoder left and zeroes sizes it may have set; the
        // lock held here is recursive, so close can take it again.
        close();
        return false;
    }
    if (type != nullptr) {
        type->majorType = "{E436EB83-524F-11CE-9F53-0020AF0BA770}";
        type->subtype = "{E436EB8B-524F-11CE-9F53-0020AF0BA770}";
        type->caps = "audio/x-wav";
    }
    // Position 0 lies in the header, so this also drops anything openDecoder buffered and rewinds
    // the decoder.
    if (m_rewindsAtOpen) {
        setPointer(0);
    }
    return true;
}

void DecodedWaveStream::close() {
    std::lock_guard guard(m_lock);
    closeDecoder();
    m_totalFrames = 0;
    m_totalSize = 0;
    m_position = 0;
    m_seekArmed.store(false, std::memory_order_relaxed);
    emptyBuffer();
}

int DecodedWaveStream::setPointer(std::int64_t pos) {
    std::lock_guard guard(m_lock);
    if (pos < 0 || pos > static_cast<std::int64_t>(m_totalSize)) {
        return 1;
    }
    m_position = static_cast<std::uint32_t>(pos);
    if (m_position < kHeaderSize) {
        // Samples follow the header, so a read from here needs the decoder at frame 0. A pending
        // armSeek stays armed.
        if (decoderOpen()) {
            emptyBuffer();
            rewindDecoder();
        }
    } else if (m_seekArmed.load(std::memory_order_relaxed) && decoderOpen() && m_blockAlign > 0) {
        m_seekArmed.store(false, std::memory_order_relaxed);
        emptyBuffer();
        // Byte 1044 with 4-byte frames is frame (1044 - 44) / 4 = 250.
        seekDecoder((m_position - kHeaderSize) / m_blockAlign);
    }
    return 0;
}

int DecodedWaveStream::read(std::uint8_t* dst, std::uint32_t count, bool /*aligned*/, std::uint32_t* delivered) {
    std::lock_guard guard(m_lock);
    if (delivered != nullptr) {
        *delivered = 0;
    }
    if (!m_readsWithoutDecoder && !decoderOpen()) {
        return 1;
    }
    // The inner min keeps the unsigned difference from wrapping when the position is past the
    // size. At position 1000 of 1044 a request for 100 becomes 44.
    if ((!m_readsWithoutDecoder || m_totalSize != 0) && count > m_totalSize - std::min(m_position, m_totalSize)) {
        count = m_totalSize - std::min(m_position, m_totalSize);
    }
    std::uint32_t done = 0;
    if (m_position < kHeaderSize) {
        done = std::min(kHeaderSize - m_position, count);
        std::memcpy(dst, m_header.data() + m_position, done);
    }
    // Buffered bytes are delivered first; a refill is asked for only when the
    // buffer is empty. Bytes a failing refill still left are delivered too.
    bool exhausted = false;
    while (done < count) {
        if (m_bufferLength > 0) {
            const std::uint32_t n = std::min(m_bufferLength, count - done);
            std::memcpy(dst + done, m_buffer.data() + m_bufferOffset, n);
            m_bufferOffset += n;
            m_bufferLength -= n;
            done += n;
            continue;
        }
        if (exhausted || (!m_readsWithoutDecoder && !decoderOpen())) {
            break;
        }
        // Gives refill the whole buffer again. The APE refill returns true without adding anything
        // when its unit does not fit behind usedRegion, so with the old offset kept this loop
        // could spin forever.
        m_bufferOffset = 0;
        if (!decoderOpen() || !refill()) {
            exhausted = true;
        }
    }
    m_position += done;
    if (delivered != nullptr) {
        *delivered = done;
    }
    return 0;
}

std::int64_t DecodedWaveStream::size(std::int64_t* available) {
    std::lock_guard guard(m_lock);
    // Widened before the multiplication, so the product is formed in 64 bits. After close this
    // gives 44, although m_totalSize is 0 then.
    const std::int64_t total = static_cast<std::int64_t>(kHeaderSize) + std::int64_t{m_totalFrames} * m_blockAlign;
    if (available != nullptr) {
        *available = total;
    }
    return total;
}

std::uint32_t DecodedWaveStream::alignment() { return m_blockAlign; }

void DecodedWaveStream::lock() { m_lock.lock(); }

void DecodedWaveStream::unlock() { m_lock.unlock(); }
