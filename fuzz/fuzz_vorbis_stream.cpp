// Ogg Vorbis files from outside through the Vorbis decoded wave stream.
#include "fuzz_target.h"
#include "playback/streams/vorbis_wave_stream.h"
#include "stream_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static VorbisWaveStream stream;
    return fuzzStream(stream, data, size, "ogg");
}
