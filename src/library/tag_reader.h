#pragma once

#include <string>
#include <string_view>

#include "library/tag_info.h"

// Reads the tags of a whole media file by its media type (media_item.h):
// MP3 -> ID3 version 1, then version 2.3 (whose frames replace version 1
// values); OGG -> Vorbis comments; ASF, WMA, WMV -> the ASF header; FLAC
// (".flac", ".fla") -> its embedded pictures only. Any other type, or a file
// that cannot be opened, gives nothing. Pictures are read only
// when `sink` wants them; each is handed to the sink and kept in the result.
// Only the header area of the file is touched. Runs on any one thread.
TagInfo readFileTags(std::string_view path, int mediaType, TagPictureSink* sink);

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
