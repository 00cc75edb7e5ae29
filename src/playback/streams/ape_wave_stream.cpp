#include "playback/streams/ape_wave_stream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "playback/streams/ffmpeg_support.h"
#include "io/regular_file.h"

namespace {

constexpr std::uint32_t kBufferSize = 32768;
constexpr std::uint32_t kRefillUnit = 16384;

std::uint32_t le32(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

// Where the compressed frames end by the descriptor of a 3.98 or later file
// (after any leading ID3v2 tag); -1 when the file has no such descriptor.
std::int64_t promisedFrameDataEnd(const std::string& path) {
    std::FILE* file = openRegularFile(path);
    if (file == nullptr) {
        return -1;
    }
    std::uint8_t bytes[32];
    std::int64_t start = 0;
    if (std::fread(bytes, 1, 10, file) == 10 && std::memcmp(bytes, "ID3", 3) == 0) {
        start = 10 + ((bytes[6] & 0x7F) << 21 | (bytes[7] & 0x7F) << 14 | (bytes[8] & 0x7F) << 7 | (bytes[9] & 0x7F)) +
                ((bytes[5] & 0x10) != 0 ? 10 : 0);
    }
    const bool read = fseeko(file, start, SEEK_SET) == 0 && std::fread(bytes, 1, sizeof bytes, file) == sizeof bytes;
    std::fclose(file);
    if (!read || std::memcmp(bytes, "MAC ", 4) != 0 || (bytes[4] | bytes[5] << 8) < 3980) {
        return -1;
    }
    // descriptor, header, seek table and WAV header bytes, then the frames
    const std::int64_t frames =
        start + std::int64_t{le32(bytes + 8)} + le32(bytes + 12) + le32(bytes + 16) + le32(bytes + 20);
    return frames + (std::int64_t{le32(bytes + 28)} << 32 | le32(bytes + 24));
}

// The number of sample frames whose compressed data the file really holds:
// the header's count, cut at the first frame that lies (partly) beyond the
// end of the file or has no bytes at all. The decoder would turn such frames
// into silence or noise without an error.
std::int64_t framesPresent(AVFormatContext* format, AVStream* stream, std::int64_t totalFrames,
                           std::int64_t promisedEnd) {
    const std::int64_t fileSize = ffmpeg().avio_size(format->pb);
    const int count = ffmpeg().avformat_index_get_entries_count(stream);
    if (fileSize <= 0 || count <= 0) {
        return totalFrames;
    }
    for (int i = 0; i < count; ++i) {
        const AVIndexEntry* entry = ffmpeg().avformat_index_get_entry(stream, i);
        const AVIndexEntry* next = i + 1 < count ? ffmpeg().avformat_index_get_entry(stream, i + 1) : nullptr;
        const std::int64_t end = next != nullptr ? next->pos : std::max(promisedEnd, entry->pos + 1);
        if (entry->pos >= fileSize || end > fileSize || end <= entry->pos) {
            return std::clamp<std::int64_t>(entry->timestamp, 0, totalFrames);
        }
    }
    return totalFrames;
}

}  // namespace

struct ApeWaveStream::Decoder {
    std::unique_ptr<AVFormatContext, AvFormatClose> format;
    std::unique_ptr<AVCodecContext, AvCodecContextFree> codec;
    std::unique_ptr<AVPacket, AvPacketFree> packet{ffmpeg().av_packet_alloc()};
    std::unique_ptr<AVFrame, AvFrameFree> frame{ffmpeg().av_frame_alloc()};
    int streamIndex = 0;
    int channels = 0;
    int sampleBytes = 2;
    int frameUsed = 0;             // sample frames of `frame` already delivered or dropped
    std::int64_t skip = 0;         // sample frames still to drop after a seek
    std::int64_t seekTarget = -1;  // the seek's target until its first packet shows where it landed
    bool endOfInput = false;
    bool failed = false;
};

ApeWaveStream::ApeWaveStream() : DecodedWaveStream(kBufferSize) {}

ApeWaveStream::~ApeWaveStream() {
    close();
}

bool ApeWaveStream::openDecoder(const std::string& path) {
    if (!loadFfmpeg(true)) {
        return false;
    }
    routeFfmpegLog();
    auto decoder = std::make_unique<Decoder>();
    if (decoder->packet == nullptr || decoder->frame == nullptr) {
        return false;
    }
    AVFormatContext* format = nullptr;
    // Only the APE demuxer: a file of another format is not an APE file.
    if (ffmpeg().avformat_open_input(&format, path.c_str(), ffmpeg().av_find_input_format("ape"), nullptr) < 0) {
        return false;
    }
    decoder->format.reset(format);
    if (format->nb_streams < 1 || format->streams[0]->codecpar->codec_id != AV_CODEC_ID_APE) {
        return false;
    }
    AVStream* stream = format->streams[0];
    const AVCodecParameters* parameters = stream->codecpar;
    const AVCodec* codec = ffmpeg().avcodec_find_decoder(AV_CODEC_ID_APE);
    const int bits = parameters->bits_per_coded_sample;
    const int channels = parameters->ch_layout.nb_channels;
    if (codec == nullptr || (bits != 8 && bits != 16 && bits != 24) || channels <= 0 || parameters->sample_rate <= 0 ||
        stream->duration < 0) {
        return false;
    }
    decoder->codec.reset(ffmpeg().avcodec_alloc_context3(codec));
    if (decoder->codec == nullptr || ffmpeg().avcodec_parameters_to_context(decoder->codec.get(), parameters) < 0) {
        return false;
    }
    // A frame whose checksum fails is an error that ends the data.
    decoder->codec->err_recognition |= AV_EF_CRCCHECK;
    if (ffmpeg().avcodec_open2(decoder->codec.get(), codec, nullptr) < 0) {
        return false;
    }
    decoder->channels = channels;
    decoder->sampleBytes = bits / 8;
    WaveFormat wave;
    wave.channels = static_cast<std::uint32_t>(channels);
    wave.sampleRate = static_cast<std::uint32_t>(parameters->sample_rate);
    wave.bitsPerSample = static_cast<std::uint32_t>(bits);
    wave.blockAlign = static_cast<std::uint32_t>(decoder->sampleBytes * channels);
    wave.totalFrames =
        static_cast<std::uint64_t>(framesPresent(format, stream, stream->duration, promisedFrameDataEnd(path)));
    setFormat(wave);
    m_decoder = std::move(decoder);
    return true;
}

void ApeWaveStream::closeDecoder() {
    m_decoder.reset();
}

// Makes `frame` hold undelivered samples; false at the end of the data or on
// the first error.
bool ApeWaveStream::nextFrame() {
    Decoder& d = *m_decoder;
    while (d.frameUsed >= d.frame->nb_samples) {
        if (d.failed) {
            return false;
        }
        const int received = ffmpeg().avcodec_receive_frame(d.codec.get(), d.frame.get());
        if (received == 0) {
            d.frameUsed = 0;
            const std::int64_t drop = std::min<std::int64_t>(d.skip, d.frame->nb_samples);
            d.frameUsed = static_cast<int>(drop);
            d.skip -= drop;
            continue;
        }
        ffmpeg().av_frame_unref(d.frame.get());
        d.frameUsed = 0;
        if (received != AVERROR(EAGAIN) || d.endOfInput) {
            d.failed = true;
            return false;
        }
        const int status = ffmpeg().av_read_frame(d.format.get(), d.packet.get());
        if (status < 0) {
            d.endOfInput = true;
            ffmpeg().avcodec_send_packet(d.codec.get(), nullptr);
            continue;
        }
        if (d.packet->stream_index == d.streamIndex) {
            if (d.seekTarget >= 0) {
                // Where the seek landed: drop the samples between there and the target.
                d.skip = std::max<std::int64_t>(0, d.seekTarget - std::max<std::int64_t>(0, d.packet->pts));
                d.seekTarget = -1;
            }
            if (ffmpeg().avcodec_send_packet(d.codec.get(), d.packet.get()) < 0) {
                d.failed = true;
            }
        }
        ffmpeg().av_packet_unref(d.packet.get());
    }
    return true;
}

bool ApeWaveStream::refill() {
    if (usedRegion() + kRefillUnit > bufferCapacity()) {
        return true;
    }
    Decoder& d = *m_decoder;
    const std::uint32_t blockAlign = alignment();
    std::uint32_t wanted = kRefillUnit / blockAlign;
    while (wanted > 0 && nextFrame()) {
        const int n = std::min<int>(static_cast<int>(wanted), d.frame->nb_samples - d.frameUsed);
        if (!copySamples(d.frame.get(), d.channels, d.frameUsed, n, d.sampleBytes, freeRegion())) {
            d.failed = true;
            break;
        }
        d.frameUsed += n;
        commit(static_cast<std::uint32_t>(n) * blockAlign);
        wanted -= static_cast<std::uint32_t>(n);
    }
    return bufferLength() != 0;
}

void ApeWaveStream::rewindDecoder() {
    seekDecoder(0);
}

void ApeWaveStream::seekDecoder(std::uint32_t frame) {
    Decoder& d = *m_decoder;
    if (ffmpeg().av_seek_frame(d.format.get(), d.streamIndex, frame, AVSEEK_FLAG_BACKWARD) < 0) {
        return;
    }
    ffmpeg().avcodec_flush_buffers(d.codec.get());
    ffmpeg().av_frame_unref(d.frame.get());
    d.frameUsed = 0;
    d.skip = 0;
    d.seekTarget = frame;
    d.endOfInput = false;
    d.failed = false;
}
