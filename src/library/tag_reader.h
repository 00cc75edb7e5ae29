#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "library/tag_info.h"

// Reads the tags of a whole media file. By its media type (media_item.h):
// MP3 -> ID3 version 1, then an APE tag, then ID3 version 2 (2.2, 2.3 or
// 2.4), each replacing what the one before gave; OGG -> Vorbis comments; ASF,
// WMA, WMV -> the ASF header. Among the other files by extension: FLAC ->
// its metadata blocks; APE -> its APE tag; and the formats that joined the
// media files later (Opus, Ogg audio, MP4/M4A, AAC, Matroska, WebM,
// WavPack) by what their first bytes are, whatever the extension claims:
// an ID3v2 tag or MPEG audio (read as MP3), "fLaC", "OggS" (Opus, Vorbis or
// FLAC comments), an MP4 "ftyp" atom, or a Monkey's Audio or WavPack header
// (their APE tag). Any other file, or one that cannot be opened, gives
// nothing. Pictures are read only when `sink` wants them; each is handed to
// the sink and kept in the result (front covers first, except for ID3v2.3
// and ASF, which keep the order of the file). Only the header area of the
// file is touched. Runs on any one thread.
TagInfo readFileTags(std::string_view path, int mediaType, TagPictureSink* sink);

// The same, asking for pictures and lyrics directly (no sink is called).
TagInfo readFileTagsWith(std::string_view path, int mediaType, TagWants wants);

// The lyric a whole media file carries in its tags (ID3v2 "SYLT" or
// "USLT", Vorbis comments "LYRICS" or "UNSYNCEDLYRICS" in Ogg, FLAC and Opus
// files), or nothing.
std::optional<EmbeddedLyric> readEmbeddedLyric(std::string_view path);

// The fields of a media item that tag reading fills.
struct TagTrack {
    std::string path;
    int time_begin = -1;  // hundredths of a second inside the file; -1 = whole file
    int media_type = 0;
    std::string title;
    std::string artist;
    std::string album;
};

// What the music-information database holds for a track.
struct TagTrackInfo {
    std::string album_title;
    std::string artist_name;
    std::string music_title;
};

// The music-information database and the online lookup, as tag reading needs
// them.
class TagInfoSource {
public:
    virtual ~TagInfoSource() = default;
    // The database's record of (path, time_begin); false when there is none.
    virtual bool loadTrackInfo(const std::string& path, int time_begin, TagTrackInfo& info) = 0;
    // Queues an online lookup for a track the database does not know.
    virtual void requestLookup(const std::string& path, int time_begin, const std::string& album,
                               const std::string& artist, const std::string& title) = 0;
};

struct TagReadOptions {
    bool musicTagInfo = false;           // prefer the file's tags over the database
    bool autoDownloadMusicInfo = false;  // look up unknown tracks online
};

// Applies what the tags found to the track's fields.
void applyTagInfo(const TagInfo& tags, TagTrack& track);

// The database merge. Returns whether the track is known (a non-empty music
// title). Known, with `musicTagInfo`: fills only the empty fields; without
// it: every non-empty database value replaces its field.
bool mergeTrackInfo(const TagTrackInfo& info, bool musicTagInfo, TagTrack& track);

// The title shown for a track: its title, or the file name without extension.
std::string tagDisplayTitle(const TagTrack& track);

// The whole pass over one item: media type from the path, the file's tags
// (only for a whole file, never for a CUE track), the database merge, and for
// an unknown track an online lookup when a sink was given and automatic
// download is on (so merely adding files never looks anything up). `source`
// may be null (no database).
void readTrackTags(TagTrack& track, TagPictureSink* sink, TagInfoSource* source, const TagReadOptions& options);
