#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/probe.h"
#include "library/media_item.h"
#include "library/tag_reader.h"
#include "lyrics/embedded_lyrics.h"
#include "platform/qt_image_digest.h"

// {"title", "artist", "album", "media_type", "source", "pictures": [...],
// "lyrics": {"kind", "timed", "lines"}}: what the file's own tags say,
// without the music-information database. A field no tag sets is ""; the
// pictures are those the cover-art pass receives, in its order; "lyrics" is
// there only when the tags carry a lyric.
ProbeResult probeTags(const ProbeRequest& request) {
    ProbeResult result;
    if (!probeFileReadable(request, result)) {
        return result;
    }
    const int mediaType = mediaTypeOf(request.file);
    const TagInfo tags = readFileTagsWith(request.file, mediaType, TagWants{true, true});
    nlohmann::json pictures = nlohmann::json::array();
    for (const TagPicture& picture : tags.pictures) {
        pictures.push_back({{"mime_type", picture.mime_type},
                            {"picture_type", picture.picture_type},
                            {"description", picture.description},
                            {"size", picture.data.size()},
                            {"sha256", sha256Hex(picture.data.data(), picture.data.size())}});
    }
    result.json = {{"title", tags.title.value_or("")},
                   {"artist", tags.artist.value_or("")},
                   {"album", tags.album.value_or("")},
                   {"media_type", mediaType},
                   {"source", tags.source},
                   {"pictures", pictures}};
    if (tags.lyric) {
        const EmbeddedLyricText text = embeddedLyricText(*tags.lyric);
        result.json["lyrics"] = {{"kind", embeddedLyricKindName(tags.lyric->kind)},
                                 {"timed", text.timed},
                                 {"lines", text.document.lines.size()}};
    }
    return result;
}
