/*
 * Classifies media and playlist paths by extension, derives the names shown for an item, and
 * converts between local paths, file URLs and the spellings found in playlists. The work is on
 * text alone, apart from makeAbsolutePath asking for the working directory when it gets no base
 * folder. Extension checks go through hasExtension, which ignores ASCII case. deriveNames stores
 * the file stem and folder name in the item, and the display functions fall back on them when tags
 * are empty, so it has to run again after the path changes.
 */
#include "library/media_item.h"

#include <array>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace {

// The extensions of the formats Lumisto has always played, then those that
// today's libraries hold (played through the generic pipeline).
constexpr std::array<std::string_view, 44> kMediaExtensions = {
    "avi",  "vob", "m1v", "mpg",  "mpeg", "mov", "qt",  "rm",   "rmvb", "dat", "asf", "wma",  "wmv",    "aif", "aifc",
    "aiff", "snd", "au",  "fla",  "flac", "rmi", "mid", "midi", "mp1",  "mp2", "mp3", "mpa",  "mp3pro", "ape", "mac",
    "tta",  "ogg", "wav", "opus", "oga",  "m4a", "m4b", "mp4",  "aac",  "mka", "mkv", "webm", "wv",     "dsf",
};

// The count is part of the type and must grow with the list. A count larger than the list would
// leave empty entries, and hasExtension matches an empty extension to a path that ends in a dot.
constexpr std::array<std::string_view, 10> kPlaylistExtensions = {
    "lpl", "asx", "fpl", "m3u", "m3u8", "pls", "ttbl", "ttpl", "wpl", "xspf",
};

struct MediaTypeRow {
    std::string_view extension;
    MediaType type;
};

// Independent of kMediaExtensions: flac is a media file without a row here, so its type is
// kMediaTypeOther, while swf has a row but does not count as a media file.
constexpr std::array<MediaTypeRow, 11> kMediaTypes = {{
    {"mp3", kMediaTypeMp3},
    {"mpg", kMediaTypeMpeg},
    {"mpeg", kMediaTypeMpeg},
    {"ogg", kMediaTypeOgg},
    {"wav", kMediaTypeWav},
    {"asf", kMediaTypeAsf},
    {"avi", kMediaTypeAvi},
    {"wma", kMediaTypeWma},
    {"wmv", kMediaTypeWmv},
    {"swf", kMediaTypeFlash},
    {"flv", kMediaTypeFlash},
}};

char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Both separators count, because paths with a drive letter keep their backslashes.
std::size_t lastSeparator(std::string_view path) {
    return path.find_last_of("/\\");
}

bool isUrl(std::string_view path) {
    const std::size_t colon = path.find("://");
    if (colon == std::string_view::npos || colon == 0) {
        return false;
    }
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = path[i];
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
        if (!ok) {
            return false;
        }
    }
    return true;
}

bool hasDriveLetter(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'a' && path[0] <= 'z') || (path[0] >= 'A' && path[0] <= 'Z'));
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// "file:///home/a%20b.mp3" or "file://localhost/home/..." as a local path,
// as Linux players write their playlists; nothing for any other text.
std::optional<std::string> localPathOfFileUrl(std::string_view url) {
    constexpr std::string_view kScheme = "file://";
    if (url.size() <= kScheme.size()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < kScheme.size(); ++i) {
        // Only the URL side is lowered, so kScheme has to stay in lower case.
        if (asciiLower(url[i]) != kScheme[i]) {
            return std::nullopt;
        }
    }
    url.remove_prefix(kScheme.size());
    if (url.starts_with("localhost/")) {
        // Nine characters are "localhost" without its slash, which stays as the start of the
        // absolute path.
        url.remove_prefix(9);
    }
    if (url.empty() || url[0] != '/') {
        return std::nullopt;
    }
    return percentDecoded(url);
}

}  // namespace

bool hasExtension(std::string_view path, std::string_view extension) {
    const std::size_t n = extension.size();
    // The length check comes first so that the index of the dot cannot wrap below zero. For
    // "a.mp3" and "mp3" the dot is looked for at 5 - 3 - 1 = 1; a bare "mp3" is refused.
    if (path.size() <= n || path[path.size() - n - 1] != '.') {
        return false;
    }
    const std::string_view tail = path.substr(path.size() - n);
    for (std::size_t i = 0; i < n; ++i) {
        if (asciiLower(tail[i]) != asciiLower(extension[i])) {
            return false;
        }
    }
    return true;
}

MediaType mediaTypeOf(std::string_view path) {
    for (const MediaTypeRow& row : kMediaTypes) {
        if (hasExtension(path, row.extension)) {
            return row.type;
        }
    }
    return kMediaTypeOther;
}

bool isMediaFile(std::string_view path) {
    for (std::string_view extension : kMediaExtensions) {
        if (hasExtension(path, extension)) {
            return true;
        }
    }
    return false;
}

bool isPlaylistFile(std::string_view path) {
    for (std::string_view extension : kPlaylistExtensions) {
        if (hasExtension(path, extension)) {
            return true;
        }
    }
    return false;
}

// The span points into a constant array with static lifetime, so callers may keep it.
std::span<const std::string_view> mediaExtensions() {
    return kMediaExtensions;
}
std::span<const std::string_view> playlistExtensions() {
    return kPlaylistExtensions;
}

std::string fileStemOf(std::string_view path) {
    const std::size_t separator = lastSeparator(path);
    std::string_view name = separator == std::string_view::npos ? path : path.substr(separator + 1);
    // The dot is searched for only in the name after the last separator, so a dot in a folder name
    // does no harm. Only the last extension goes: "/m/a.b.mp3" gives "a.b".
    const std::size_t dot = name.rfind('.');
    if (dot != std::string_view::npos) {
        name = name.substr(0, dot);
    }
    return std::string(name);
}

std::string folderNameOf(std::string_view path) {
    const std::size_t separator = lastSeparator(path);
    if (separator == std::string_view::npos) {
        return {};
    }
    const std::string_view folder = path.substr(0, separator);
    // "/m/Jazz/a.mp3" is first cut to "/m/Jazz", then to "Jazz". A file directly under "/" gives
    // an empty name.
    const std::size_t previous = lastSeparator(folder);
    return std::string(previous == std::string_view::npos ? folder : folder.substr(previous + 1));
}

std::string folderOf(std::string_view path) {
    const std::size_t separator = lastSeparator(path);
    // The separator is kept, so a file name can be appended directly.
    return separator == std::string_view::npos ? std::string() : std::string(path.substr(0, separator + 1));
}

void deriveNames(MediaItem& item) {
    item.file_stem = fileStemOf(item.path);
    item.folder_name = folderNameOf(item.path);
}

std::string displayTitle(const MediaItem& item) {
    return item.title.empty() ? item.file_stem : item.title;
}

std::string titleAndArtist(const MediaItem& item) {
    return item.artist.empty() ? displayTitle(item) : displayTitle(item) + " - " + item.artist;
}

std::string displayAlbum(const MediaItem& item) {
    return item.album.empty() ? item.folder_name : item.album;
}

std::string durationText(std::uint32_t seconds) {
    // Zero gives empty text rather than "0:00"; clockText handles that case itself.
    if (seconds == 0) {
        return {};
    }
    char text[32];
    if (seconds < 60) {
        std::snprintf(text, sizeof text, "0:%02u", seconds);
    } else if (seconds < 3600) {
        std::snprintf(text, sizeof text, "%u:%02u", seconds / 60, seconds % 60);
    } else {
        // The minutes are reduced modulo 60 after the division: 3725 seconds give 1, 62 % 60 = 2
        // and 5, shown as "1:02:05".
        std::snprintf(text, sizeof text, "%u:%02u:%02u", seconds / 3600, seconds / 60 % 60, seconds % 60);
    }
    return text;
}

std::string clockText(std::int64_t seconds) {
    return seconds <= 0 ? std::string("0:00") : durationText(static_cast<std::uint32_t>(seconds));
}

std::string makeAbsolutePath(std::string_view path, std::string_view baseFolder) {
    // Drive letter paths and URLs are returned unchanged, since putting a folder in front would
    // break them. Parts such as ".." are not resolved in what follows either.
    if (hasDriveLetter(path) || isUrl(path) || (!path.empty() && path[0] == '/')) {
        return std::string(path);
    }
    std::string result;
    if (baseFolder.empty()) {
        char buffer[4096];
        if (::getcwd(buffer, sizeof buffer) != nullptr) {
            result = buffer;
        }
    } else {
        result = baseFolder;
    }
    // Adds a slash only where the folder lacks one, so both "/m" and "/m/" lead to "/m/a.mp3".
    if (result.empty() || result.back() != '/') {
        result += '/';
    }
    result += path;
    return result;
}

std::string percentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both hex digits must exist and be valid, otherwise the '%' is copied as it stands, as in
        // "100%". For "%20" the byte is 2 * 16 + 0 = 32, a space. Decoded output is not read
        // again, so "%2520" becomes "%20".
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string fileUrlOf(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const char c : path) {
        // A char may be signed, and a negative value would give a wrong index into kHex for bytes
        // above 127.
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            url += c;
        } else {
            url += '%';
            url += kHex[byte >> 4];
            url += kHex[byte & 0xF];
        }
    }
    return url;
}

std::string pathFromPlaylistFile(std::string_view path) {
    // Must come before the isUrl test, which would accept a file URL too and return it undecoded.
    if (std::optional<std::string> local = localPathOfFileUrl(path)) {
        return *local;
    }
    if (hasDriveLetter(path) || isUrl(path)) {
        return std::string(path);
    }
    // Dropping one leading backslash makes the path relative: "\Music\a.mp3" becomes
    // "Music/a.mp3", which makeAbsolutePath can then put under a base folder.
    if (!path.empty() && path[0] == '\\') {
        path.remove_prefix(1);
    }
    std::string result(path);
    for (char& c : result) {
        if (c == '\\') {
            c = '/';
        }
    }
    return result;
}
