// True Audio files from outside through the TTA decoded wave stream.
#include "fuzz_target.h"
#include "playback/streams/tta_wave_stream.h"
#include "stream_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static TtaWaveStream stream;
    return fuzzStream(stream, data, size, "tta");
}
