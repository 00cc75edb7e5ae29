// TTPlayer's XML playlist: ttplaylist/items/item with "file" and "len"
// (milliseconds).
#include "library/cue_sheet.h"
#include "library/playlist_readers.h"
#include "platform/xml_document.h"

// Returns -2 when the document does not load, otherwise what FirstPosition makes of the sink's
// answers, offered in document order.
int readTtplPlaylist(const std::string& path, const PlaylistEntrySink& add) {
    XmlDocument document;
    if (!document.load(path)) {
        return -2;
    }
    FirstPosition result;
    for (const XmlElement& item : document.selectNodes("ttplaylist/items/item")) {
        const std::optional<std::string> file = item.attribute("file");
        if (!file || file->empty()) {
            continue;
        }
        const std::int32_t milliseconds = parseDecimal(item.attribute("len").value_or(std::string()));
        // The sign is tested before the cast, which would turn a negative length into a huge one;
        // 215999 ms becomes 215 s.
        result.offer(add(*file, std::nullopt, milliseconds > 0 ? static_cast<std::uint32_t>(milliseconds / 1000) : 0));
    }
    return result.result();
}
