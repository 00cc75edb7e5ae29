// FLAC files from outside through the FLAC decoded wave stream.
#include "fuzz_target.h"
#include "playback/streams/flac_wave_stream.h"
#include "stream_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FlacWaveStream stream;
    return fuzzStream(stream, data, size, "flac");
}
