#pragma once

#include <FLAC/stream_decoder.h>

#include "playback/streams/decoded_wave_stream.h"

// FLAC through libFLAC's stream decoder, one decoded block per refill. Every
// bit depth is delivered as 16-bit samples (the upper 16 bits of each sample,
// 8-bit samples scaled up), and the header declares 16 bits.
class FlacWaveStream : public DecodedWaveStream {
public:
    FlacWaveStream();
    ~FlacWaveStream() override;

    // The decoder's callbacks (C linkage needs them reachable from outside).
    int writeBlock(const FLAC__Frame* frame, const std::int32_t* const buffer[]);
    void takeMetadata(const FLAC__StreamMetadata* metadata);
    void reportError(int status);

protected:
    bool openDecoder(const std::string& path) override;
    void closeDecoder() override;
    bool decoderOpen() const override { return m_decoder != nullptr; }
    bool refill() override;
    void rewindDecoder() override;
    void seekDecoder(std::uint32_t frame) override;

private:
    FLAC__StreamDecoder* m_decoder = nullptr;
    bool m_haveStreamInfo = false;
    std::uint32_t m_bits = 16;
};
