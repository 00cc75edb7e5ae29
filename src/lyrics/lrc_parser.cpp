#include "lyrics/lrc_parser.h"

#include <algorithm>
#include <utility>

#include "core/diag_log.h"

namespace {

constexpr std::size_t kNone = std::string_view::npos;

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (lowerAscii(text[i]) != prefix[i]) {
            return false;
        }
    }
    return true;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Removes leading and trailing characters up to U+0020 (in UTF-8 these are
// exactly the bytes up to 0x20).
std::string trimmed(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= 0x20) {
        ++begin;
    }
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 0x20) {
        --end;
    }
    return std::string(text.substr(begin, end - begin));
}

// "+" and "-" set the sign (the last one wins), digits accumulate, anything
// else is skipped. The value wraps like a 32-bit register.
std::int32_t offsetValue(std::string_view text) {
    std::uint32_t value = 0;
    bool negative = false;
    for (const char c : text) {
        if (c == '+') {
            negative = false;
        } else if (c == '-') {
            negative = true;
        } else if (isDigit(c)) {
            value = value * 10 + static_cast<std::uint32_t>(c - '0');
        }
    }
    return static_cast<std::int32_t>(negative ? 0u - value : value);
}

// A time tag "m:s.fff": ":" switches to seconds, "." to the fraction, whose
// first three digits count 100, 10 and 1 ms and later ones nothing. Any other
// character makes it no time tag. Arithmetic wraps like 32-bit registers.
std::optional<std::int32_t> timeValue(std::string_view text) {
    std::uint32_t fields[3] = {0, 0, 0};  // minutes, seconds, fraction in ms
    int current = 0;
    std::uint32_t weight = 100;
    for (const char c : text) {
        if (c == ':') {
            current = 1;
        } else if (c == '.') {
            current = 2;
        } else if (isDigit(c)) {
            const auto digit = static_cast<std::uint32_t>(c - '0');
            if (current == 2) {
                fields[2] += digit * weight;
                weight /= 10;
            } else {
                fields[current] = fields[current] * 10 + digit;
            }
        } else {
            return std::nullopt;
        }
    }
    return static_cast<std::int32_t>(fields[0] * 60000u + fields[1] * 1000u + fields[2]);
}

// Scans the word tag that starts with the "<" at `open` (followed by a
// digit). True with `end` at its closing ">"; a "<" inside makes it nested.
// False when a space or the end of the line comes first (as in "I <3 you"):
// then `end` is that place, and everything from `open` up to it is text,
// which is not scanned again (one pass, however many "<" a line holds).
bool scanWordTag(std::string_view text, std::size_t open, std::size_t& end, bool& nested) {
    int depth = 0;
    for (end = open; end < text.size(); ++end) {
        const auto c = static_cast<unsigned char>(text[end]);
        if (c <= 0x20) {
            return false;
        }
        if (c == '<') {
            nested = nested || depth > 0;
            ++depth;
        } else if (c == '>' && --depth == 0) {
            return true;
        }
    }
    return false;
}

// The line's text without its word tags, and the words they start. Any tag
// that is not a plain time, or times that go backwards, leave no words.
std::string withoutWordTags(std::string_view text, std::vector<LyricWord>& words) {
    std::string out;
    out.reserve(text.size());
    bool usable = true;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '<' || i + 1 == text.size() || !isDigit(text[i + 1])) {
            out += text[i++];
            continue;
        }
        std::size_t end = 0;
        bool nested = false;
        if (!scanWordTag(text, i, end, nested)) {
            out.append(text.substr(i, end - i));
            i = end;
            continue;
        }
        const std::optional<std::int32_t> time = nested ? std::nullopt : timeValue(text.substr(i + 1, end - i - 1));
        if (!time || (!words.empty() && *time < words.back().time)) {
            usable = false;
        } else {
            words.push_back({*time, static_cast<std::int32_t>(out.size()), 0});
        }
        i = end + 1;
    }
    if (!usable) {
        words.clear();
    }
    return out;
}

// Words that fit none of their line's entries are of no use to the displays.
void dropUnfittingWords(LrcDocument& document) {
    std::vector<bool> fits(document.words.size(), false);
    for (std::size_t i = 0; i < document.entries.size(); ++i) {
        const auto line = static_cast<std::size_t>(document.entries[i].line);
        if (!fits[line] && wordTimesFit(document.entries, i, document.words[line])) {
            fits[line] = true;
        }
    }
    for (std::size_t line = 0; line < document.words.size(); ++line) {
        if (!fits[line]) {
            document.words[line].clear();
        }
    }
}

}  // namespace

void parseLrcLine(std::string_view line, LrcDocument& document) {
    std::size_t openStart = kNone;  // first character of the open tag
    std::size_t lastClose = kNone;  // the "]" of the last closed tag
    bool hasTimeTag = false;
    std::vector<std::size_t> terminators;  // brackets the scan treated as tag syntax
    const std::int32_t lineIndex = static_cast<std::int32_t>(document.lines.size());

    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '[') {
            terminators.push_back(i);
            openStart = i + 1;
            continue;
        }
        if (line[i] != ']' || openStart == kNone) {
            continue;
        }
        terminators.push_back(i);
        lastClose = i;
        const std::string_view content = line.substr(openStart, i - openStart);
        openStart = kNone;
        if (content == ":") {
            break;
        }
        if (startsWithNoCase(content, "ar:")) {
            document.artist = trimmed(content.substr(3));
        } else if (startsWithNoCase(content, "ti:")) {
            document.title = trimmed(content.substr(3));
        } else if (startsWithNoCase(content, "al:")) {
            document.album = trimmed(content.substr(3));
        } else if (startsWithNoCase(content, "by:")) {
            document.editor = trimmed(content.substr(3));
        } else if (startsWithNoCase(content, "offset:")) {
            document.offset = offsetValue(content.substr(7));
        } else if (!content.empty() && isDigit(content[0])) {
            const auto time = timeValue(content);
            if (time && document.entries.size() < kMaxLyricEntries) {
                document.entries.push_back({*time, lineIndex, 0});
                hasTimeTag = true;
            }
        }
    }
    if (!hasTimeTag) {
        return;
    }
    // The text runs from the last closed tag to the next bracket the scan
    // treated as syntax (an unclosed "[" after it), or to the end of the line.
    const std::size_t textStart = lastClose + 1;
    std::size_t textEnd = line.size();
    for (const std::size_t t : terminators) {
        if (t > lastClose) {
            textEnd = t;
            break;
        }
    }
    std::vector<LyricWord> words;
    document.lines.push_back(withoutWordTags(line.substr(textStart, textEnd - textStart), words));
    document.words.push_back(std::move(words));
}

bool wordTimesFit(const std::vector<LyricEntry>& entries, std::size_t index, const std::vector<LyricWord>& words) {
    if (words.empty() || index >= entries.size() || words.front().time < entries[index].time) {
        return false;
    }
    // A closing tag at the next line's start (where its last word ends) fits.
    return index + 1 == entries.size() || words.back().time <= entries[index + 1].time;
}

namespace {

// Counts over positions 0 .. size-1: add one at a position, count a range,
// and find the k-th position still marked free (for the slot assignment).
class Fenwick {
public:
    explicit Fenwick(std::size_t size) : m_tree(size + 1, 0) {}

    void add(std::size_t position, int delta) {
        for (std::size_t i = position + 1; i < m_tree.size(); i += i & (~i + 1)) {
            m_tree[i] += delta;
        }
    }
    // Sum over positions 0 .. end-1.
    int prefix(std::size_t end) const {
        int sum = 0;
        for (std::size_t i = end; i > 0; i -= i & (~i + 1)) {
            sum += m_tree[i];
        }
        return sum;
    }
    // The position p with prefix(p) < k <= prefix(p + 1), for k >= 1 (every
    // count 0 or 1).
    std::size_t find(int k) const {
        std::size_t position = 0;
        std::size_t step = 1;
        while (step * 2 < m_tree.size()) {
            step *= 2;
        }
        for (; step > 0; step /= 2) {
            if (position + step < m_tree.size() && m_tree[position + step] < k) {
                position += step;
                k -= m_tree[position];
            }
        }
        return position;
    }

private:
    std::vector<int> m_tree;
};

}  // namespace

// The exchange procedure swaps only on "less than", so entries end sorted by
// time and only the order among equal times is its own. Looking at the
// entries of one time t and those earlier than t (later ones never change
// their order), the procedure works through the earlier ones in file order;
// each one it meets while entries of time t stand before it moves the first
// of those to the back of their run. So the entries of time t, taken in file
// order, are appended to a run that turns by one place for every earlier
// entry found after them. That gives the order in O(n log n): the run's
// turns are counted with one tree over positions, and its appends at a
// turned place are resolved, from the last to the first, with another.
void sortLyricEntries(std::vector<LyricEntry>& entries) {
    const std::size_t n = entries.size();
    if (n < 2) {
        return;
    }
    std::vector<std::uint32_t> byTime(n);
    for (std::size_t i = 0; i < n; ++i) {
        byTime[i] = static_cast<std::uint32_t>(i);
    }
    std::stable_sort(byTime.begin(), byTime.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return entries[a].time < entries[b].time; });

    Fenwick earlier(n);  // positions of the entries of the times done so far
    std::vector<LyricEntry> sorted;
    sorted.reserve(n);
    std::vector<std::size_t> insertAt;
    std::vector<std::uint32_t> run;
    for (std::size_t first = 0; first < n;) {
        std::size_t last = first + 1;
        while (last < n && entries[byTime[last]].time == entries[byTime[first]].time) {
            ++last;
        }
        // The run of this time: appended to at its turned end, turned by the
        // earlier entries between one of its entries and the next.
        const std::size_t m = last - first;
        insertAt.assign(m, 0);
        std::size_t turn = 0;
        for (std::size_t i = 0; i < m; ++i) {
            const std::size_t length = i + 1;
            insertAt[i] = turn;
            turn = (turn + 1) % length;
            const std::size_t from = byTime[first + i] + 1;
            const std::size_t to = i + 1 < m ? byTime[first + i + 1] : n;
            const auto between = static_cast<std::size_t>(earlier.prefix(to) - earlier.prefix(from));
            turn = (turn + between % length) % length;
        }
        // Where each append ends once all later ones are in: the free slot
        // its index names, counting from the last append back.
        run.assign(m, 0);
        Fenwick free(m);
        for (std::size_t slot = 0; slot < m; ++slot) {
            free.add(slot, 1);
        }
        for (std::size_t i = m; i-- > 0;) {
            const std::size_t slot = free.find(static_cast<int>(insertAt[i]) + 1);
            run[slot] = byTime[first + i];
            free.add(slot, -1);
        }
        for (std::size_t j = 0; j < m; ++j) {
            sorted.push_back(entries[run[(turn + j) % m]]);
        }
        for (std::size_t i = first; i < last; ++i) {
            earlier.add(byTime[i], 1);
        }
        first = last;
    }
    entries = std::move(sorted);
}

LrcDocument parseLrc(FileReader& reader, TextEncoding encoding) {
    LrcDocument document;
    std::string line;
    const std::int64_t start = reader.tell();
    while (true) {
        if (document.entries.size() >= kMaxLyricEntries || reader.tell() - start >= kMaxLyricBytes) {
            if (reader.readLine(line, encoding)) {
                logMessage("lyric cut after %zu entries and %lld bytes; the rest is dropped\n", document.entries.size(),
                           static_cast<long long>(reader.tell() - start));
            }
            break;
        }
        if (!reader.readLine(line, encoding)) {
            break;
        }
        parseLrcLine(line, document);
    }
    sortLyricEntries(document.entries);
    dropUnfittingWords(document);
    return document;
}
