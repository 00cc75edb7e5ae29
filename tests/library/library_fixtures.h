#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "library/media_length_probe.h"
#include "library/playlist_readers.h"

// A length probe that answers one fixed length (or none) and counts its calls.
class FixedLengthProbe : public MediaLengthProbe {
public:
    explicit FixedLengthProbe(std::optional<std::int64_t> length) : m_length(length) { setMediaLengthProbe(this); }
    ~FixedLengthProbe() override { setMediaLengthProbe(nullptr); }
    std::optional<std::int64_t> lengthOf(const std::string& path) override {
        asked.push_back(path);
        return m_length;
    }
    std::vector<std::string> asked;

private:
    std::optional<std::int64_t> m_length;
};

// What a playlist reader handed on.
struct Entry {
    std::string path;
    std::optional<std::string> title;
    std::uint32_t duration = 0;
    bool operator==(const Entry&) const = default;
};

inline void PrintTo(const Entry& entry, std::ostream* out) {
    *out << "{\"" << entry.path << "\", " << (entry.title ? "\"" + *entry.title + "\"" : "absent") << ", "
         << entry.duration << "}";
}

// A sink that records every entry and answers position = entry number,
// except for paths beginning with "!", which it refuses (-1).
struct RecordingSink {
    std::vector<Entry> entries;
    int next = 0;
    PlaylistEntrySink sink() {
        return [this](const std::string& path, const std::optional<std::string>& title, std::uint32_t duration) {
            entries.push_back({path, title, duration});
            return (!path.empty() && path[0] == '!') ? -1 : next++;
        };
    }
};

// A CUE sheet with the given FILE value and INDEX 01 times.
std::string cueSheetText(const std::string& file, const std::vector<std::string>& starts);
