#include "lyrics/lyric_model.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "io/memory_files.h"
#include "library/tag_reader.h"
#include "lyrics/embedded_lyrics.h"

namespace {

// The name under which stored lyric text is parsed.
constexpr std::string_view kStoredLyricName = "LRCFILE";

// Opens a lyric source past its byte-order mark; its encoding, or nothing
// when it cannot be opened.
std::optional<TextEncoding> openSource(std::string_view source, FileReader& reader) {
    const TextEncoding encoding = detectEncoding(source);
    if (!reader.open(source)) {
        return std::nullopt;
    }
    reader.skipMark(encoding);
    return encoding;
}

// Opens a lyric source and parses it; nothing when it cannot be opened.
std::optional<LrcDocument> parseSource(std::string_view source) {
    FileReader reader;
    const std::optional<TextEncoding> encoding = openSource(source, reader);
    return encoding ? std::optional<LrcDocument>(parseLrc(reader, *encoding)) : std::nullopt;
}

// A source without time tags as untimed lines, read as a lyric file is (by
// its byte-order mark, else the code page) and cut where the parser would
// cut it; nothing when it has time tags or no text.
std::optional<LrcDocument> untimedSource(std::string_view source) {
    FileReader reader;
    const std::optional<TextEncoding> encoding = openSource(source, reader);
    if (!encoding) {
        return std::nullopt;
    }
    const std::int64_t start = reader.tell();
    std::string text;
    std::string line;
    while (reader.tell() - start < kMaxLyricBytes && reader.readLine(line, *encoding)) {
        text += line;
        text += '\n';
    }
    EmbeddedLyricText untimed = embeddedLyricText(EmbeddedLyric{EmbeddedLyric::Kind::Uslt, std::move(text), {}});
    if (untimed.timed || untimed.document.lines.empty()) {
        return std::nullopt;
    }
    return std::move(untimed.document);
}

std::int64_t sourceSize(std::string_view source) {
    FileReader reader;
    return reader.open(source) ? reader.size() : 0;
}

}  // namespace

// One parse on a thread of its own. The thread writes only `document` and
// `result`, under `lock`; the model reads them once `done` is set.
struct LyricModel::Background {
    std::mutex lock;
    std::atomic<bool> done{false};
    bool fromStore = false;
    std::optional<LrcDocument> result;
    std::optional<LrcDocument> untimed;  // stored text without time tags, as lines
    std::thread thread;
};

LyricModel::LyricModel(LyricStore* store, LyricTextMeasurer* measurer) : m_store(store), m_measurer(measurer) {}

LyricModel::~LyricModel() {
    reset();
    joinFinished(true);
}

void LyricModel::reset() {
    if (!m_trackPath.empty() && m_offsetDirty && m_store != nullptr) {
        m_store->saveLyricOffset(m_trackPath, m_trackStart, m_offset);
    }
    abandonBackground();
    m_offset = 0;
    m_offsetDirty = false;
    m_entries.clear();
    m_lines.clear();
    m_words.clear();
    m_lineWidths.clear();
    m_measuredLines = 0;
    m_untimed = false;
    m_storedUntimed.reset();
}

void LyricModel::loadForItem(const LyricTrack& item) {
    reset();
    m_trackPath = item.path;
    m_trackStart = item.time_begin;
    m_item = item;
    if (m_store != nullptr) {
        if (std::optional<std::string> text = m_store->loadLyricText(item.path, item.time_begin)) {
            if (static_cast<std::int64_t>(text->size()) >= kBackgroundBytes) {
                startBackground(
                    [text = std::move(*text)]() mutable { return std::optional<std::string>(std::move(text)); }, {});
                return;
            }
            ScopedMemoryFile file(text->data(), text->size(), kStoredLyricName);
            if (file.registered()) {
                parse(kStoredLyricName);
                if (m_entries.empty()) {
                    m_storedUntimed = untimedSource(kStoredLyricName);
                }
            }
        }
    }
    if (m_entries.empty()) {
        loadFromFiles(item);
    }
}

void LyricModel::loadForItemInBackground(const LyricTrack& item) {
    if (m_store == nullptr) {
        loadForItem(item);
        return;
    }
    reset();
    m_trackPath = item.path;
    m_trackStart = item.time_begin;
    m_item = item;
    // The store outlives the model, whose destructor joins every thread.
    LyricStore* store = m_store;
    startBackground([store, path = item.path, begin = item.time_begin] { return store->loadLyricText(path, begin); },
                    {});
}

// The lyrics of the track when the stored text gave no entry: a timed lyric
// inside the file's tags (whole files only; it is never stored, it lives in
// the file), else the lyric files, and when neither gave timed lines, the
// stored text as untimed lines, else the untimed lyric of the tags.
void LyricModel::loadFromFiles(const LyricTrack& item) {
    std::optional<LrcDocument> stored = std::move(m_storedUntimed);
    m_storedUntimed.reset();
    std::optional<EmbeddedLyricText> embedded;
    if (item.time_begin < 0) {
        if (const std::optional<EmbeddedLyric> lyric = readEmbeddedLyric(item.path)) {
            embedded = embeddedLyricText(*lyric);
        }
    }
    bool loaded = false;
    if (embedded && embedded->timed) {
        install(std::move(embedded->document), true);
        loaded = true;
    } else if (const std::optional<std::string> file = findLyricFile(item)) {
        if (sourceSize(*file) >= kBackgroundBytes) {
            startBackground({}, *file);
            return;
        }
        parse(*file);
        loaded = true;
    }
    if (m_entries.empty() && stored) {
        reset();
        install(std::move(*stored), stored->lines.size() < kLinesMeasuredPerPoll);
        m_untimed = true;
        loaded = true;
    } else if (m_entries.empty() && embedded && !embedded->timed && !embedded->document.lines.empty()) {
        reset();
        install(std::move(embedded->document), true);
        m_untimed = true;
        loaded = true;
    }
    if (loaded && m_panelUpdate) {
        m_panelUpdate(0);
    }
}

void LyricModel::startBackground(std::function<std::optional<std::string>()> storedText, std::string file) {
    auto job = std::make_shared<Background>();
    job->fromStore = file.empty();
    job->thread = std::thread([job, load = std::move(storedText), file = std::move(file)] {
        std::optional<LrcDocument> document;
        std::optional<LrcDocument> untimed;
        std::optional<std::string> stored;
        if (job->fromStore && load) {
            stored = load();
        }
        if (stored) {
            const std::string& text = *stored;
            // A name of its own: the user-interface thread may parse stored
            // text under the usual name meanwhile.
            static std::atomic<unsigned> counter{0};
            const std::string name = std::string(kStoredLyricName) + "#" + std::to_string(counter++);
            ScopedMemoryFile memory(text.data(), text.size(), name);
            if (memory.registered()) {
                document = parseSource(name);
                if (document && document->entries.empty()) {
                    untimed = untimedSource(name);
                }
            }
        } else if (!job->fromStore) {
            document = parseSource(file);
        }
        std::lock_guard<std::mutex> lock(job->lock);
        job->result = std::move(document);
        job->untimed = std::move(untimed);
        job->done = true;
    });
    m_pending = std::move(job);
}

void LyricModel::abandonBackground() {
    if (m_pending) {
        m_abandoned.push_back(std::move(m_pending));
        m_pending.reset();
    }
}

void LyricModel::joinFinished(bool all) {
    for (auto it = m_abandoned.begin(); it != m_abandoned.end();) {
        if (all || (*it)->done) {
            if ((*it)->thread.joinable()) {
                (*it)->thread.join();
            }
            it = m_abandoned.erase(it);
        } else {
            ++it;
        }
    }
}

bool LyricModel::poll() {
    joinFinished(false);
    if (m_measuredLines < m_lines.size()) {
        measureLines(kLinesMeasuredPerPoll);
    }
    if (!m_pending || !m_pending->done) {
        return false;
    }
    std::shared_ptr<Background> job = std::move(m_pending);
    m_pending.reset();
    if (job->thread.joinable()) {
        job->thread.join();
    }
    std::optional<LrcDocument> document;
    {
        std::lock_guard<std::mutex> lock(job->lock);
        document = std::move(job->result);
        m_storedUntimed = std::move(job->untimed);
    }
    if (document) {
        install(std::move(*document), false);
    }
    if (job->fromStore && m_entries.empty()) {
        // Stored text without a time tag: the files are looked at, as for
        // small text.
        loadFromFiles(m_item);
        return !m_entries.empty() || m_untimed;
    }
    if (!job->fromStore && document && m_panelUpdate) {
        m_panelUpdate(0);
    }
    return document.has_value();
}

void LyricModel::finishLoading() {
    while (m_pending) {
        if (m_pending->thread.joinable()) {
            m_pending->thread.join();
        }
        poll();
    }
    while (m_measuredLines < m_lines.size()) {
        measureLines(m_lines.size());
    }
}

bool LyricModel::parse(std::string_view source) {
    reset();
    std::optional<LrcDocument> document = parseSource(source);
    if (!document) {
        return false;
    }
    install(std::move(*document), true);
    return true;
}

void LyricModel::install(LrcDocument document, bool measureAll) {
    const auto keep = [](std::string& field, std::optional<std::string>& value) {
        if (value) {
            field = std::move(*value);
        }
    };
    keep(m_artist, document.artist);
    keep(m_title, document.title);
    keep(m_album, document.album);
    keep(m_editor, document.editor);
    m_offset = document.offset;
    m_lines = std::move(document.lines);
    m_entries = std::move(document.entries);
    m_words = std::move(document.words);
    m_lineWidths.assign(m_lines.size(), 0);
    m_measuredLines = 0;
    for (LyricEntry& entry : m_entries) {
        entry.width = 16;
    }
    measureLines(measureAll ? m_lines.size() : kLinesMeasuredPerPoll);
    if (!m_trackPath.empty() && m_store != nullptr) {
        if (const std::optional<std::int32_t> stored = m_store->loadLyricOffset(m_trackPath, m_trackStart)) {
            m_offset = *stored;
        }
    }
}

// Each line is measured once, however many time tags show it; its words
// piece by piece, so a long line with many words is measured once over.
void LyricModel::measureLines(std::size_t count) {
    const auto measure = [this](std::string_view text) {
        return m_measurer != nullptr ? m_measurer->measureText(text) : 0;
    };
    const std::size_t from = m_measuredLines;
    const std::size_t to = std::min(m_lines.size(), from + count);
    for (std::size_t line = from; line < to; ++line) {
        m_lineWidths[line] = measure(m_lines[line]);
        if (line >= m_words.size()) {
            continue;
        }
        std::int32_t x = 0;
        std::size_t piece = 0;
        for (LyricWord& word : m_words[line]) {
            const auto begin = static_cast<std::size_t>(word.begin);
            x += measure(std::string_view(m_lines[line]).substr(piece, begin - piece));
            word.x = x;
            piece = begin;
        }
    }
    m_measuredLines = to;
    for (LyricEntry& entry : m_entries) {
        const auto line = static_cast<std::size_t>(entry.line);
        if (line >= from && line < to) {
            entry.width = m_lineWidths[line] + 16;
        }
    }
}

std::optional<std::string> LyricModel::findLyricFile(const LyricTrack& item) const {
    return ::findLyricFile(item, ttplayerLyricFolder());
}

const std::string& LyricModel::ttplayerLyricFolder() {
    return ::ttplayerLyricFolder();
}

std::int32_t LyricModel::lineEnd(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) + 1 >= m_entries.size()) {
        return m_trackLength;
    }
    return m_entries[static_cast<std::size_t>(index) + 1].time;
}

int LyricModel::currentAt(std::int32_t position) const {
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const std::int64_t start = static_cast<std::int64_t>(m_entries[i].time) - m_offset;
        const std::int64_t end = static_cast<std::int64_t>(lineEnd(static_cast<int>(i))) - m_offset;
        if (start <= position && position < end) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void LyricModel::adjustOffset(int notches) {
    m_offset = static_cast<std::int32_t>(static_cast<std::int64_t>(m_offset) + 250LL * notches);
    m_offsetDirty = true;
}
