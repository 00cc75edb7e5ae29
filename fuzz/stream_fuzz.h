#pragma once

// The shared body of the decoded-stream fuzz targets: the input becomes a
// file, which is opened, read whole as the reader element reads it, then
// positioned inside the header, at armed seeks and beyond the end.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/diag_log.h"
#include "playback/streams/decoded_wave_stream.h"

inline std::uint32_t fuzzRequest(DecodedWaveStream& stream, std::int64_t pos, std::uint32_t length) {
    static std::vector<std::uint8_t> buffer(1 << 16);
    std::uint32_t delivered = 0;
    stream.lock();
    if (stream.setPointer(pos) == 0) {
        stream.read(buffer.data(), length, false, &delivered);
    }
    stream.unlock();
    return delivered;
}

inline int fuzzStream(DecodedWaveStream& stream, const std::uint8_t* data, std::size_t size, const char* extension) {
    static const std::string path = [extension] {
        setLogFile("/dev/null");
        return (std::filesystem::temp_directory_path() / ("lumisto-fuzz-" + std::to_string(getpid()) + "." + extension))
            .string();
    }();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return 0;
    }
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    if (!stream.open(path)) {
        std::remove(path.c_str());
        return 0;
    }
    // Whole file, capped so a file that claims hours of audio stays quick.
    constexpr std::uint32_t kChunk = 7056;
    constexpr std::int64_t kCap = 1 << 20;
    std::int64_t pos = 0;
    while (pos < kCap) {
        const std::uint32_t got = fuzzRequest(stream, pos, kChunk);
        pos += got;
        if (got < kChunk) {
            break;
        }
    }
    // Positions picked by the input's last bytes.
    const std::int64_t total = stream.size();
    for (std::size_t i = 0; i < 4 && i < size; ++i) {
        const std::int64_t target = total * data[size - 1 - i] / 255;
        stream.armSeek();
        fuzzRequest(stream, target, 4096);
        fuzzRequest(stream, target + 4096, 4096);
    }
    fuzzRequest(stream, 20, 100);
    fuzzRequest(stream, total, 16);
    fuzzRequest(stream, total + 1, 16);
    stream.close();
    std::remove(path.c_str());
    return 0;
}
