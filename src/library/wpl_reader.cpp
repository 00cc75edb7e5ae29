// Windows Media Player's WPL: the "src" of every smil/body/seq/media element.
#include "library/playlist_readers.h"
#include "platform/xml_document.h"

// Returns -2 when the document does not load; otherwise FirstPosition settles the result from the
// sink's answers.
int readWplPlaylist(const std::string& path, const PlaylistEntrySink& add) {
    XmlDocument document;
    if (!document.load(path)) {
        return -2;
    }
    FirstPosition result;
    for (const XmlElement& media : document.selectNodes("smil/body/seq/media")) {
        const std::optional<std::string> source = media.attribute("src");
        // Elements with a missing or empty "src" are passed over without reaching the sink.
        if (source && !source->empty()) {
            result.offer(add(*source, std::nullopt, 0));
        }
    }
    return result.result();
}
