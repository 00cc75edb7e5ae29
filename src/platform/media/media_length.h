#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The total length of a media file as the media pipeline reports it after
// prerolling the file into sinks that discard everything, in 100-ns units.
// Nothing when the file cannot be opened or decoded, or has no known length.
// Blocks the calling thread for at most about ten seconds.
std::optional<std::int64_t> probeMediaLength(const std::string& path);
