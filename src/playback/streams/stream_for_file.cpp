/*
 * Picks a decoder class from a path's extension alone; the file is neither opened nor inspected.
 * The extension is first reduced to a short kind name, and the factory then maps that name to a
 * class, so a new format needs an entry in both functions.
 */
#include "playback/streams/stream_for_file.h"

#include <algorithm>
#include <cctype>

#include "playback/streams/ape_wave_stream.h"
#include "playback/streams/flac_wave_stream.h"
#include "playback/streams/mp3_wave_stream.h"
#include "playback/streams/tta_wave_stream.h"
#include "playback/streams/vorbis_wave_stream.h"

std::string streamKindForFile(const std::string& path) {
    const auto dot = path.rfind('.');
    const auto slash = path.rfind('/');
    // A dot before the last slash belongs to a directory: "a.b/song" has no extension.
    if (dot == std::string::npos || dot == 0 || (slash != std::string::npos && dot < slash)) {
        return "";
    }
    std::string extension = path.substr(dot + 1);
    // The unsigned char parameter matters because std::tolower is undefined for negative values
    // other than EOF.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "mp3" || extension == "ape" || extension == "tta") {
        return extension;
    }
    if (extension == "fla" || extension == "flac") {
        return "flac";
    }
    return extension == "ogg" ? "vorbis" : "";
}

// The stream is only constructed here; the caller still has to open it.
std::unique_ptr<DecodedWaveStream> makeStreamForFile(const std::string& path) {
    const std::string kind = streamKindForFile(path);
    if (kind == "mp3") {
        return std::make_unique<Mp3WaveStream>();
    }
    if (kind == "flac") {
        return std::make_unique<FlacWaveStream>();
    }
    if (kind == "vorbis") {
        return std::make_unique<VorbisWaveStream>();
    }
    if (kind == "ape") {
        return std::make_unique<ApeWaveStream>();
    }
    if (kind == "tta") {
        return std::make_unique<TtaWaveStream>();
    }
    return nullptr;
}
