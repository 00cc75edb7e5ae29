#pragma once

#include "playback/streams/decoded_wave_stream.h"

struct mpg123_handle_struct;

// MP3 through libmpg123: 16-bit output in the file's own rate and channel
// count, locked at open so the format never changes mid-stream; the exact
// length comes from a scan of the whole file.
class Mp3WaveStream : public DecodedWaveStream {
public:
    Mp3WaveStream();
    ~Mp3WaveStream() override;

protected:
    bool openDecoder(const std::string& path) override;
    void closeDecoder() override;
    bool decoderOpen() const override { return m_handle != nullptr; }
    bool refill() override;
    void rewindDecoder() override;
    void seekDecoder(std::uint32_t frame) override;

private:
    void reopen();
    mpg123_handle_struct* m_handle = nullptr;
    std::string m_path;
};
