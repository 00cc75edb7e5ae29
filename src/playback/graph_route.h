#pragma once

#include <string_view>

// How a file is turned into a pipeline, chosen by its extension alone.
enum class GraphRoute {
    Mpeg,  // file source + MPEG-1 program stream demuxer
    Avi,   // file source + AVI demuxer
    Asf,   // Windows Media (ASF, WMA, WMV)
    Mp3,   // own decoders, read as virtual WAV files
    Ape,
    Flac,
    Vorbis,
    Tta,
    Generic,  // file source, and whatever plays it
};

// The extension tests, first match wins: "M1V", "MPG", "MPEG"; "AVI"; "ASF",
// "WMA", "WMV"; "MP3"; "APE"; "FLA", "FLAC"; "OGG"; "TTA"; anything else is
// Generic. An extension counts only when the path is longer than it and a dot
// precedes it; ASCII letters compare without case.
GraphRoute routeForPath(std::string_view path);

// True for the five formats Lumisto decodes itself.
bool isOwnDecoderRoute(GraphRoute route);
