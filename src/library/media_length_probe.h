#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Tells the total length of a media file, for the last track of a CUE sheet
// (whose end the sheet does not give). Called on the user-interface thread.
class MediaLengthProbe {
public:
    virtual ~MediaLengthProbe() = default;
    // The length in 100-ns units, or nothing when the file cannot be opened
    // or its length is unknown.
    virtual std::optional<std::int64_t> lengthOf(const std::string& path) = 0;
};

// The probe the CUE code uses: the media pipeline's, unless a test installed
// another. Passing nullptr restores the media pipeline's probe.
MediaLengthProbe& mediaLengthProbe();
void setMediaLengthProbe(MediaLengthProbe* probe);
