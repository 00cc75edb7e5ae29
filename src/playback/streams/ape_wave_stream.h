#pragma once

#include <memory>

#include "playback/streams/decoded_wave_stream.h"

// Monkey's Audio through FFmpeg's demuxer and decoder, in the stream's own
// sample width (8, 16 or 24 bits). Seeks land on the exact sample frame: the
// demuxer seeks to the start of the frame that holds the target, and the
// samples before it are decoded and dropped. Frames the file does not hold
// (a truncated file) are not part of the data.
class ApeWaveStream : public DecodedWaveStream {
public:
    ApeWaveStream();
    ~ApeWaveStream() override;

protected:
    bool openDecoder(const std::string& path) override;
    void closeDecoder() override;
    bool decoderOpen() const override { return m_decoder != nullptr; }
    bool refill() override;
    void rewindDecoder() override;
    void seekDecoder(std::uint32_t frame) override;

private:
    struct Decoder;
    bool nextFrame();
    std::unique_ptr<Decoder> m_decoder;
};
