#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "playback/streams/decoded_wave_stream.h"

enum class StreamFormat { Mp3, Flac, Vorbis, Ape, Tta };

std::unique_ptr<DecodedWaveStream> makeStream(StreamFormat format);
const char* formatName(StreamFormat format);

// A committed fixture of tests/fixtures/streams/.
std::string fixture(const std::string& name);

// Standard output of a shell command ("" when it fails; `ok` tells).
std::string runCommand(const std::string& command, bool* ok = nullptr);
// The reference decoder's raw PCM for a file: mpg123 for MP3, oggdec for
// Vorbis, ffmpeg for the rest (`rawFormat` s16le or s24le).
std::string referenceDecode(StreamFormat format, const std::string& path, const char* rawFormat = "s16le");

// One request as the reader element makes it: lock, setPointer and, when
// that succeeds, read; fewer bytes than asked for mean the end.
std::string request(DecodedWaveStream& stream, std::int64_t pos, std::uint32_t length, int* pointerResult = nullptr);
// The whole virtual file, read in sequential requests of `chunk` bytes.
std::string readAll(DecodedWaveStream& stream, std::uint32_t chunk = 8820);
