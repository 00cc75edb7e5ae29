#pragma once

#include <memory>
#include <vector>

#include "playback/streams/decoded_wave_stream.h"

// True Audio (TTA1, 16-bit PCM only). The header and seek table are read
// here, frames are decoded one whole frame per refill by FFmpeg's decoder.
// Seeks go by whole frames: after a seek, decoding resumes at the start of
// the frame that holds the target sample.
class TtaWaveStream : public DecodedWaveStream {
public:
    TtaWaveStream();
    ~TtaWaveStream() override;

    std::uint32_t frameLength() const { return m_frameLength; }
    std::uint32_t frameCount() const { return static_cast<std::uint32_t>(m_frameOffset.size()); }

protected:
    bool openDecoder(const std::string& path) override;
    void closeDecoder() override;
    bool decoderOpen() const override { return m_decoder != nullptr; }
    bool refill() override;
    void rewindDecoder() override;
    void seekDecoder(std::uint32_t frame) override;

private:
    struct Decoder;
    std::unique_ptr<Decoder> m_decoder;
    std::uint32_t m_frameLength = 0;
    std::vector<std::uint64_t> m_frameOffset;  // file position of every frame
    std::vector<std::uint32_t> m_frameSize;
    std::uint32_t m_nextFrame = 0;  // frames before it were decoded already
};
