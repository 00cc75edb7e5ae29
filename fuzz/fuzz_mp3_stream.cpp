// MP3 files from outside through the MP3 decoded wave stream.
#include "fuzz_target.h"
#include "playback/streams/mp3_wave_stream.h"
#include "stream_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Mp3WaveStream stream;
    return fuzzStream(stream, data, size, "mp3");
}
