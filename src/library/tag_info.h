#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One picture embedded in a tag (an ID3 "APIC" frame or an ASF "WM/Picture"
// value). Text is UTF-8.
struct TagPicture {
    std::vector<std::uint8_t> data;  // the encoded image (JPEG, GIF, BMP, ...)
    std::uint8_t picture_type = 0;   // as the tag stores it (3 = front cover, ...); not interpreted
    std::string mime_type;           // "image/jpeg", ...
    std::string description;
};

// The optional receiver of embedded pictures. `pictureReady` is called once
// per picture while the picture is valid; a receiver that needs the bytes
// afterwards copies them.
class TagPictureSink {
public:
    virtual ~TagPictureSink() = default;
    virtual bool wantsPictures() { return false; }
    virtual void pictureReady(const TagPicture& picture) { (void)picture; }
};

// What a file's own tags say. A field that no tag set stays empty
// (std::nullopt), so the caller keeps its own value for it; a tag that sets
// a field to "" is a value (an ID3v1 tag assigns all three fields).
struct TagInfo {
    std::optional<std::string> title;
    std::optional<std::string> artist;
    std::optional<std::string> album;
    std::vector<TagPicture> pictures;  // filled only when pictures were asked for
};
