// ASX, read line by line rather than as XML (real files are often not well
// formed): the quoted value of every line that begins with "<Ref".
#include "library/folder_entries.h"
#include "library/playlist_readers.h"
#include "library/text_lines.h"

int readAsxPlaylist(const std::string& path, const PlaylistEntrySink& add) {
    TextLines lines;
    if (!lines.open(path)) {
        return -2;
    }
    bool emitted = false;
    FirstPosition result;
    std::string line;
    while (lines.next(line)) {
        if (line.size() < 4 || !equalsIgnoringAsciiCase(std::string_view(line).substr(0, 4), "<Ref")) {
            continue;
        }
        const std::size_t open = line.find('"', 4);
        const std::size_t close = line.rfind('"');
        if (open == std::string::npos || close == open) {
            continue;
        }
        result.offer(add(line.substr(open + 1, close - open - 1), std::nullopt, 0));
        emitted = true;
    }
    return emitted ? result.result() : -2;
}
