/*
 * Reads a CUE sheet line by line into album fields and a list of tracks. The encoding is settled
 * from the first bytes; each line is then trimmed, cut into tokens and judged by the first of
 * them. The first TRACK line divides the sheet: fields before it belong to the album, fields after
 * it to the track being built. Track ends and missing performers are filled in after the last
 * line, since they depend on the following track and on the sheet's own fields.
 */
#include "library/cue_sheet.h"

#include <algorithm>
#include <limits>

#include "io/file_reader.h"

namespace {

constexpr std::size_t kMaxTokens = 8;

std::string_view trimBlanks(std::string_view text) {
    // The cast matters where `char` is signed: bytes of 0x80 and above would be negative there,
    // and the ends of UTF-8 text would be trimmed as blanks.
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20) {
        text.remove_prefix(1);
    }
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) {
        text.remove_suffix(1);
    }
    return text;
}

// Only `token` is folded, so `command` has to be given in capitals.
bool isCommand(std::string_view token, std::string_view command) {
    if (token.size() != command.size()) {
        return false;
    }
    for (std::size_t i = 0; i < token.size(); ++i) {
        char c = token[i];
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
        if (c != command[i]) {
            return false;
        }
    }
    return true;
}

// Lets a line lack its arguments: a bare `TITLE` gives an empty title and a bare `TRACK` the
// number 0.
std::string tokenAt(const std::vector<std::string>& tokens, std::size_t index) {
    return index < tokens.size() ? tokens[index] : std::string();
}

}  // namespace

std::vector<std::string> cueTokens(std::string_view line) {
    std::vector<std::string> raw;
    std::string current;
    bool quoted = false;
    for (const char c : line) {
        // A run of spaces yields no empty tokens. A tab does not separate; it stays inside its
        // token.
        if (c == ' ' && !quoted) {
            if (!current.empty()) {
                raw.push_back(std::move(current));
                // A moved-from string has unspecified contents, so it is emptied before the next
                // token.
                current.clear();
                if (raw.size() == kMaxTokens) {
                    break;
                }
            }
            continue;
        }
        // The quote stays in the token for now, so `""` counts as a token and keeps its place as
        // an empty one. A quote that is never closed takes in the rest of the line.
        if (c == '"') {
            quoted = !quoted;
        }
        current += c;
    }
    if (!current.empty() && raw.size() < kMaxTokens) {
        raw.push_back(std::move(current));
    }
    for (std::string& token : raw) {
        // At most one quote goes from each end. Blanks are trimmed before this, to reach the
        // quotes, and again after it, for those inside: `" a "` gives `a`.
        std::string_view view = trimBlanks(token);
        if (!view.empty() && view.back() == '"') {
            view.remove_suffix(1);
        }
        if (!view.empty() && view.front() == '"') {
            view.remove_prefix(1);
        }
        token = std::string(trimBlanks(view));
    }
    return raw;
}

// "03:25:40" gives 3 * 6000 + 25 * 100 + 40 = 20540. Characters other than digits and colons are
// passed over, and "12:30" reads as minutes and seconds.
std::int32_t parseCueTime(std::string_view text) {
    // Each field saturates well below the point where the sum could overflow.
    constexpr std::int64_t kFieldLimit = 1000000000;
    std::int64_t fields[3] = {0, 0, 0};
    int field = 0;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            fields[field] = std::min(fields[field] * 10 + (c - '0'), kFieldLimit);
        } else if (c == ':') {
            // A third colon ends the reading, which keeps `field` within the array.
            if (++field == 3) {
                break;
            }
        }
    }
    // With all three fields at their limit the sum is about 6.1e12, which fits 64 bits; it is
    // clamped before it is narrowed.
    const std::int64_t value = fields[0] * 6000 + fields[1] * 100 + fields[2];
    return static_cast<std::int32_t>(std::min<std::int64_t>(value, std::numeric_limits<std::int32_t>::max()));
}

std::int32_t parseDecimal(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // The cap lies beyond both 32-bit limits, so a longer number still reaches the clamps
        // below, and multiplying by ten cannot overflow.
        value = std::min<std::int64_t>(value * 10 + (text[i] - '0'), std::int64_t{1} << 32);
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

CueSheet parseCueSheet(FileReader& reader) {
    CueSheet sheet;
    // The mark is judged only by bytes really read, and the reader goes back to the start so that
    // `skipMark` begins there.
    const TextEncoding encoding = [&] {
        std::uint8_t mark[3] = {0, 0, 0};
        reader.seek(0, SeekOrigin::Start);
        const std::size_t got = reader.read(mark, 3);
        reader.seek(0, SeekOrigin::Start);
        if (got >= 3 && mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF) {
            return TextEncoding::Utf8;
        }
        if (got >= 2 && mark[0] == 0xFF && mark[1] == 0xFE) {
            return TextEncoding::Utf16LE;
        }
        if (got >= 2 && mark[0] == 0xFE && mark[1] == 0xFF) {
            return TextEncoding::Utf16BE;
        }
        return TextEncoding::Ansi;
    }();
    reader.skipMark(encoding);

    // Empty until the first TRACK line, which is how the loop knows it is still in the album part.
    // A track is stored when the next one begins, and the last one after the loop.
    std::optional<CueTrack> track;
    std::string line;
    while (reader.readLine(line, encoding)) {
        const std::vector<std::string> tokens = cueTokens(trimBlanks(line));
        if (tokens.empty()) {
            continue;
        }
        const std::string& command = tokens[0];
        if (isCommand(command, "TRACK")) {
            if (track) {
                sheet.tracks.push_back(std::move(*track));
            }
            track = CueTrack{};
            track->number = parseDecimal(tokenAt(tokens, 1));
        } else if (!track) {
            // A repeated line replaces the earlier value. FILE is looked at only here, so one that
            // follows a TRACK line changes nothing.
            if (isCommand(command, "PERFORMER")) {
                sheet.performer = tokenAt(tokens, 1);
            } else if (isCommand(command, "TITLE")) {
                sheet.title = tokenAt(tokens, 1);
            } else if (isCommand(command, "FILE")) {
                sheet.file = tokenAt(tokens, 1);
            }
        } else if (isCommand(command, "TITLE")) {
            track->title = tokenAt(tokens, 1);
        } else if (isCommand(command, "PERFORMER")) {
            track->performer = tokenAt(tokens, 1);
        } else if (isCommand(command, "INDEX") && tokenAt(tokens, 1) == "01") {
            track->start = parseCueTime(tokenAt(tokens, 2));
        }
    }
    if (track) {
        sheet.tracks.push_back(std::move(*track));
    }
    // Starts of 0, 18000 and 42000 give ends of 18000, 42000 and 0. An end not above its start is
    // what `addCueTracks` takes as unknown.
    for (std::size_t i = 0; i < sheet.tracks.size(); ++i) {
        CueTrack& current = sheet.tracks[i];
        current.end = i + 1 < sheet.tracks.size() ? sheet.tracks[i + 1].start : 0;
        if (current.performer.empty()) {
            current.performer = sheet.performer;
        }
    }
    return sheet;
}

std::optional<CueSheet> parseCueSheet(const std::string& path) {
    FileReader reader;
    if (!reader.open(path)) {
        return std::nullopt;
    }
    return parseCueSheet(reader);
}
