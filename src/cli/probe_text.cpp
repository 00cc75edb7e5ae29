#include "cli/probe.h"
#include "core/i18n.h"
#include "io/file_reader.h"

// {"encoding": code, "lines": [...]}: the detected encoding and the lines as
// the text reader returns them.
ProbeResult probeText(const ProbeRequest& request) {
    ProbeResult result;
    FileReader reader;
    if (!reader.open(request.file)) {
        result.error = trArgs("cannot read \"%1\"", {request.file});
        return result;
    }
    const TextEncoding encoding = detectEncoding(request.file);
    reader.skipMark(encoding);
    nlohmann::json lines = nlohmann::json::array();
    std::string line;
    while (reader.readLine(line, encoding)) {
        lines.push_back(line);
    }
    result.json = {{"encoding", static_cast<int>(encoding)}, {"lines", lines}};
    return result;
}
