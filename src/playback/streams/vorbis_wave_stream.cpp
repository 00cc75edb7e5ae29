/*
 * Decodes Ogg Vorbis through vorbisfile, which does the container parsing, seeking and conversion
 * to 16-bit PCM. Opening reads the format and total length, and refills then decode straight into
 * the base class's buffer. The OggVorbis_File lives on the heap and keeps its address from opening
 * to ov_clear.
 */
#include "playback/streams/vorbis_wave_stream.h"

#include <cstdio>

#include <vorbis/vorbisfile.h>

#include "io/regular_file.h"

namespace {

constexpr std::uint32_t kBufferSize = 4096;

}  // namespace

struct VorbisWaveStream::Decoder {
    OggVorbis_File file{};
};

VorbisWaveStream::VorbisWaveStream() : DecodedWaveStream(kBufferSize) {}

VorbisWaveStream::~VorbisWaveStream() {
    close();
}

bool VorbisWaveStream::openDecoder(const std::string& path) {
    std::FILE* file = openRegularFile(path);
    if (file == nullptr) {
        return false;
    }
    auto decoder = std::make_unique<Decoder>();
    // On success vorbisfile owns the open file and closes it in ov_clear.
    if (ov_open_callbacks(file, &decoder->file, nullptr, 0, OV_CALLBACKS_DEFAULT) != 0) {
        std::fclose(file);
        return false;
    }
    const vorbis_info* info = ov_info(&decoder->file, -1);
    const ogg_int64_t total = ov_pcm_total(&decoder->file, -1);
    if (info == nullptr || info->channels <= 0 || info->rate <= 0 || total < 0) {
        ov_clear(&decoder->file);
        return false;
    }
    WaveFormat format;
    format.channels = static_cast<std::uint32_t>(info->channels);
    format.sampleRate = static_cast<std::uint32_t>(info->rate);
    format.bitsPerSample = 16;
    format.blockAlign = 2 * format.channels;
    format.totalFrames = static_cast<std::uint64_t>(total);
    setFormat(format);
    m_file = std::move(decoder);
    return true;
}

void VorbisWaveStream::closeDecoder() {
    if (m_file != nullptr) {
        // Decoder has no destructor that releases vorbisfile's state, so ov_clear must run before
        // the memory goes.
        ov_clear(&m_file->file);
        m_file.reset();
    }
}

bool VorbisWaveStream::refill() {
    // Decodes only once the buffer's used region is empty.
    if (usedRegion() > 0) {
        return true;
    }
    int section = 0;
    // The constants 0, 2, 1 ask for little-endian, 2-byte, signed samples. A call may deliver less
    // than the space offered.
    const long result =
        ov_read(&m_file->file, reinterpret_cast<char*>(freeRegion()), static_cast<int>(freeSpace()), 0, 2, 1, &section);
    if (result > 0) {
        commit(static_cast<std::uint32_t>(result));
        return true;
    }
    // A hole is a gap in the data that decoding can continue past, so it returns true with nothing
    // committed. Zero (the end) and other errors return false.
    return result == OV_HOLE;
}

void VorbisWaveStream::rewindDecoder() {
    ov_pcm_seek(&m_file->file, 0);
}

// The target counts samples per channel, not bytes.
void VorbisWaveStream::seekDecoder(std::uint32_t frame) {
    ov_pcm_seek(&m_file->file, frame);
}
