// XSPF, the XML playlist of the free desktops' players: playlist/trackList/
// track elements with "location", "title", "creator", "album" and
// "duration" (milliseconds) children. The default namespace does not matter
// to the XML service's element paths.
#include <cstdint>
#include <string>
#include <string_view>

#include "library/media_item.h"
#include "library/playlist_readers.h"
#include "platform/xml_document.h"

namespace {

// The location as the path readers hand on. "file:/a" is the short form of
// "file:///a"; a location without a scheme is a relative URL, whose
// %-escapes are decoded; other URLs stay as they are.
std::string locationPath(std::string location) {
    if (location.size() > 6 && location.compare(0, 5, "file:") == 0 && location[5] == '/' && location[6] != '/') {
        location.insert(5, "//");
    }
    if (location.find(':') == std::string::npos) {
        return percentDecoded(location);
    }
    return location;
}

// Milliseconds as whole seconds, rounded; anything that is not a plain
// number is unknown.
std::uint32_t durationSeconds(const std::string& text) {
    std::uint64_t ms = 0;
    if (text.empty() || text.size() > 15) {
        return 0;
    }
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return 0;
        }
        ms = ms * 10 + static_cast<std::uint64_t>(c - '0');
    }
    const std::uint64_t seconds = (ms + 500) / 1000;
    return seconds > 0xFFFFFFFFu ? 0 : static_cast<std::uint32_t>(seconds);
}

std::string trimmedText(const XmlElement& element) {
    if (!element) {
        return std::string();
    }
    const std::string text = element.text();
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return std::string();
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

int readXspfPlaylist(const std::string& path, const XspfTrackSink& add) {
    XmlDocument document;
    if (!document.load(path)) {
        return -2;
    }
    FirstPosition result;
    for (const XmlElement& element : document.selectNodes("playlist/trackList/track")) {
        XspfTrack track;
        track.location = locationPath(trimmedText(element.firstChild("location")));
        if (track.location.empty()) {
            continue;
        }
        if (std::string title = trimmedText(element.firstChild("title")); !title.empty()) {
            track.title = std::move(title);
        }
        track.creator = trimmedText(element.firstChild("creator"));
        track.album = trimmedText(element.firstChild("album"));
        track.duration = durationSeconds(trimmedText(element.firstChild("duration")));
        result.offer(add(track));
    }
    return result.result();
}
