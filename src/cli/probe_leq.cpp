#include "cli/probe.h"
#include "playback/equalizer_presets.h"

// {"root": bool, "values": [preamp, 32 Hz ... 16 kHz]}: what an equaliser
// preset file holds, in dB; null for a value that is missing or is not a
// decimal signed 32-bit number (reading the file would leave it as it was).
ProbeResult probeLeq(const ProbeRequest& request) {
    ProbeResult result;
    if (!probeFileReadable(request, result)) {
        return result;
    }
    const EqualizerFileValues read = readEqualizerFile(request.file);
    nlohmann::json values = nlohmann::json::array();
    for (const auto& value : read.values) {
        values.push_back(value ? nlohmann::json(static_cast<double>(*value)) : nlohmann::json(nullptr));
    }
    result.json = {{"root", read.root}, {"values", values}};
    return result;
}
