// PLS: "FileN=", "TitleN=" and "LengthN=" lines; a Length line closes an entry.
// Many lists in the wild have no Length lines at all; their entries are the
// File lines, each with the Title line of the same number.
#include <cstdint>
#include <vector>

#include "core/diag_log.h"
#include "library/cue_sheet.h"
#include "library/folder_entries.h"
#include "library/playlist_readers.h"
#include "library/text_lines.h"

namespace {

// The value of `line` for `key`: the line begins with the key (ASCII case
// ignored), and the value is what follows the first "=" after it.
bool keyValue(std::string_view line, std::string_view key, std::string& value) {
    if (line.size() < key.size() || !equalsIgnoringAsciiCase(line.substr(0, key.size()), key)) {
        return false;
    }
    const std::size_t equals = line.find('=', key.size());
    value = equals == std::string_view::npos ? std::string() : std::string(line.substr(equals + 1));
    return true;
}

// The text between the key and the "=" of a matched line ("7" of "File7=").
std::string entryNumber(std::string_view line, std::string_view key) {
    const std::size_t equals = line.find('=', key.size());
    return std::string(
        line.substr(key.size(), equals == std::string_view::npos ? std::string_view::npos : equals - key.size()));
}

struct NumberedEntry {
    std::string number;
    std::string path;
    std::optional<std::string> title;
};

}  // namespace

int readPlsPlaylist(const std::string& path, const PlaylistEntrySink& add) {
    TextLines lines;
    if (!lines.open(path)) {
        return -2;
    }
    std::string entryPath;
    std::string entryTitle;
    bool entryStarted = false;
    bool emitted = false;
    bool sawLength = false;
    std::vector<NumberedEntry> numbered;
    FirstPosition result;
    std::string line;
    std::string value;
    while (lines.next(line)) {
        if (keyValue(line, "File", value)) {
            entryPath = value;
            entryStarted = true;
            numbered.push_back({entryNumber(line, "File"), value, std::nullopt});
        } else if (keyValue(line, "Title", value)) {
            entryTitle = value;
            entryStarted = true;
            const std::string number = entryNumber(line, "Title");
            for (auto it = numbered.rbegin(); it != numbered.rend(); ++it) {
                if (it->number == number) {
                    it->title = value;
                    break;
                }
            }
        } else if (keyValue(line, "Length", value)) {
            sawLength = true;
            if (entryStarted) {
                // Streams carry Length=-1: a negative length is unknown, not
                // four billion seconds.
                const std::int32_t seconds = parseDecimal(value);
                result.offer(add(entryPath, entryTitle, seconds > 0 ? static_cast<std::uint32_t>(seconds) : 0));
                emitted = true;
            }
            entryPath.clear();
            entryTitle.clear();
            entryStarted = false;
        } else if (keyValue(line, "Version", value)) {
            if (value != "2") {
                logMessage("'%s' version error\n", path.c_str());
            }
        }
    }
    if (!sawLength) {
        for (const NumberedEntry& entry : numbered) {
            result.offer(add(entry.path, entry.title, 0));
            emitted = true;
        }
    }
    return emitted ? result.result() : -2;
}
