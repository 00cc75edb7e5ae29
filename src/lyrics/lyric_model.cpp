#include "lyrics/lyric_model.h"

#include "io/memory_files.h"
#include "library/tag_reader.h"
#include "lyrics/embedded_lyrics.h"

namespace {

// The name under which stored lyric text is parsed.
constexpr std::string_view kStoredLyricName = "LRCFILE";

}  // namespace

LyricModel::LyricModel(LyricStore* store, LyricTextMeasurer* measurer) : m_store(store), m_measurer(measurer) {}

LyricModel::~LyricModel() {
    reset();
}

void LyricModel::reset() {
    if (!m_trackPath.empty() && m_offsetDirty && m_store != nullptr) {
        m_store->saveLyricOffset(m_trackPath, m_trackStart, m_offset);
    }
    m_offset = 0;
    m_offsetDirty = false;
    m_entries.clear();
    m_lines.clear();
    m_words.clear();
    m_untimed = false;
}

void LyricModel::loadForItem(const LyricTrack& item) {
    reset();
    m_trackPath = item.path;
    m_trackStart = item.time_begin;
    if (m_store != nullptr) {
        if (const std::optional<std::string> text = m_store->loadLyricText(item.path, item.time_begin)) {
            ScopedMemoryFile file(text->data(), text->size(), kStoredLyricName);
            if (file.registered()) {
                parse(kStoredLyricName);
            }
        }
    }
    if (!m_entries.empty()) {
        return;
    }
    std::optional<EmbeddedLyricText> embedded;
    if (item.time_begin < 0) {
        if (const std::optional<EmbeddedLyric> lyric = readEmbeddedLyric(item.path)) {
            embedded = embeddedLyricText(*lyric);
        }
    }
    bool loaded = false;
    if (embedded && embedded->timed) {
        adopt(std::move(embedded->document));
        loaded = true;
    } else if (const std::optional<std::string> file = findLyricFile(item)) {
        parse(*file);
        loaded = true;
    }
    if (m_entries.empty() && embedded && !embedded->timed && !embedded->document.lines.empty()) {
        reset();
        adopt(std::move(embedded->document));
        m_untimed = true;
        loaded = true;
    }
    if (loaded && m_panelUpdate) {
        m_panelUpdate(0);
    }
}

bool LyricModel::parse(std::string_view source) {
    reset();
    const TextEncoding encoding = detectEncoding(source);
    FileReader reader;
    if (!reader.open(source)) {
        return false;
    }
    reader.skipMark(encoding);
    adopt(parseLrc(reader, encoding));
    return true;
}

void LyricModel::adopt(LrcDocument&& document) {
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
    const auto measure = [this](std::string_view text) {
        return m_measurer != nullptr ? m_measurer->measureText(text) : 0;
    };
    for (LyricEntry& entry : m_entries) {
        entry.width = measure(m_lines[entry.line]) + 16;
    }
    // Piece by piece, so a long line with many words is measured once over.
    for (std::size_t line = 0; line < m_words.size(); ++line) {
        std::int32_t x = 0;
        std::size_t from = 0;
        for (LyricWord& word : m_words[line]) {
            const auto begin = static_cast<std::size_t>(word.begin);
            x += measure(std::string_view(m_lines[line]).substr(from, begin - from));
            word.x = x;
            from = begin;
        }
    }
    if (!m_trackPath.empty() && m_store != nullptr) {
        if (const std::optional<std::int32_t> stored = m_store->loadLyricOffset(m_trackPath, m_trackStart)) {
            m_offset = *stored;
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
