// decode_stream FILE [--out WAV] [--chunk BYTES]: reads a file's virtual WAV
// through its decoded wave stream (chosen by the extension: mp3, flac/fla,
// ogg, ape, tta) in sequential requests, as the pipeline's reader does, and
// prints what it read and the CPU time the open and the reads took (user +
// system, of this process), and the open's share of it. With --out the
// virtual file is written out.
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "playback/streams/stream_for_file.h"

namespace {

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    std::string path;
    std::string out;
    std::uint32_t chunk = 7056;  // 40 ms of 44.1 kHz stereo
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            out = argv[++i];
        } else if (std::strcmp(argv[i], "--chunk") == 0 && i + 1 < argc) {
            chunk = static_cast<std::uint32_t>(std::max(1L, std::strtol(argv[++i], nullptr, 10)));
        } else {
            path = argv[i];
        }
    }
    auto stream = path.empty() ? nullptr : makeStreamForFile(path);
    if (stream == nullptr) {
        std::fprintf(stderr, "usage: decode_stream FILE.{mp3,flac,ogg,ape,tta} [--out WAV] [--chunk BYTES]\n");
        return 2;
    }
    std::FILE* sink = out.empty() ? nullptr : std::fopen(out.c_str(), "wb");
    if (!out.empty() && sink == nullptr) {
        std::fprintf(stderr, "decode_stream: cannot write %s\n", out.c_str());
        return 2;
    }
    const double start = cpuSeconds();
    if (!stream->open(path)) {
        std::fprintf(stderr, "decode_stream: cannot open %s\n", path.c_str());
        return 1;
    }
    const double opened = cpuSeconds() - start;
    std::vector<std::uint8_t> buffer(chunk);
    std::int64_t position = 0;
    for (;;) {
        std::uint32_t delivered = 0;
        stream->lock();
        if (stream->setPointer(position) == 0) {
            stream->read(buffer.data(), chunk, false, &delivered);
        }
        stream->unlock();
        if (sink != nullptr) {
            std::fwrite(buffer.data(), 1, delivered, sink);
        }
        position += delivered;
        if (delivered < chunk) {
            break;
        }
    }
    const double cpu = cpuSeconds() - start;
    if (sink != nullptr) {
        std::fclose(sink);
    }
    const double seconds = stream->sampleRate() == 0
                               ? 0.0
                               : static_cast<double>(position - 44) / stream->blockAlign() / stream->sampleRate();
    std::printf("bytes %lld size %lld audio_seconds %.3f cpu_seconds %.4f open_cpu_seconds %.4f\n",
                static_cast<long long>(position), static_cast<long long>(stream->size()), seconds, cpu, opened);
    return position == stream->size() ? 0 : 1;
}
