/*
 * Writes a playlist as an XML document and reads it back, one track element per item, with the
 * playing position as an attribute of the root. Loading appends to the playlist it is given,
 * passes over tracks without a path and those already there, and reports where the first new item
 * landed. Numeric attributes go through one lenient parser and are then fitted to 32 bits. The
 * kept-file variant wraps the plain load and acts on its failure code.
 */
#include "library/own_playlist_file.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "io/damaged_file.h"
#include "library/playlist.h"
#include "platform/xml_document.h"

namespace {

// Decimal text as C's atoi reads it (blanks, a sign, digits), saturated to
// 64 bits; text that is not a number reads as 0.
std::int64_t parseNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t value = 0;
    // Capping after every digit keeps value * 10 + 9 far inside 64 bits however long the text is.
    // 2^40 still lies beyond both 32-bit ranges, so the callers can recognise an oversized value.
    constexpr std::int64_t kLimit = std::int64_t{1} << 40;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = std::min(value * 10 + (text[i] - '0'), kLimit);
    }
    return negative ? -value : value;
}

std::int32_t signedAttribute(const XmlElement& element, std::string_view name, std::int32_t missing) {
    const std::optional<std::string> text = element.attribute(name);
    if (!text) {
        return missing;
    }
    // Out-of-range values stop at the nearest limit: "3000000000" gives 2147483647. An attribute
    // that is present but not a number gives 0, not `missing`.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        parseNumber(*text), std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Unsigned 32-bit fields keep all their bits: "4294967295" and "-1" both read
// as 2^32 - 1.
std::uint32_t unsignedAttribute(const XmlElement& element, std::string_view name) {
    const std::optional<std::string> text = element.attribute(name);
    if (!text) {
        return 0;
    }
    const std::int64_t value = parseNumber(*text);
    // Negative values wrap modulo 2^32, so -2 gives 4294967294.
    return value > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<std::uint32_t>(value);
}

}  // namespace

bool savePlaylistFile(const Playlist& playlist, const std::string& path) {
    if (path.empty()) {
        return false;
    }
    XmlDocument document;
    document.create();
    document.appendProcessingInstruction("xml", "version=\"1.0\" encoding=\"UTF-8\"");
    XmlElement root = document.appendRoot("lumisto_playlist");
    std::int64_t playing = -1;
    std::int64_t written = 0;
    for (int p = 0; p < playlist.count(); ++p) {
        const MediaItem& item = playlist.itemAt(p);
        if (item.path.empty()) {
            continue;
        }
        if (item.playing) {
            // Counts written tracks, not list positions: with a pathless item first and the
            // playing one third, this is 1.
            playing = written;
        }
        root.appendText("\n\t");
        XmlElement track = root.appendElement("track");
        track.setExactAttribute("path", item.path);
        track.setExactAttribute("album", item.album);
        track.setExactAttribute("artist", item.artist);
        track.setExactAttribute("title", item.title);
        track.setIntAttribute("time", item.time);
        track.setIntAttribute("time_begin", item.time_begin);
        track.setIntAttribute("time_end", item.time_end);
        track.setIntAttribute("track_number", item.track_number);
        track.setIntAttribute("order", item.order);
        ++written;
    }
    root.setIntAttribute("playing", playing);
    root.appendText("\n");
    return document.save(path);
}

// Returns the index of the first item appended, -1 when the document was read but added nothing,
// or -2 when the path is empty or the document did not load.
int loadPlaylistFile(Playlist& playlist, const std::string& path) {
    if (path.empty()) {
        return -2;
    }
    XmlDocument document;
    if (!document.load(path)) {
        return -2;
    }
    int playing = -1;
    if (const XmlElement root = document.selectSingleNode("lumisto_playlist")) {
        playing = signedAttribute(root, "playing", -1);
    }
    const std::vector<XmlElement> tracks = document.selectNodes("lumisto_playlist/track");
    playlist.reserve(tracks.size());
    int result = -1;
    for (const XmlElement& element : tracks) {
        std::optional<std::string> itemPath = element.exactAttribute("path");
        if (!itemPath || itemPath->empty()) {
            continue;
        }
        const std::int32_t timeBegin = signedAttribute(element, "time_begin", -1);
        // Checked against the growing playlist, so this catches repeats within the file as well as
        // tracks held before the load. Tracks of one audio file differ by their start.
        if (playlist.find(*itemPath, timeBegin) >= 0) {
            continue;
        }
        MediaItem item;
        item.path = std::move(*itemPath);
        item.time_begin = timeBegin;
        deriveNames(item);
        item.album = element.exactAttribute("album").value_or(std::string());
        item.artist = element.exactAttribute("artist").value_or(std::string());
        item.title = element.exactAttribute("title").value_or(std::string());
        item.time = unsignedAttribute(element, "time");
        item.time_end = signedAttribute(element, "time_end", -1);
        item.track_number = signedAttribute(element, "track_number", 0);
        item.order = unsignedAttribute(element, "order");
        playlist.append(std::move(item));
        if (result < 0) {
            result = playlist.count() - 1;
        }
    }
    // Set after the loop, because the index refers to items that exist only once the tracks are
    // appended.
    playlist.setPlaying(playing);
    return result;
}

int loadKeptPlaylistFile(Playlist& playlist, const std::string& path) {
    const int result = loadPlaylistFile(playlist, path);
    // A result of -1 leaves the file in place: it could be read, it just added nothing.
    if (result == -2) {
        setAsideDamagedFile(path);
    }
    return result;
}
