// Monkey's Audio files from outside through the APE decoded wave stream.
#include "fuzz_target.h"
#include "playback/streams/ape_wave_stream.h"
#include "stream_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ApeWaveStream stream;
    return fuzzStream(stream, data, size, "ape");
}
