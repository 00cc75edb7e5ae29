/*
 * Adapts the global database and lookup functions to two source classes, whose methods forward to
 * the global function of the same name. The leading :: in those calls is needed, because the
 * method's own name hides the global one.
 */
#include "musicinfo/database_bindings.h"

#include "musicinfo/lookup_queue.h"
#include "musicinfo/music_info_database.h"
#include "musicinfo/user_database.h"

// info is written only on success; on false the caller's values stay as they were.
bool DatabaseTagInfoSource::loadTrackInfo(const std::string& path, int time_begin, TagTrackInfo& info) {
    MusicTrackInfo stored;
    if (!::loadTrackInfo(path, time_begin, stored)) {
        return false;
    }
    info.album_title = stored.album;
    info.artist_name = stored.artist;
    info.music_title = stored.title;
    return true;
}

void DatabaseTagInfoSource::requestLookup(const std::string& path, int time_begin, const std::string& album,
                                          const std::string& artist, const std::string& title) {
    ::requestLookup(path, time_begin, album, artist, title);
}

std::optional<std::string> DatabaseLyricStore::loadLyricText(const std::string& path, int time_begin) {
    return ::loadLyricText(path, time_begin);
}

std::optional<std::int32_t> DatabaseLyricStore::loadLyricOffset(const std::string& path, int time_begin) {
    int offset = 0;
    // The returned flag, not the value, tells a stored offset of 0 from no stored offset.
    if (!::loadLyricOffset(path, time_begin, offset)) {
        return std::nullopt;
    }
    return offset;
}

void DatabaseLyricStore::saveLyricOffset(const std::string& path, int time_begin, std::int32_t offset) {
    ::saveLyricOffset(path, time_begin, offset);
}

DatabaseTagInfoSource& databaseTagInfoSource() {
    // Built on the first call and shared by all later ones.
    static DatabaseTagInfoSource source;
    return source;
}

DatabaseLyricStore& databaseLyricStore() {
    static DatabaseLyricStore store;
    return store;
}
