#pragma once

// What the tag tests compare: the three fields a reader fills ("<none>" for
// a field no tag set), and the bytes of the tags they build.
#include <cstdint>
#include <ostream>
#include <string>

#include "library/tag_info.h"
#include "support/id3_builder.h"

struct Fields {
    std::string title, artist, album;
    bool operator==(const Fields&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Fields& f) {
    return os << "{" << f.title << " | " << f.artist << " | " << f.album << "}";
}

inline Fields fieldsOf(const TagInfo& tags) {
    return {tags.title.value_or("<none>"), tags.artist.value_or("<none>"), tags.album.value_or("<none>")};
}

using id3::be32;
using id3::synchsafe;

// A 128-byte ID3v1 tag with the three fields (each cut to 30 bytes).
inline std::string id3v1(const std::string& title, const std::string& artist, const std::string& album) {
    const auto field = [](const std::string& text) {
        std::string f = text.substr(0, 30);
        f.resize(30, '\0');
        return f;
    };
    std::string tag = "TAG" + field(title) + field(artist) + field(album);
    tag.resize(128, '\0');
    return tag;
}
