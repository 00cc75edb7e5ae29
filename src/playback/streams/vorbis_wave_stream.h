#pragma once

#include <memory>

#include "playback/streams/decoded_wave_stream.h"

// Ogg Vorbis through libvorbisfile: 16-bit signed little-endian interleaved
// samples, refilled only when the buffer is empty. A hole in the data (a lost
// page) skips to the following audio instead of ending the stream.
class VorbisWaveStream : public DecodedWaveStream {
public:
    VorbisWaveStream();
    ~VorbisWaveStream() override;

protected:
    bool openDecoder(const std::string& path) override;
    void closeDecoder() override;
    bool decoderOpen() const override { return m_file != nullptr; }
    bool refill() override;
    void rewindDecoder() override;
    void seekDecoder(std::uint32_t frame) override;

private:
    struct Decoder;
    std::unique_ptr<Decoder> m_file;
};
