#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// The readers of other players' playlist files. Each reads the file named
// `path` (a registered memory file first, like every FileReader) and hands
// every entry it finds to `add`: the path as written in the file, a title
// (absent: the tags are to be read) and a duration in seconds. `add` answers
// with a position or -1, as Playlist::addPath does.
//
// Each returns the first non-negative answer of `add`; -1 when the file was
// recognised but nothing was added; -2 when it could not be opened or was not
// recognised (the caller then reads it as a plain list of paths). A damaged
// file stops the reading at its first inconsistency and keeps what was added.
using PlaylistEntrySink =
    std::function<int(const std::string& path, const std::optional<std::string>& title, std::uint32_t duration)>;

int readM3uPlaylist(const std::string& path, const PlaylistEntrySink& add);
int readPlsPlaylist(const std::string& path, const PlaylistEntrySink& add);
int readAsxPlaylist(const std::string& path, const PlaylistEntrySink& add);
int readWplPlaylist(const std::string& path, const PlaylistEntrySink& add);
int readTtplPlaylist(const std::string& path, const PlaylistEntrySink& add);
int readTtblPlaylist(const std::string& path, const PlaylistEntrySink& add);
int readFplPlaylist(const std::string& path, const PlaylistEntrySink& add);

// One track of an XSPF playlist: its location as a path the other readers
// would hand on (a "file:" URL, a path relative to the list with its
// %-escapes decoded, or another URL), its title when the list gives one
// (then the tags are not read), creator and album, and its duration in
// whole seconds (0 = unknown).
struct XspfTrack {
    std::string location;
    std::optional<std::string> title;
    std::string creator;
    std::string album;
    std::uint32_t duration = 0;
};
using XspfTrackSink = std::function<int(const XspfTrack& track)>;

// XSPF: every playlist/trackList/track with a non-empty "location" (the first
// of several), read through the XML service; -2 when the XML cannot be
// loaded.
int readXspfPlaylist(const std::string& path, const XspfTrackSink& add);

// Files of this size or more are not read as FPL playlists.
constexpr std::int64_t kMaxFplBytes = 8 * 1024 * 1024;

// Keeps the first non-negative position of a run of additions.
class FirstPosition {
public:
    explicit FirstPosition(int initial = -1) : m_result(initial) {}
    void offer(int position) {
        if (m_result < 0 && position >= 0) {
            m_result = position;
        }
    }
    int result() const { return m_result; }

private:
    int m_result;
};
