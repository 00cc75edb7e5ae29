/*
 * Creates wave streams for the tests and fetches the bytes they are compared with. The expected
 * PCM comes from command-line decoders run through a shell, so mpg123, oggdec and ffmpeg must be
 * installed for their formats. The actual bytes come from the stream by position, one locked
 * request at a time, and reading a whole file is a chain of such requests.
 */
#include "stream_test_support.h"

#include <cstdio>

#include "playback/streams/ape_wave_stream.h"
#include "playback/streams/flac_wave_stream.h"
#include "playback/streams/mp3_wave_stream.h"
#include "playback/streams/tta_wave_stream.h"
#include "playback/streams/vorbis_wave_stream.h"
#include "support/test_support.h"

std::unique_ptr<DecodedWaveStream> makeStream(StreamFormat format) {
    switch (format) {
    case StreamFormat::Mp3:
        return std::make_unique<Mp3WaveStream>();
    case StreamFormat::Flac:
        return std::make_unique<FlacWaveStream>();
    case StreamFormat::Vorbis:
        return std::make_unique<VorbisWaveStream>();
    case StreamFormat::Ape:
        return std::make_unique<ApeWaveStream>();
    case StreamFormat::Tta:
        return std::make_unique<TtaWaveStream>();
    }
    // Reached only by a value outside the enum; leaving out a default case lets the compiler warn
    // when a new format is not handled.
    return nullptr;
}

const char* formatName(StreamFormat format) {
    switch (format) {
    case StreamFormat::Mp3:
        return "mp3";
    case StreamFormat::Flac:
        return "flac";
    case StreamFormat::Vorbis:
        return "vorbis";
    case StreamFormat::Ape:
        return "ape";
    case StreamFormat::Tta:
        return "tta";
    }
    return "?";
}

std::string fixture(const std::string& name) { return sourcePath("tests/fixtures/streams/" + name); }

// Output is appended by count, so zero bytes in PCM survive. Whatever was read before a nonzero
// exit is still returned, so only `ok` tells a partial result from a complete one.
std::string runCommand(const std::string& command, bool* ok) {
    std::string out;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        if (ok != nullptr) {
            *ok = false;
        }
        return out;
    }
    char chunk[65536];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) {
        out.append(chunk, n);
    }
    const int status = pclose(pipe);
    if (ok != nullptr) {
        *ok = status == 0;
    }
    return out;
}

std::string referenceDecode(StreamFormat format, const std::string& path, const char* rawFormat) {
    const std::string quoted = "'" + path + "'";
    switch (format) {
    case StreamFormat::Mp3:
        return runCommand("mpg123 -q -s " + quoted);
    case StreamFormat::Vorbis:
        return runCommand("oggdec -Q -R -o - " + quoted);
    default:
        // The -nostdin option keeps ffmpeg from taking the test run's input, and the final dash
        // sends the samples to standard output.
        return runCommand("ffmpeg -nostdin -v error -i " + quoted + " -f " + rawFormat + " -");
    }
}

std::string request(DecodedWaveStream& stream, std::int64_t pos, std::uint32_t length, int* pointerResult) {
    std::string out(length, '\0');
    std::uint32_t delivered = 0;
    // The lock spans both calls, so the position set here is the one the read uses. A refused
    // position skips the read, leaving delivered at 0 and the result empty.
    stream.lock();
    const int result = stream.setPointer(pos);
    if (result == 0) {
        stream.read(reinterpret_cast<std::uint8_t*>(out.data()), length, false, &delivered);
    }
    stream.unlock();
    if (pointerResult != nullptr) {
        *pointerResult = result;
    }
    out.resize(delivered);
    return out;
}

// The bytes gathered so far are also the next position. A short part ends the loop, so a
// 17640-byte file read by 8820 takes a third, empty request. The chunk must not be 0, as no part
// could then be shorter.
std::string readAll(DecodedWaveStream& stream, std::uint32_t chunk) {
    std::string all;
    for (;;) {
        const std::string part = request(stream, static_cast<std::int64_t>(all.size()), chunk);
        all += part;
        if (part.size() < chunk) {
            return all;
        }
    }
}
