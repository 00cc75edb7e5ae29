// Plays through a real PulseAudio server and records what comes out of its
// sink: the running one, or else a private one with a null sink (skipped
// only where PulseAudio is not installed).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>

#include "playback/pipeline_playback_graph.h"
#include "support/sound_server.h"
#include "support/test_support.h"

namespace {

// Records the monitor of the default sink into a raw 16-bit stereo file.
pid_t startRecording(const std::string& sink, const std::string& path) {
    const pid_t pid = fork();
    if (pid == 0) {
        const std::string device = "--device=" + sink + ".monitor";
        const std::string file = path;
        execlp("parecord", "parecord", device.c_str(), "--raw", "--format=s16le", "--rate=48000", "--channels=2",
               file.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

double peakOf(const std::string& raw) {
    double peak = 0;
    for (std::size_t i = 0; i + 1 < raw.size(); i += 2) {
        const auto sample =
            static_cast<std::int16_t>(static_cast<unsigned char>(raw[i]) | static_cast<unsigned char>(raw[i + 1]) << 8);
        peak = std::max(peak, std::abs(static_cast<double>(sample)));
    }
    return peak;
}

}  // namespace

TEST(PulsePlayback, SoundComesOutAndPositionsAdvance) {
    const SoundServer server(SoundServer::Kind::kAnyRunning);
    if (!server.available()) {
        GTEST_SKIP() << server.why();
    }
    using namespace std::chrono;
    TempFolder folder;
    const std::string recording = folder.file("monitor.raw");
    const std::string sink = server.defaultSink();
    ASSERT_FALSE(sink.empty());
    const pid_t recorder = startRecording(sink, recording);
    ASSERT_GT(recorder, 0);
    // Wait until the recorder's stream exists, so that it hears the start.
    for (int i = 0; i < 500 && std::system("pactl list short source-outputs | grep -q .") != 0; ++i) {
        std::this_thread::sleep_for(milliseconds(10));
    }

    PipelinePlaybackGraph graph;
    graph.setAudioSink(AudioSinkKind::Pulse);
    ASSERT_TRUE(graph.open(sourcePath("tests/fixtures/streams/tone.flac"))) << graph.error();
    graph.run();
    // A new stream on a null sink may take a while to start; time from the first buffer.
    const auto deadline = steady_clock::now() + seconds(5);
    while (graph.currentPosition() == 0 && steady_clock::now() < deadline) {
        std::this_thread::sleep_for(milliseconds(5));
    }
    const std::int64_t first = graph.currentPosition();
    ASSERT_GT(first, 0);
    std::this_thread::sleep_for(milliseconds(600));
    const std::int64_t later = graph.currentPosition();
    EXPECT_GE(later - first, 3000000);  // at least 0.5 s of audio per second of wall time

    graph.hold();
    const std::int64_t held = graph.currentPosition();
    std::this_thread::sleep_for(milliseconds(200));
    EXPECT_NEAR(static_cast<double>(graph.currentPosition()), static_cast<double>(held), 2e5);
    graph.run();
    while (graph.isRunning() && steady_clock::now() < deadline + seconds(10)) {
        std::this_thread::sleep_for(milliseconds(10));
    }
    EXPECT_FALSE(graph.isRunning());
    EXPECT_EQ(graph.error(), "");
    graph.close();

    std::this_thread::sleep_for(milliseconds(300));
    kill(recorder, SIGINT);
    int status = 0;
    waitpid(recorder, &status, 0);
    // The tone rises to full scale; what came out must be far from silence.
    EXPECT_GT(peakOf(readBytes(recording)), 8000.0);
}
