// How late the lyric panel shows each new line: a 20-s tone with a lyric
// line every 0.5 s played by the real graph into the sound output (a
// PulseAudio null sink under bench/lyric_latency.sh, which includes the
// sink's latency in GStreamer's position), the controller and the video
// window ticking every 40 ms on Qt's offscreen platform. For each line
// change, from the time the heard position (GStreamer's) reached the line's
// time: until the tick that sampled the position past it ("seen"), and
// until that tick presented the panel ("shown"). The goal: every change
// 0 .. 40 ms after its time.
//
// Counters: lines (changes measured), seen_min_ms, seen_max_ms,
// shown_min_ms, shown_max_ms, and seen_late, shown_late (changes outside
// 0 .. 40 ms).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/settings.h"
#include "io/memory_files.h"
#include "library/playlist.h"
#include "lyrics/lyric_model.h"
#include "platform/gui/text_rasterizer.h"
#include "platform/gui/window_application.h"
#include "playback/pipeline_playback_graph.h"
#include "player/player_controller.h"
#include "toolkit/builtin_images.h"
#include "toolkit/text.h"
#include "ui/video/video_window.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSeconds = 20;
constexpr int kLineMs = 500;

void application() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "bench_lyric_latency";
    static char* argv[] = {name, nullptr};
    static WindowApplication* app = [] {
        auto* made = new WindowApplication(argc, argv);
        ui::InstallQtTextBackend();
        ToolkitStartup();
        TextStartup();
        loadBuiltInImages();
        return made;
    }();
    (void)app;
}

// A 16-bit stereo 44.1-kHz tone of `seconds`, as a plain WAV file.
void writeTone(const fs::path& path, int seconds) {
    const std::uint32_t frames = 44100u * static_cast<std::uint32_t>(seconds);
    const std::uint32_t bytes = frames * 4;
    std::ofstream out(path, std::ios::binary);
    const auto u32 = [&out](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&out](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(2);
    u32(44100);
    u32(44100 * 4);
    u16(4);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const auto s = static_cast<std::int16_t>(8000 * std::sin(2 * 3.14159265358979 * 440 * i / 44100.0));
        u16(static_cast<std::uint16_t>(s));
        u16(static_cast<std::uint16_t>(s));
    }
}

AudioSinkKind sinkFromEnvironment() {
    const char* sink = std::getenv("LUMISTO_BENCH_SINK");
    return audioSinkKind(sink != nullptr ? sink : "auto");
}

struct Sample {
    double wall;       // seconds since the start
    double position;   // the graph's position, seconds
    int current;       // the panel's current line after the tick
    double presented;  // when the tick that saw it ended
};

void BM_LyricLineLatency(benchmark::State& state) {
    application();
    const fs::path folder = fs::temp_directory_path() / ("lumisto-bench-lyrics-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    writeTone(folder / "tone.wav", kSeconds);
    std::string lrc;
    std::vector<int> times;
    for (int ms = 1000; ms < (kSeconds - 1) * 1000; ms += kLineMs) {
        char tag[32];
        std::snprintf(tag, sizeof tag, "[%02d:%02d.%02d]", ms / 60000, ms / 1000 % 60, ms % 1000 / 10);
        lrc +=
            std::string(tag) + "第" + std::to_string(times.size()) + "行 line " + std::to_string(times.size()) + "\n";
        times.push_back(ms);
    }

    for (auto _ : state) {
        settings() = Settings{};
        PipelinePlaybackGraph graph;
        graph.setAudioSink(sinkFromEnvironment());
        PlayerController controller(graph, systemClock());
        Playlist list;
        MediaItem item;
        item.path = (folder / "tone.wav").string();
        list.append(item);
        controller.setPlaylist(&list);
        LyricModel lyrics;
        {
            ScopedMemoryFile file(lrc.data(), lrc.size(), "LATENCY.LRC");
            lyrics.parse("LATENCY.LRC");
        }
        lyrics.setTrackLength(kSeconds * 1000);
        VideoWindow window(graph, controller, lyrics, nullptr, systemClock());
        window.create(nullptr, {100, 600, 480, 68});
        CWindowBase::PumpMessages();
        if (!controller.playItem(0)) {
            state.SkipWithError("the tone does not play");
            break;
        }
        std::vector<Sample> samples;
        const auto start = std::chrono::steady_clock::now();
        const auto seconds = [&start] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
        auto next = std::chrono::steady_clock::now();
        while (seconds() < kSeconds + 1 && (samples.size() < 50 || graph.isRunning())) {
            std::this_thread::sleep_until(next);
            next += std::chrono::milliseconds(40);
            CWindowBase::PumpMessages();
            const double wall = seconds();
            const double position = static_cast<double>(graph.currentPosition() - controller.itemStart) / 1e7;
            controller.tick();
            window.tick();
            samples.push_back({wall, position, lyrics.display().currentEntry, seconds()});
        }
        controller.closeMedia();

        // The heard position between two ticks moves with the wall clock:
        // the time it reached a line's time is interpolated between the
        // samples around it. A change is seen at the tick that sampled the
        // position past the time, and shown when that tick has presented.
        std::vector<double> seen;
        std::vector<double> shown;
        for (std::size_t k = 1; k < samples.size(); ++k) {
            const int line = samples[k].current;
            if (line == samples[k - 1].current || line < 0 || line >= static_cast<int>(times.size())) {
                continue;
            }
            const Sample& a = samples[k - 1];
            const Sample& b = samples[k];
            const double time = times[static_cast<std::size_t>(line)] / 1000.0;
            if (b.position <= a.position || time < a.position || time > b.position) {
                continue;  // the position jumped (a stall of the sound server), not steady play
            }
            const double reached = a.wall + (time - a.position) / (b.position - a.position) * (b.wall - a.wall);
            seen.push_back((b.wall - reached) * 1000.0);
            shown.push_back((b.presented - reached) * 1000.0);
        }
        if (seen.empty()) {
            state.SkipWithError("no line changes were seen");
            break;
        }
        const auto outside = [](const std::vector<double>& values) {
            return static_cast<double>(
                std::count_if(values.begin(), values.end(), [](double v) { return v < 0 || v > 40; }));
        };
        state.counters["lines"] = static_cast<double>(seen.size());
        state.counters["seen_min_ms"] = *std::min_element(seen.begin(), seen.end());
        state.counters["seen_max_ms"] = *std::max_element(seen.begin(), seen.end());
        state.counters["shown_min_ms"] = *std::min_element(shown.begin(), shown.end());
        state.counters["shown_max_ms"] = *std::max_element(shown.begin(), shown.end());
        state.counters["seen_late"] = outside(seen);
        state.counters["shown_late"] = outside(shown);
    }
    fs::remove_all(folder);
}

BENCHMARK(BM_LyricLineLatency)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
