// Plays one file through Lumisto's playback graph to a sound device, for a
// given number of seconds or to its end: a developer's tool for listening and
// for measuring the CPU that real-time playback costs.
//
// Usage: play_file FILE [SECONDS] [auto|pulse|alsa|fake]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "playback/pipeline_playback_graph.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: play_file FILE [SECONDS] [auto|pulse|alsa|fake]\n");
        return 2;
    }
    const double seconds = argc > 2 ? std::atof(argv[2]) : 0.0;
    PipelinePlaybackGraph graph;
    graph.setAudioSink(audioSinkKind(argc > 3 ? argv[3] : "auto"));
    if (!graph.open(argv[1])) {
        std::fprintf(stderr, "play_file: cannot play %s: %s\n", argv[1], graph.error().c_str());
        return 2;
    }
    graph.run();
    const auto start = std::chrono::steady_clock::now();
    while (graph.isRunning()) {
        if (seconds > 0 && std::chrono::steady_clock::now() - start > std::chrono::duration<double>(seconds)) {
            break;
        }
        usleep(40000);  // the player's tick
    }
    std::printf("played %.2f s of %.2f s\n", graph.currentPosition() / 1e7, graph.duration() / 1e7);
    graph.close();
    return 0;
}
