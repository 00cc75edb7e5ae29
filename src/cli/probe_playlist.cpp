#include "cli/probe.h"
#include "library/media_item.h"
#include "library/playlist.h"

// {"result", "playing", "items": [...]}: what opening FILE as a playlist adds
// to an empty list, in display order. A CUE sheet is no playlist format of
// its own: it is added as the player adds it, as the tracks of its audio file.
ProbeResult probePlaylist(const ProbeRequest& request) {
    ProbeResult result;
    if (!probeFileReadable(request, result)) {
        return result;
    }
    Playlist playlist;
    const int position =
        hasExtension(request.file, "cue") ? playlist.addPath(request.file) : playlist.openPlaylistFile(request.file);
    nlohmann::json items = nlohmann::json::array();
    for (int p = 0; p < playlist.count(); ++p) {
        const MediaItem& item = playlist.itemAt(p);
        items.push_back({{"path", item.path},
                         {"title", item.title},
                         {"artist", item.artist},
                         {"album", item.album},
                         {"time", item.time},
                         {"track_number", item.track_number},
                         {"time_begin", item.time_begin},
                         {"time_end", item.time_end},
                         {"order", item.order}});
    }
    result.json = {{"result", position}, {"playing", playlist.playingPosition()}, {"items", items}};
    return result;
}
