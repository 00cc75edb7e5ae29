#include "cli/render.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/settings.h"
#include "platform/ansi_codec.h"
#include "playback/pipeline_playback_graph.h"

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "lumisto render: %s\n", message.c_str());
    return 2;
}

// "PRE,B1,...,B10" in decibels.
bool parseGains(const std::string& text, float (&gains)[11]) {
    std::size_t start = 0;
    for (int i = 0; i < 11; ++i) {
        const std::size_t comma = text.find(',', start);
        if ((comma == std::string::npos) != (i == 10)) {
            return false;
        }
        const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        char* end = nullptr;
        gains[i] = std::strtof(item.c_str(), &end);
        if (item.empty() || end == nullptr || *end != '\0') {
            return false;
        }
        start = comma + 1;
    }
    return true;
}

}  // namespace

int runRender(const std::vector<std::string>& args) {
    std::vector<std::string> files;
    float gains[11] = {};
    bool equalise = false;
    double seekSeconds = -1;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--eq" && hasValue) {
            if (!parseGains(args[++i], gains)) {
                return fail("--eq takes eleven gains in dB: PRE,B1,...,B10");
            }
            equalise = true;
        } else if (a == "--seek" && hasValue) {
            char* end = nullptr;
            seekSeconds = std::strtod(args[++i].c_str(), &end);
            if (end == nullptr || *end != '\0' || seekSeconds < 0) {
                return fail("--seek takes a position in seconds");
            }
        } else if (a == "--set" && hasValue) {
            const std::string error = applySettingOverride(args[++i], settings());
            if (!error.empty()) {
                return fail(error);
            }
        } else if (a.rfind("--", 0) == 0) {
            return fail("unknown option " + a);
        } else {
            files.push_back(a);
        }
    }
    if (files.size() != 2) {
        return fail("usage: lumisto render INPUT OUTPUT.wav [--eq PRE,B1,...,B10] [--seek SECONDS]");
    }
    setAnsiCodePage(settings().ansiCodePage);
    if (access(files[0].c_str(), R_OK) != 0) {
        return fail("cannot read \"" + files[0] + "\"");
    }

    PipelinePlaybackGraph graph;
    graph.setWavOutput(files[1]);
    graph.setResamplerQuality(resamplerQualityFromSetting(settings().resampler));
    graph.setEqualizerEnabled(equalise);
    if (equalise) {
        graph.setPreamp(gains[0]);
        for (int band = 0; band < 10; ++band) {
            graph.setBandGain(band, gains[band + 1]);
        }
    }
    if (!graph.open(files[0])) {
        const std::string why = graph.error();
        return fail("cannot play \"" + files[0] + "\"" + (why.empty() ? "" : ": " + why));
    }
    if (seekSeconds >= 0 && !graph.seek(static_cast<std::int64_t>(seekSeconds * 1e7))) {
        return fail("cannot seek in \"" + files[0] + "\"");
    }
    graph.run();
    while (graph.isRunning()) {
        usleep(2000);
    }
    const std::string error = graph.error();
    graph.close();
    if (!error.empty()) {
        return fail(error);
    }
    return 0;
}
