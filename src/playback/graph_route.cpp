/*
 * Chooses a pipeline route from the end of the path, without opening the file. routeForPath tries
 * its extension lists in order through hasAny and hasExtension, and no state is kept.
 */
#include "playback/graph_route.h"

#include <initializer_list>

namespace {

// Changes only A to Z, whatever the locale; other bytes, such as those of UTF-8 names, pass
// unchanged.
char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only the path is lowered, so `extension` must be given in lower case and without its dot. The
// length test keeps the dot's index from wrapping below 0: "mp3" fails it, while ".mp3" passes
// with the dot at index 0.
bool hasExtension(std::string_view path, std::string_view extension) {
    if (path.size() <= extension.size() || path[path.size() - extension.size() - 1] != '.') {
        return false;
    }
    const std::string_view tail = path.substr(path.size() - extension.size());
    for (std::size_t i = 0; i < extension.size(); ++i) {
        if (lowerAscii(tail[i]) != extension[i]) {
            return false;
        }
    }
    return true;
}

bool hasAny(std::string_view path, std::initializer_list<std::string_view> extensions) {
    for (std::string_view e : extensions) {
        if (hasExtension(path, e)) {
            return true;
        }
    }
    return false;
}

}  // namespace

GraphRoute routeForPath(std::string_view path) {
    if (hasAny(path, {"m1v", "mpg", "mpeg"})) {
        return GraphRoute::Mpeg;
    }
    if (hasAny(path, {"avi"})) {
        return GraphRoute::Avi;
    }
    if (hasAny(path, {"asf", "wma", "wmv"})) {
        return GraphRoute::Asf;
    }
    if (hasAny(path, {"mp3"})) {
        return GraphRoute::Mp3;
    }
    if (hasAny(path, {"ape"})) {
        return GraphRoute::Ape;
    }
    if (hasAny(path, {"fla", "flac"})) {
        return GraphRoute::Flac;
    }
    if (hasAny(path, {"ogg"})) {
        return GraphRoute::Vorbis;
    }
    if (hasAny(path, {"tta"})) {
        return GraphRoute::Tta;
    }
    return GraphRoute::Generic;
}

bool isOwnDecoderRoute(GraphRoute route) {
    switch (route) {
    case GraphRoute::Mp3:
    case GraphRoute::Ape:
    case GraphRoute::Flac:
    case GraphRoute::Vorbis:
    case GraphRoute::Tta:
        return true;
    // A route added to the enum counts as not own until it is listed above.
    default:
        return false;
    }
}
