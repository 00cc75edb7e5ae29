#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One picture embedded in a tag (an ID3 "APIC" frame, an ASF "WM/Picture"
// value, a FLAC picture, an MP4 "covr" atom, ...). Text is UTF-8.
struct TagPicture {
    std::vector<std::uint8_t> data;  // the encoded image (JPEG, PNG, GIF, BMP, ...)
    std::uint8_t picture_type = 0;   // as the tag stores it (3 = front cover, 4 = back cover, ...); not interpreted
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

// One line of a synchronised lyric frame ("SYLT").
struct SyncedLyricLine {
    std::int32_t time = 0;  // milliseconds from the start of the track
    std::string text;
};

// Lyrics a media file carries inside its tags. The lyrics subsystem decides
// whether `text` holds LRC time tags; `synced` lines are timed already.
struct EmbeddedLyric {
    enum class Kind {
        Uslt,    // ID3v2 unsynchronised lyrics: `text`
        Sylt,    // ID3v2 synchronised lyrics in milliseconds: `synced`
        Vorbis,  // a Vorbis comment LYRICS or UNSYNCEDLYRICS: `text`
    };
    Kind kind = Kind::Uslt;
    std::string text;
    std::vector<SyncedLyricLine> synced;
};

// Lyric text longer than this (in bytes, as stored) is not a lyric; such a
// frame or comment is skipped and the rest of the tag still read.
inline constexpr std::size_t kMaxEmbeddedLyricBytes = 1024 * 1024;

// What a caller asks of the readers besides title, artist and album. Both
// cost reading frame bodies, so adding files asks for neither.
struct TagWants {
    bool pictures = false;
    bool lyrics = false;
};

// What a file's own tags say. A field that no tag set stays empty
// (std::nullopt), so the caller keeps its own value for it; a tag that sets
// a field to "" is a value (an ID3v1 tag assigns all three fields).
struct TagInfo {
    std::optional<std::string> title;
    std::optional<std::string> artist;
    std::optional<std::string> album;
    std::vector<TagPicture> pictures;  // filled only when pictures were asked for
    // The kind of the last tag found, whose values win ("id3v1", "id3v2.2",
    // "id3v2.3", "id3v2.4", "apev2", "vorbis", "flac", "opus", "mp4", "asf");
    // empty when the file held none.
    std::string source;
    std::optional<EmbeddedLyric> lyric;  // filled only when lyrics were asked for
};

// Moves the front covers (picture type 3) before the other pictures, keeping
// the order within each group: the cover display shows the first picture
// first.
void frontCoversFirst(std::vector<TagPicture>& pictures);
