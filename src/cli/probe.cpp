/*
 * Runs one of the program's parsers on a file and prints its result as JSON. A table ties each
 * kind's name to its help text and function; the dispatcher and the list of kinds in error
 * messages both walk it. Setting overrides are taken out of the arguments first and applied before
 * the chosen function runs, and what remains is the kind, the file and the extra arguments.
 */
#include "cli/probe.h"

#include <cstdio>
#include <iostream>

#include "core/i18n.h"
#include "core/settings.h"
#include "io/file_reader.h"
#include "platform/ansi_codec.h"

const std::vector<ProbeKind>& probeKinds() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. A new kind needs its entry here to be found.
    static const std::vector<ProbeKind> kinds = {
        {"text", "FILE", probeText},
        {"xml", "FILE PATH", probeXml},
        {"lookup-url", "TITLE ARTIST ALBUM [--mac HEX12]", probeLookupUrl},
        {"candidates", "RESPONSE.xml TITLE ARTIST ALBUM", probeCandidates},
        {"tags", "FILE", probeTags},
        {"lrc", "FILE", probeLrc},
        {"wave", "FILE", probeWave},
        {"playlist", "FILE", probePlaylist},
        {"cue", "FILE", probeCue},
        {"image", "FILE", probeImage},
        {"leq", "FILE", probeLeq},
    };
    return kinds;
}

bool probeFileReadable(const ProbeRequest& request, ProbeResult& result) {
    FileReader reader;
    if (!reader.open(request.file)) {
        result.error = trArgs("cannot read \"%1\"", {request.file});
        return false;
    }
    return true;
}

namespace {

// Serves for wrong arguments and for a probe that failed, so both end with status 2.
int usage(const std::string& message) {
    std::fprintf(stderr, "lumisto probe: %s\n", message.c_str());
    return 2;
}

}  // namespace

int runProbe(const std::vector<std::string>& args) {
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--set") {
            if (i + 1 >= args.size()) {
                return usage(tr("--set needs key=value"));
            }
            // The increment steps over the value, so it is not taken for a positional argument.
            const std::string error = applySettingOverride(args[++i], settings());
            if (!error.empty()) {
                return usage(error);
            }
        } else if (args[i].rfind("--set=", 0) == 0) {
            // 6 is the length of "--set=", so "--set=a=b" passes on "a=b".
            const std::string error = applySettingOverride(args[i].substr(6), settings());
            if (!error.empty()) {
                return usage(error);
            }
        } else {
            positional.push_back(args[i]);
        }
    }
    // Done after the whole line is read, because an override may have changed either setting, and
    // before the probe runs, so that it works with the new values.
    setAnsiCodePage(settings().ansiCodePage);
    setLanguage(settings().language);

    std::string kindsList;
    for (const ProbeKind& k : probeKinds()) {
        kindsList += kindsList.empty() ? k.name : std::string(", ") + k.name;
    }
    // Kind and file are both required. The check also keeps the range from the third argument on
    // valid below; with exactly two arguments it is empty.
    if (positional.size() < 2) {
        return usage(trArgs("usage: %1", {"lumisto probe KIND FILE [ARGS] [--set key=value]"}) + "; " +
                     trArgs("kinds: %1", {kindsList}));
    }
    for (const ProbeKind& k : probeKinds()) {
        if (positional[0] != k.name) {
            continue;
        }
        ProbeRequest request{positional[0], positional[1], {positional.begin() + 2, positional.end()}};
        const ProbeResult result = k.run(request);
        if (!result.error.empty()) {
            return usage(result.error);
        }
        // Invalid UTF-8 cannot reach here: every probe hands out converted text.
        std::cout << result.json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        return 0;
    }
    return usage(trArgs("unknown kind \"%1\"", {positional[0]}) + "; " + trArgs("kinds: %1", {kindsList}));
}
