#include "cli/probe.h"
#include "core/i18n.h"
#include "io/file_reader.h"
#include "lyrics/lyric_model.h"

// {"artist", "title", "album", "editor", "offset", "entries": [{"time",
// "line", "text"}], "lines": [...]}: the LRC parse of the file alone (no
// databases), entries in sorted order.
ProbeResult probeLrc(const ProbeRequest& request) {
    ProbeResult result;
    LyricModel model;
    if (!model.parse(request.file)) {
        result.error = trArgs("cannot read \"%1\"", {request.file});
        return result;
    }
    nlohmann::json entries = nlohmann::json::array();
    for (const LyricEntry& entry : model.entries()) {
        entries.push_back({{"time", entry.time}, {"line", entry.line}, {"text", model.lines()[entry.line]}});
    }
    result.json = {{"artist", model.artist()}, {"title", model.title()},   {"album", model.album()},
                   {"editor", model.editor()}, {"offset", model.offset()}, {"entries", entries},
                   {"lines", model.lines()}};
    return result;
}
