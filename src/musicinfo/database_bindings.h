#pragma once

#include "library/tag_reader.h"
#include "lyrics/lyric_model.h"

// Tag reading and the lyric model as they run in the program: on the
// music-information database, the user database and the online lookup.
// User-interface thread only.

class DatabaseTagInfoSource final : public TagInfoSource {
public:
    bool loadTrackInfo(const std::string& path, int time_begin, TagTrackInfo& info) override;
    void requestLookup(const std::string& path, int time_begin, const std::string& album, const std::string& artist,
                       const std::string& title) override;
};

class DatabaseLyricStore final : public LyricStore {
public:
    std::optional<std::string> loadLyricText(const std::string& path, int time_begin) override;
    std::optional<std::int32_t> loadLyricOffset(const std::string& path, int time_begin) override;
    void saveLyricOffset(const std::string& path, int time_begin, std::int32_t offset) override;
};

// The process-wide instances.
DatabaseTagInfoSource& databaseTagInfoSource();
DatabaseLyricStore& databaseLyricStore();
