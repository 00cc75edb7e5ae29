/*
 * Reads a CUE sheet into JSON in two steps, parsing the sheet and then looking up its audio file,
 * both from the same absolute path. A sheet that fails to parse yields only an error, while one
 * whose audio is not found still yields a full result.
 */
#include "cli/probe.h"
#include "core/i18n.h"
#include "library/cue_lookup.h"
#include "library/cue_sheet.h"
#include "library/media_item.h"

// {"title", "performer", "file", "audio", "tracks": [...]}: the sheet as
// parsed, with the audio file it resolves to (null when none is found).
ProbeResult probeCue(const ProbeRequest& request) {
    ProbeResult result;
    const std::string path = makeAbsolutePath(request.file, "");
    const std::optional<CueSheet> sheet = parseCueSheet(path);
    if (!sheet) {
        // The message quotes the path as the request gave it, not the absolute form.
        result.error = trArgs("cannot read \"%1\"", {request.file});
        return result;
    }
    nlohmann::json tracks = nlohmann::json::array();
    for (const CueTrack& track : sheet->tracks) {
        tracks.push_back({{"number", track.number},
                          {"title", track.title},
                          {"performer", track.performer},
                          {"start", track.start},
                          {"end", track.end}});
    }
    const std::optional<std::string> audio = resolveCueAudio(path);
    result.json = {{"title", sheet->title},
                   {"performer", sheet->performer},
                   {"file", sheet->file},
                   {"audio", audio ? nlohmann::json(*audio) : nlohmann::json(nullptr)},
                   {"tracks", tracks}};
    return result;
}
