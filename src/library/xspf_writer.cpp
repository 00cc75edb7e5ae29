/*
 * Builds the XSPF document in memory and writes it with a single save at the end, so `path` is not
 * used for output before the tree is complete. The whitespace text nodes between elements supply
 * the line breaks and indentation.
 */
#include "library/xspf_writer.h"

#include <set>

#include "library/media_item.h"
#include "library/own_playlist_file.h"
#include "library/playlist.h"
#include "platform/xml_document.h"

namespace {

void appendTextElement(XmlElement& parent, const char* name, const std::string& text) {
    if (!text.empty()) {
        parent.appendElement(name).appendText(text);
    }
}

}  // namespace

bool saveXspfPlaylist(const Playlist& playlist, const std::string& path) {
    if (path.empty()) {
        return false;
    }
    XmlDocument document;
    document.create();
    document.appendProcessingInstruction("xml", "version=\"1.0\" encoding=\"UTF-8\"");
    XmlElement root = document.appendRoot("playlist");
    root.setAttribute("version", "1");
    root.setAttribute("xmlns", "http://xspf.org/ns/0/");
    root.appendText("\n  ");
    XmlElement list = root.appendElement("trackList");
    std::set<std::string> cueFiles;
    for (int p = 0; p < playlist.count(); ++p) {
        const MediaItem& item = playlist.itemAt(p);
        // The set is consulted only for items with a start offset: of three tracks sharing one
        // path, the first insert succeeds and the other two are skipped. Whole-file items bypass
        // it, so repeated ones are all written.
        if (item.path.empty() || (item.time_begin >= 0 && !cueFiles.insert(item.path).second)) {
            continue;
        }
        list.appendText("\n    ");
        XmlElement track = list.appendElement("track");
        appendTextElement(track, "location", item.path.starts_with("/") ? fileUrlOf(item.path) : item.path);
        // A CUE track is written as its whole file, which its own title and length would
        // misdescribe.
        if (item.time_begin < 0) {
            appendTextElement(track, "title", item.title);
            appendTextElement(track, "creator", item.artist);
            appendTextElement(track, "album", item.album);
            if (item.time > 0) {
                // Widened first, because 5000000 seconds times 1000 no longer fits in 32 bits.
                appendTextElement(track, "duration", std::to_string(static_cast<std::uint64_t>(item.time) * 1000));
            }
        }
    }
    list.appendText("\n  ");
    root.appendText("\n");
    return document.save(path);
}

bool savePlaylistAs(const Playlist& playlist, const std::string& path) {
    return hasExtension(path, "xspf") ? saveXspfPlaylist(playlist, path) : savePlaylistFile(playlist, path);
}
