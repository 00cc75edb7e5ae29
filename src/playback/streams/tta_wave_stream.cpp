/*
 * Parses the TTA container itself and leaves only the decoding of each compressed frame to FFmpeg.
 * Opening checks the header, turns the seek table into file offsets and sizes, and hands the
 * header to the codec as extradata. Refills then walk those tables through m_nextFrame, reading,
 * decoding and committing one frame at a time, while a seek just moves that index and flushes the
 * codec. FFmpeg must be loaded before a Decoder is constructed.
 */
#include "playback/streams/tta_wave_stream.h"

#include <cstdio>
#include <cstring>

#include "playback/streams/ffmpeg_support.h"
#include "io/regular_file.h"

namespace {

constexpr std::uint32_t kBufferSize = 262144;
// Signature 4, format 2, channels 2, bits 2, rate 4, sample count 4 and checksum 4 bytes make 22.
constexpr std::uint32_t kTtaHeaderSize = 22;

std::uint32_t le32(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

std::uint16_t le16(const std::uint8_t* at) {
    return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}

// av_crc applies neither the initial nor the final inversion of the usual CRC-32, so both are done
// here.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    return ffmpeg().av_crc(ffmpeg().av_crc_get_table(AV_CRC_32_IEEE_LE), 0xFFFFFFFFu, data, size) ^ 0xFFFFFFFFu;
}

struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Seeks to an absolute offset each time, so callers need not care where the file position was
// left. A short read counts as failure.
bool readAt(std::FILE* file, std::uint64_t offset, void* to, std::size_t bytes) {
    return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0 && std::fread(to, 1, bytes, file) == bytes;
}

// Where the TTA header starts: after an ID3v2 tag (and its footer) if one leads.
std::uint64_t headerOffset(std::FILE* file) {
    std::uint8_t id3[10];
    if (!readAt(file, 0, id3, sizeof id3) || std::memcmp(id3, "ID3", 3) != 0) {
        return 0;
    }
    // The tag size holds 7 bits per byte: 00 00 02 01 means 2 * 128 + 1 = 257. With the 10-byte
    // tag header the result is 267, or 277 when flag 0x10 announces a footer.
    const std::uint64_t size = static_cast<std::uint64_t>(id3[6] & 0x7F) << 21 | (id3[7] & 0x7F) << 14 |
                               (id3[8] & 0x7F) << 7 | (id3[9] & 0x7F);
    return 10 + size + ((id3[5] & 0x10) != 0 ? 10 : 0);
}

}  // namespace

// The packet and frame are allocated by the member initialisers, so constructing this already
// calls FFmpeg; openDecoder checks both for null.
struct TtaWaveStream::Decoder {
    std::unique_ptr<std::FILE, FileClose> file;
    std::unique_ptr<AVCodecContext, AvCodecContextFree> codec;
    std::unique_ptr<AVPacket, AvPacketFree> packet{ffmpeg().av_packet_alloc()};
    std::unique_ptr<AVFrame, AvFrameFree> frame{ffmpeg().av_frame_alloc()};
    std::uint64_t fileSize = 0;
    int channels = 0;
};

TtaWaveStream::TtaWaveStream() : DecodedWaveStream(kBufferSize) {}

TtaWaveStream::~TtaWaveStream() {
    close();
}

// Works on a local Decoder and stores it in m_decoder only as the last step, so any early return
// frees the file and codec and decoderOpen() stays false.
bool TtaWaveStream::openDecoder(const std::string& path) {
    if (!loadFfmpeg(false)) {
        return false;
    }
    routeFfmpegLog();
    auto decoder = std::make_unique<Decoder>();
    decoder->file.reset(openRegularFile(path));
    if (decoder->file == nullptr || decoder->packet == nullptr || decoder->frame == nullptr) {
        return false;
    }
    std::FILE* file = decoder->file.get();
    if (fseeko(file, 0, SEEK_END) != 0) {
        return false;
    }
    const auto fileSize = static_cast<std::uint64_t>(ftello(file));
    const std::uint64_t start = headerOffset(file);
    std::uint8_t header[kTtaHeaderSize];
    // The checksum in the last 4 bytes covers the 18 bytes before it.
    if (!readAt(file, start, header, sizeof header) || std::memcmp(header, "TTA1", 4) != 0 ||
        crc32(header, 18) != le32(header + 18)) {
        return false;
    }
    const std::uint16_t format = le16(header + 4);
    const std::uint16_t channels = le16(header + 6);
    const std::uint16_t bits = le16(header + 8);
    const std::uint32_t rate = le32(header + 10);
    const std::uint32_t samples = le32(header + 14);
    // Plain PCM of 16 bits only; the decoder takes at most 16 channels.
    if (format != 1 || bits != 16 || channels == 0 || channels > 16 || rate == 0 || rate > 0x7FFFFF) {
        return false;
    }
    // A frame lasts 256/245 of a second: at 44100 Hz that is 46080 samples. The 64-bit constant
    // keeps the product from overflowing.
    const std::uint32_t frameLength = static_cast<std::uint32_t>(256ull * rate / 245);
    if (frameLength == 0) {
        return false;
    }
    // A remainder adds a shorter last frame: 100000 samples at 46080 per frame give 3 frames.
    const std::uint64_t frames = samples / frameLength + (samples % frameLength != 0 ? 1 : 0);
    const std::uint64_t tableStart = start + kTtaHeaderSize;
    // The table has 4 bytes per frame and is followed by 4 more. Three frames with the header at 0
    // put the first frame at 22 + 12 + 4 = 38. Comparing this with the file size before allocating
    // bounds the table by what the file can hold.
    const std::uint64_t firstFrame = tableStart + 4 * frames + 4;
    if (firstFrame > fileSize) {
        return false;
    }
    std::vector<std::uint8_t> table(4 * frames);
    if (!table.empty() && !readAt(file, tableStart, table.data(), table.size())) {
        return false;
    }
    m_frameOffset.resize(frames);
    m_frameSize.resize(frames);
    // The table stores sizes only, so positions are running sums: from 38, a first frame of 1000
    // bytes puts the second at 1038.
    std::uint64_t offset = firstFrame;
    for (std::uint64_t i = 0; i < frames; ++i) {
        m_frameOffset[i] = offset;
        m_frameSize[i] = le32(&table[4 * i]);
        offset += m_frameSize[i];
    }

    const AVCodec* codec = ffmpeg().avcodec_find_decoder(AV_CODEC_ID_TTA);
    if (codec == nullptr) {
        return false;
    }
    decoder->codec.reset(ffmpeg().avcodec_alloc_context3(codec));
    AVCodecContext* context = decoder->codec.get();
    if (context == nullptr) {
        return false;
    }
    // The codec context frees extradata with FFmpeg's allocator, so it must come from there too.
    // The zeroed padding is required because FFmpeg's readers may run past the end of the data.
    context->extradata = static_cast<std::uint8_t*>(ffmpeg().av_mallocz(kTtaHeaderSize + AV_INPUT_BUFFER_PADDING_SIZE));
    if (context->extradata == nullptr) {
        return false;
    }
    std::memcpy(context->extradata, header, kTtaHeaderSize);
    context->extradata_size = kTtaHeaderSize;
    ffmpeg().av_channel_layout_default(&context->ch_layout, channels);
    context->sample_rate = static_cast<int>(rate);
    context->bits_per_coded_sample = bits;
    // A frame whose checksum fails is an error that ends the data.
    context->err_recognition |= AV_EF_CRCCHECK;
    if (ffmpeg().avcodec_open2(context, codec, nullptr) < 0) {
        return false;
    }
    decoder->channels = channels;
    decoder->fileSize = fileSize;
    // One whole decoded frame must fit in the buffer.
    growBuffer(frameLength * channels * 2);

    WaveFormat wave;
    wave.channels = channels;
    wave.sampleRate = rate;
    wave.bitsPerSample = 16;
    wave.blockAlign = channels * 2u;
    wave.bytesPerSecond = rate * channels * 2;
    wave.totalFrames = samples;
    setFormat(wave);
    m_frameLength = frameLength;
    m_nextFrame = 0;
    m_decoder = std::move(decoder);
    return true;
}

void TtaWaveStream::closeDecoder() {
    m_decoder.reset();
    m_frameOffset.clear();
    m_frameSize.clear();
    m_nextFrame = 0;
}

bool TtaWaveStream::refill() {
    Decoder& d = *m_decoder;
    if (m_nextFrame >= m_frameOffset.size()) {
        return false;
    }
    // The index advances before the checks, so a frame that fails is not tried again by the next
    // call.
    const std::uint32_t index = m_nextFrame++;
    // A frame that the file does not hold in full ends the data.
    if (m_frameOffset[index] + m_frameSize[index] > d.fileSize) {
        return false;
    }
    AVPacket* packet = d.packet.get();
    ffmpeg().av_packet_unref(packet);
    // The packet length is an int, so the clamp keeps a huge table entry from turning negative.
    if (ffmpeg().av_new_packet(packet, static_cast<int>(std::min<std::uint32_t>(m_frameSize[index], 0x7FFFFFFF))) < 0 ||
        !readAt(d.file.get(), m_frameOffset[index], packet->data, m_frameSize[index])) {
        return false;
    }
    const bool decoded = ffmpeg().avcodec_send_packet(d.codec.get(), packet) == 0 &&
                         ffmpeg().avcodec_receive_frame(d.codec.get(), d.frame.get()) == 0;
    ffmpeg().av_packet_unref(packet);
    if (!decoded) {
        return false;
    }
    // Counts whole sample frames, so a commit never splits the channels of one sample.
    const int fit = static_cast<int>(freeSpace() / (2u * d.channels));
    const int frames = std::min(d.frame->nb_samples, fit);
    if (frames > 0 && copySamples(d.frame.get(), d.channels, 0, frames, 2, freeRegion())) {
        commit(static_cast<std::uint32_t>(frames) * 2u * d.channels);
    }
    ffmpeg().av_frame_unref(d.frame.get());
    return bufferLength() != 0;
}

void TtaWaveStream::rewindDecoder() {
    seekDecoder(0);
}

// Dividing rounds down to a frame start: sample 100000 at 46080 per frame selects frame 2, which
// begins at sample 92160. A target past the last frame leaves the position unchanged. The stream
// must have been opened, since m_frameLength is 0 before that.
void TtaWaveStream::seekDecoder(std::uint32_t frame) {
    const std::uint32_t frameIndex = frame / m_frameLength;
    if (frameIndex < m_frameOffset.size()) {
        m_nextFrame = frameIndex;
        // Drops whatever the codec still holds from the old position.
        ffmpeg().avcodec_flush_buffers(m_decoder->codec.get());
    }
}
