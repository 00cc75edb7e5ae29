#pragma once

#include <memory>
#include <string>

#include "playback/streams/decoded_wave_stream.h"

// A new stream of the class that decodes a file of this name, by its
// extension (mp3, ape, fla or flac, ogg, tta, in any case); nullptr for any
// other name. For tools and probes: the playback graph owns its own five.
std::unique_ptr<DecodedWaveStream> makeStreamForFile(const std::string& path);
// The format's short name ("mp3", "flac", "vorbis", "ape", "tta"), or "".
std::string streamKindForFile(const std::string& path);
