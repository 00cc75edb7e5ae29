#pragma once

#include <optional>
#include <string>
#include <vector>

// One possible answer of the lyrics service for a track. Every value is the
// text as received; a missing attribute is empty. The three ids are the
// service's record ids, `length` of a lyric or picture its size in bytes,
// `update` a date text compared only for equality, `url` where the file is
// downloaded from (a lyric's url carries its hash after "lrcID=").
struct MusicPicture {
    std::string url;
    std::string link;
    std::string desc;
    std::string length;
    std::string update;
};

struct MusicLyric {
    std::string url;
    std::string length;
    std::string lang;
    std::string update;
    std::string editor;
    // A lyric that came inside the answer (LRCLIB) rather than behind `url`:
    // its text, and the hash it is stored under in place of the url's.
    std::optional<std::string> text;
    std::string hash;
};

struct MusicCandidate {
    // music
    std::string id;
    std::string title;
    std::string lang;
    std::string genre;
    std::string rate;
    // album
    std::string al_id;
    std::string album;
    std::string al_lang;
    std::string al_rate;
    // artist
    std::string ar_id;
    std::string artist;
    std::string ar_kind;
    std::string ar_region;
    std::string ar_rate;

    // The track's length in seconds, when the source tells it (LRCLIB).
    std::optional<double> duration;

    MusicLyric lrc;
    std::vector<MusicPicture> albumPictures;
    std::vector<MusicPicture> artistPictures;
};
