#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/probe.h"
#include "library/media_item.h"
#include "library/tag_reader.h"
#include "platform/qt_image_digest.h"

namespace {

// Collects the pictures the readers hand over, as the cover-art pass would.
class ProbePictureSink : public TagPictureSink {
public:
    bool wantsPictures() override { return true; }
    void pictureReady(const TagPicture& picture) override {
        pictures.push_back({{"mime_type", picture.mime_type},
                            {"picture_type", picture.picture_type},
                            {"description", picture.description},
                            {"size", picture.data.size()},
                            {"sha256", sha256Hex(picture.data.data(), picture.data.size())}});
    }
    nlohmann::json pictures = nlohmann::json::array();
};

}  // namespace

// {"title", "artist", "album", "media_type", "pictures": [...]}: what the
// file's own tags say, without the music-information database. A field no
// tag sets is "".
ProbeResult probeTags(const ProbeRequest& request) {
    ProbeResult result;
    if (!probeFileReadable(request, result)) {
        return result;
    }
    const int mediaType = mediaTypeOf(request.file);
    ProbePictureSink sink;
    const TagInfo tags = readFileTags(request.file, mediaType, &sink);
    result.json = {{"title", tags.title.value_or("")},
                   {"artist", tags.artist.value_or("")},
                   {"album", tags.album.value_or("")},
                   {"media_type", mediaType},
                   {"pictures", sink.pictures}};
    return result;
}
