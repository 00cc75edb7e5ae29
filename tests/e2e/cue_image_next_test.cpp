// Quick "next" presses over the tracks of one CUE image, through the real
// pipeline and a real PulseAudio sink (a private server), with the fake clock
// driving the controller at the player's own 40-ms pace: every track must be
// heard within 500 ms of its start. Each press within the image is a seek in
// a playing graph. Two faults made a track say "Playing" and stay at 0:00 in
// silence: a fade-in starting from a gain of exactly 0, which the volume
// element turns into gap buffers that the sink waits behind for good, and a
// PulseAudio stream flushed after it had played, which now and then never
// started again.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "library/playlist.h"
#include "playback/pipeline_playback_graph.h"
#include "player/player_controller.h"
#include "support/fake_playback_graph.h"
#include "support/sound_server.h"
#include "support/test_support.h"

namespace {

constexpr int kRounds = 20;
constexpr int kNextsPerRound = 200;
constexpr std::int64_t kHeard = 800000;  // 80 ms of the track, 100-ns units

}  // namespace

TEST(CueImage, EveryQuickNextStartsItsTrack) {
    using namespace std::chrono;
    const SoundServer server(SoundServer::Kind::kPrivate);
    if (!server.available()) {
        GTEST_SKIP() << server.why();
    }
    Playlist list;
    ASSERT_EQ(list.addPath(sourcePath("tests/fixtures/media/cue_image.cue")), 0);
    ASSERT_EQ(list.count(), 4);
    PipelinePlaybackGraph graph;
    graph.setAudioSink(AudioSinkKind::Pulse);
    FakeClock clock;
    PlayerController controller(graph, clock);
    controller.setPlaylist(&list);
    controller.repeat = 1;
    const auto tick = [&] {
        clock.now += 40;
        controller.tick();
    };

    int stalls = 0;
    for (int round = 0; round < kRounds && stalls == 0; ++round) {
        ASSERT_TRUE(controller.playFrom(0)) << graph.error();
        for (int n = 0; n < kNextsPerRound && stalls == 0; ++n) {
            controller.next();
            // The fade-out counts ticks: it is over at once.
            for (int t = 0; t < 20 && controller.fadeState == PlayerController::kFadeToNext; ++t) {
                tick();
            }
            const int position = list.playingPosition();
            const auto deadline = steady_clock::now() + milliseconds(500);
            std::int64_t heard = 0;
            // Ticks at the player's own pace: the fade-in's first step comes
            // 40 ms after the seek, as in the running program.
            while (heard < kHeard && steady_clock::now() < deadline) {
                std::this_thread::sleep_for(milliseconds(40));
                tick();
                heard = graph.currentPosition() - controller.itemStart;
            }
            if (heard < kHeard) {
                ++stalls;
                ADD_FAILURE() << "round " << round << ", next " << n << ": track " << position + 1 << " stays at "
                              << heard / 10000 << " ms (" << (controller.isPlaying() ? "playing" : "not playing")
                              << ")";
            }
            EXPECT_EQ(list.playingPosition(), position);
        }
    }
    controller.closeMedia();
}
