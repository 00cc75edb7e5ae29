/*
 * Runs the playback graph from the command line to turn one audio file into a WAV file. runRender
 * parses the options, applies setting overrides, configures the graph and waits until it stops.
 * Once the graph is closed, finishWavFile rewrites the size fields from the real file length, and
 * the byte count it returns helps decide the exit status.
 */
#include "cli/render.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/i18n.h"
#include "core/settings.h"
#include "platform/ansi_codec.h"
#include "playback/pipeline_playback_graph.h"

namespace {

// Returns the exit status as well as printing, so that callers can leave with a single return
// statement.
int fail(const std::string& message) {
    std::fprintf(stderr, "lumisto render: %s\n", message.c_str());
    return 2;
}

// "PRE,B1,...,B10" in decibels.
bool parseGains(const std::string& text, float (&gains)[11]) {
    std::size_t start = 0;
    for (int i = 0; i < 11; ++i) {
        const std::size_t comma = text.find(',', start);
        // The eleventh item, and no other, must lack a following comma, so exactly ten commas are
        // accepted.
        if ((comma == std::string::npos) != (i == 10)) {
            return false;
        }
        const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        char* end = nullptr;
        gains[i] = std::strtof(item.c_str(), &end);
        // strtof has to use up the whole item, so "3dB" is refused; an empty item would otherwise
        // pass as 0.
        if (item.empty() || end == nullptr || *end != '\0') {
            return false;
        }
        start = comma + 1;
    }
    return true;
}

// Shifts make the result independent of the host's byte order: the bytes 24 08 00 00 (hexadecimal)
// give 0x824, which is 2084.
std::uint32_t le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void putLe32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<unsigned char>(v >> (8 * i));
    }
}

}  // namespace

std::int64_t finishWavFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "r+b");
    if (file == nullptr) {
        return -1;
    }
    // Stays -1 unless a "data" chunk is found and both headers are written back.
    std::int64_t audio = -1;
    unsigned char head[12];
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long size = std::ftell(file);
        std::rewind(file);
        if (size >= 12 && std::fread(head, 1, 12, file) == 12 && std::memcmp(head, "RIFF", 4) == 0 &&
            std::memcmp(head + 8, "WAVE", 4) == 0) {
            // Walk the chunks to "data"; what follows its header is the audio.
            long at = 12;
            unsigned char chunk[8];
            while (at + 8 <= size && std::fseek(file, at, SEEK_SET) == 0 && std::fread(chunk, 1, 8, file) == 8) {
                if (std::memcmp(chunk, "data", 4) == 0) {
                    // With "data" at 36 in a file of 1044 bytes, the audio is 1044 - 44 = 1000
                    // bytes and the RIFF size becomes 1036.
                    audio = size - (at + 8);
                    putLe32(chunk + 4, static_cast<std::uint32_t>(audio));
                    putLe32(head + 4, static_cast<std::uint32_t>(size - 8));
                    // C requires a repositioning call between reading and writing the same stream,
                    // so the seek to the chunk is needed before the first write.
                    const bool written = std::fseek(file, at, SEEK_SET) == 0 && std::fwrite(chunk, 1, 8, file) == 8 &&
                                         std::fseek(file, 0, SEEK_SET) == 0 && std::fwrite(head, 1, 12, file) == 12;
                    audio = written ? audio : -1;
                    break;
                }
                // A RIFF chunk of odd length is followed by a pad byte that its size leaves out: a
                // 5-byte body moves the position by 8 + 5 + 1 = 14.
                at += 8 + static_cast<long>(le32(chunk + 4)) + (le32(chunk + 4) & 1);
            }
        }
    }
    // Buffered bytes may reach the disk only here, so a failed close counts as a failed write.
    if (std::fclose(file) != 0) {
        audio = -1;
    }
    return audio;
}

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
                return fail(tr("--eq takes eleven gains in dB: PRE,B1,...,B10"));
            }
            equalise = true;
        } else if (a == "--seek" && hasValue) {
            char* end = nullptr;
            seekSeconds = std::strtod(args[++i].c_str(), &end);
            if (end == nullptr || *end != '\0' || seekSeconds < 0) {
                return fail(tr("--seek takes a position in seconds"));
            }
        } else if (a == "--set" && hasValue) {
            // Overrides change the shared settings in place, before the graph setup below reads
            // them.
            const std::string error = applySettingOverride(args[++i], settings());
            if (!error.empty()) {
                return fail(error);
            }
        } else if (a.rfind("--", 0) == 0) {
            return fail(trArgs("unknown option %1", {a}));
        } else {
            files.push_back(a);
        }
    }
    if (files.size() != 2) {
        return fail(trArgs("usage: %1", {"lumisto render INPUT OUTPUT.wav [--eq PRE,B1,...,B10] [--seek SECONDS]"}));
    }
    // Applied after the option loop so that a --set value for either one takes effect.
    setAnsiCodePage(settings().ansiCodePage);
    setLanguage(settings().language);
    if (access(files[0].c_str(), R_OK) != 0) {
        return fail(trArgs("cannot read \"%1\"", {files[0]}));
    }

    PipelinePlaybackGraph graph;
    graph.setWavOutput(files[1]);
    graph.setResamplerQuality(resamplerQualityFromSetting(settings().resampler));
    graph.setEqualizerEnabled(equalise);
    if (equalise) {
        graph.setPreamp(gains[0]);
        for (int band = 0; band < 10; ++band) {
            // gains[0] is the preamp, so band 0 takes gains[1] and band 9 takes gains[10].
            graph.setBandGain(band, gains[band + 1]);
        }
    }
    if (!graph.open(files[0])) {
        const std::string why = graph.error();
        finishWavFile(files[1]);
        return fail(why.empty() ? trArgs("cannot play \"%1\"", {files[0]})
                                : trArgs("cannot play \"%1\": %2", {files[0], why}));
    }
    // The graph counts in units of 100 ns, so 1.5 seconds becomes 15000000; the initial -1 means
    // no seek was asked for.
    if (seekSeconds >= 0 && !graph.seek(static_cast<std::int64_t>(seekSeconds * 1e7))) {
        return fail(trArgs("cannot seek in \"%1\"", {files[0]}));
    }
    graph.run();
    while (graph.isRunning()) {
        usleep(2000);
    }
    // The error is copied before the graph is closed, and the graph is closed before finishWavFile
    // opens the same output file.
    const std::string error = graph.error();
    graph.close();
    // The writer fixes its header when the stream ends well; whatever
    // happened, the header says what the file holds.
    const std::int64_t audio = finishWavFile(files[1]);
    if (!error.empty()) {
        return fail(error);
    }
    if (audio <= 0) {
        return fail(audio < 0 ? trArgs("cannot write \"%1\"", {files[1]}) : trArgs("\"%1\" gave no audio", {files[0]}));
    }
    return 0;
}
