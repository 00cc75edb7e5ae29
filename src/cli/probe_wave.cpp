#include "cli/probe.h"
#include "core/i18n.h"
#include "playback/streams/stream_for_file.h"

// {"stream", "channels", "sample_rate", "bits_per_sample", "block_align",
// "bytes_per_second", "total_frames", "size", "data_bytes", "seconds"}: the
// virtual WAV file the decoded wave stream for the file's extension makes of
// it, and how many data bytes a sequential read of the whole file delivers.
ProbeResult probeWave(const ProbeRequest& request) {
    ProbeResult result;
    auto stream = makeStreamForFile(request.file);
    if (stream == nullptr) {
        result.error = trArgs("\"%1\" is not an mp3, flac, ogg, ape or tta file", {request.file});
        return result;
    }
    // A stream opens on anything that begins like its format (a FLAC file cut
    // before its stream information has no frames); without frames there is
    // no audio, and saying "0 frames" would report a failure as a success.
    if (!stream->open(request.file) || stream->totalFrames() == 0 || stream->sampleRate() == 0) {
        result.error = trArgs("cannot decode \"%1\": no audio stream", {request.file});
        return result;
    }
    std::vector<std::uint8_t> chunk(1 << 16);
    std::int64_t position = 0;
    for (;;) {
        std::uint32_t delivered = 0;
        stream->lock();
        if (stream->setPointer(position) == 0) {
            stream->read(chunk.data(), static_cast<std::uint32_t>(chunk.size()), false, &delivered);
        }
        stream->unlock();
        position += delivered;
        if (delivered < chunk.size()) {
            break;
        }
    }
    const auto& header = stream->header();
    const std::uint32_t byteRate =
        header[28] | header[29] << 8 | header[30] << 16 | static_cast<std::uint32_t>(header[31]) << 24;
    const std::int64_t data = std::max<std::int64_t>(0, position - DecodedWaveStream::kHeaderSize);
    result.json = {
        {"stream", streamKindForFile(request.file)},
        {"channels", stream->channels()},
        {"sample_rate", stream->sampleRate()},
        {"bits_per_sample", stream->bitsPerSample()},
        {"block_align", stream->blockAlign()},
        {"bytes_per_second", byteRate},
        {"total_frames", stream->totalFrames()},
        {"size", stream->size()},
        {"data_bytes", data},
        {"seconds",
         stream->sampleRate() == 0 ? 0.0 : static_cast<double>(stream->totalFrames()) / stream->sampleRate()}};
    return result;
}
