#include "cli/probe.h"
#include "core/i18n.h"
#include "io/file_reader.h"
#include "lyrics/lyric_display.h"
#include "lyrics/lyric_model.h"

namespace {

// The words of an entry with word times as the displays colour them: the
// text before the first word tag is sung from the line's own time.
nlohmann::json entryWordsJson(const LyricModel& model, std::size_t index) {
    nlohmann::json words = nlohmann::json::array();
    const std::vector<LyricWord>* timed = entryWords(model, static_cast<int>(index));
    const LyricEntry& entry = model.entries()[index];
    const std::string& text = model.lines()[static_cast<std::size_t>(entry.line)];
    if (timed->front().begin > 0) {
        words.push_back(
            {{"time", entry.time}, {"text", text.substr(0, static_cast<std::size_t>(timed->front().begin))}});
    }
    for (std::size_t k = 0; k < timed->size(); ++k) {
        const auto begin = static_cast<std::size_t>((*timed)[k].begin);
        const std::size_t end = k + 1 < timed->size() ? static_cast<std::size_t>((*timed)[k + 1].begin) : text.size();
        words.push_back({{"time", (*timed)[k].time}, {"text", text.substr(begin, end - begin)}});
    }
    return words;
}

}  // namespace

// {"artist", "title", "album", "editor", "offset", "entries": [{"time",
// "line", "text", "words"}], "lines": [...]}: the LRC parse of the file alone
// (no databases), entries in sorted order; "words" ([{"time", "text"}]) only
// on entries whose word times fit them.
ProbeResult probeLrc(const ProbeRequest& request) {
    ProbeResult result;
    LyricModel model;
    if (!model.parse(request.file)) {
        result.error = trArgs("cannot read \"%1\"", {request.file});
        return result;
    }
    nlohmann::json entries = nlohmann::json::array();
    for (std::size_t i = 0; i < model.entries().size(); ++i) {
        const LyricEntry& entry = model.entries()[i];
        nlohmann::json item = {{"time", entry.time}, {"line", entry.line}, {"text", model.lines()[entry.line]}};
        if (entryWords(model, static_cast<int>(i)) != nullptr) {
            item["words"] = entryWordsJson(model, i);
        }
        entries.push_back(std::move(item));
    }
    result.json = {{"artist", model.artist()}, {"title", model.title()},   {"album", model.album()},
                   {"editor", model.editor()}, {"offset", model.offset()}, {"entries", entries},
                   {"lines", model.lines()}};
    return result;
}
