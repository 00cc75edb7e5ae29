#pragma once

#include <string_view>

// The media type codes of a media item, chosen from the extension of its path
// (the first matching row wins; ASCII letters compared without regard to case,
// and the name must be longer than the extension). Only what the tag readers
// dispatch on.
enum TagMediaType : int {
    kMediaTypeOther = 0,
    kMediaTypeMp3 = 1,    // MP3
    kMediaTypeMpeg = 2,   // MPG, MPEG
    kMediaTypeOgg = 3,    // OGG
    kMediaTypeWav = 4,    // WAV
    kMediaTypeAsf = 5,    // ASF
    kMediaTypeAvi = 6,    // AVI
    kMediaTypeWma = 7,    // WMA
    kMediaTypeWmv = 8,    // WMV
    kMediaTypeFlash = 9,  // SWF, FLV
};

int tagMediaTypeOf(std::string_view path);
