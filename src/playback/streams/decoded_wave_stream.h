#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// The media type a reader offers for a virtual WAV file: a byte stream whose
// content is a WAV file. The GUIDs are the stream/WAVE pair that pull-mode
// readers have always announced; `caps` is the same thing for GStreamer.
struct StreamMediaType {
    std::string majorType;
    std::string subtype;
    std::string caps;
};

// A decoder presented as a canonical 44-byte-header PCM WAV file of known
// length that can be read at any byte position.
//
// Threads: the reader element's request thread calls setPointer and read,
// bracketed by lock/unlock (the lock is re-entrant, read and setPointer take
// it again). The application thread calls open, close and armSeek; open and
// close only while no pipeline uses the stream. armSeek may come at any time.
//
// Seeking: sequential requests never move the decoder. Only the first
// positioning request at or beyond the data after armSeek seeks it, and any
// request inside the header rewinds it to the first sample.
class DecodedWaveStream {
public:
    static constexpr std::uint32_t kHeaderSize = 44;

    virtual ~DecodedWaveStream();
    DecodedWaveStream(const DecodedWaveStream&) = delete;
    DecodedWaveStream& operator=(const DecodedWaveStream&) = delete;

    // 0 on success; 1 (nothing changed) when pos is negative or beyond size().
    virtual int setPointer(std::int64_t pos);
    // Copies up to count bytes from the current position; fewer bytes mean the
    // end of the data. Returns 1 when no file is open. `aligned` is ignored.
    virtual int read(std::uint8_t* dst, std::uint32_t count, bool aligned, std::uint32_t* delivered);
    // The size of the virtual file; the whole file counts as available at once.
    virtual std::int64_t size(std::int64_t* available = nullptr);
    virtual std::uint32_t alignment();
    virtual void lock();
    virtual void unlock();

    // Closes any open file first. On failure everything is closed again.
    bool open(const std::string& path, StreamMediaType* type = nullptr);
    void close();
    // The next positioning request at or beyond the data seeks the decoder.
    void armSeek() { m_seekArmed.store(true, std::memory_order_relaxed); }

    std::uint32_t totalFrames() const { return m_totalFrames; }
    std::uint32_t blockAlign() const { return m_blockAlign; }
    std::uint32_t position() const { return m_position; }
    const std::array<std::uint8_t, kHeaderSize>& header() const { return m_header; }
    std::uint16_t channels() const;
    std::uint32_t sampleRate() const;
    std::uint16_t bitsPerSample() const;

protected:
    explicit DecodedWaveStream(std::uint32_t bufferSize);

    // What a decoder reports at open; setFormat turns it into the header.
    struct WaveFormat {
        std::uint32_t channels = 0;
        std::uint32_t sampleRate = 0;
        std::uint32_t bitsPerSample = 16;
        std::uint32_t blockAlign = 0;      // 0 becomes 4
        std::uint32_t bytesPerSecond = 0;  // 0: sampleRate x blockAlign
        std::uint64_t totalFrames = 0;
    };
    void setFormat(const WaveFormat& format);

    // Format hooks. openDecoder fills the format with setFormat (FLAC from
    // inside its metadata pass). rewindDecoder and seekDecoder are called
    // with an empty buffer, under the lock, on the request thread.
    virtual bool openDecoder(const std::string& path) = 0;
    virtual void closeDecoder() = 0;
    virtual bool decoderOpen() const = 0;
    // Adds decoded bytes to the buffer; false when nothing more can be had.
    virtual bool refill() = 0;
    virtual void rewindDecoder() = 0;
    virtual void seekDecoder(std::uint32_t frame) = 0;

    // The free region of the buffer after the undelivered bytes.
    std::uint8_t* freeRegion() { return m_buffer.data() + m_bufferOffset + m_bufferLength; }
    std::uint32_t freeSpace() const {
        return static_cast<std::uint32_t>(m_buffer.size()) - m_bufferOffset - m_bufferLength;
    }
    void commit(std::uint32_t bytes) { m_bufferLength += bytes; }
    std::uint32_t usedRegion() const { return m_bufferOffset + m_bufferLength; }
    std::uint32_t bufferLength() const { return m_bufferLength; }
    std::uint32_t bufferCapacity() const { return static_cast<std::uint32_t>(m_buffer.size()); }
    // Only from openDecoder (no request is in flight then).
    void growBuffer(std::uint32_t bytes);
    void emptyBuffer();

    // FLAC answers reads even with no decoder (the data simply ends) and
    // clamps a read to the file only once a size is known; it is also left
    // where its metadata pass ended instead of being rewound at open.
    bool m_readsWithoutDecoder = false;
    bool m_rewindsAtOpen = true;

private:
    std::recursive_mutex m_lock;
    std::uint32_t m_totalFrames = 0;
    std::uint32_t m_blockAlign = 4;
    std::uint32_t m_totalSize = 0;
    std::uint32_t m_position = 0;
    std::array<std::uint8_t, kHeaderSize> m_header;
    std::uint32_t m_bufferOffset = 0;
    std::uint32_t m_bufferLength = 0;
    std::vector<std::uint8_t> m_buffer;
    std::uint32_t m_baseBufferSize;
    std::atomic<bool> m_seekArmed{false};
};
