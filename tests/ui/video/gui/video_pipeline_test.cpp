// The video window on real pipelines with the media fixtures, the sound in
// a fake sink that keeps real time: frames change in the canvas, a paused
// seek shows its frame, closing brings the cover back, colour bars keep
// their colours (the byte order), and the awkward files play.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "core/diag_log.h"
#include "playback/pipeline_playback_graph.h"
#include "support/test_support.h"
#include "ui/video/gui/video_window_fixture.h"

namespace {

using namespace video_test;

class VideoPipelineTest : public ::testing::Test {
protected:
    VideoPipelineTest() : controller(graph, systemClock()), window(graph, controller, lyrics, nullptr, systemClock()) {}

    void SetUp() override {
        offscreenWindows();
        settings() = Settings{};
        oneCover(0xFF3060C0);
        graph.setAudioSink(AudioSinkKind::Fake);
        controller.setPlaylist(&list);
        PlayerViews views;
        views.placeVideo = [this] { window.placeVideo(); };
        controller.setViews(views);
        window.setHooks(main.hooks());
        ASSERT_TRUE(window.create(nullptr, main.rect));
        CWindowBase::PumpMessages();
    }
    void TearDown() override {
        controller.closeMedia();
        window.DestroyPlatformWindow();
        CWindowBase::PumpMessages();
    }

    void play(const char* fixture) {
        MediaItem item;
        item.path = sourcePath(std::string("tests/fixtures/media/") + fixture);
        list.append(item);
        ASSERT_TRUE(controller.playItem(list.count() - 1)) << graph.error();
    }
    // Runs the event loop and the ticks until `done` or `seconds` pass.
    bool runUntil(const std::function<bool()>& done, double seconds = 5) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        auto nextTick = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() < end) {
            CWindowBase::PumpMessages();
            if (std::chrono::steady_clock::now() >= nextTick) {
                nextTick += std::chrono::milliseconds(40);
                controller.tick();
                window.tick();
            }
            if (done()) {
                return true;
            }
            usleep(2000);
        }
        return false;
    }
    // What the video area of the canvas holds.
    std::uint64_t picture() const {
        const ImageRect a = window.videoArea();
        std::uint64_t sum = 1469598103934665603ull;
        for (int y = a.top; y < a.top + a.height; y += 3) {
            for (int x = a.left; x < a.left + a.width; x += 3) {
                sum = (sum ^ (window.canvas.GetPixel(x, y) & 0xFFFFFF)) * 1099511628211ull;
            }
        }
        return sum;
    }

    PipelinePlaybackGraph graph;
    Playlist list;
    PlayerController controller;
    LyricModel lyrics;
    MainWindowStandIn main;
    VideoWindow window;
};

TEST_F(VideoPipelineTest, FramesChangeAPausedSeekShowsItsFrameAndClosingBringsTheCoverBack) {
    play("clip.avi");
    std::set<std::uint64_t> seen;
    ASSERT_TRUE(runUntil([&] {
        if (window.videoVisible()) {
            seen.insert(picture());
        }
        return seen.size() >= 5;
    })) << seen.size();
    ASSERT_FALSE(graph.audioOnly());

    controller.pause();
    ASSERT_TRUE(runUntil([&] { return !graph.isRunning() && !controller.wasRunning; }));
    runUntil([] { return false; }, 0.2);
    const std::uint64_t paused = picture();
    controller.seekAbsolute(2000000);  // 0.2 s: a frame the clip passed long ago
    EXPECT_TRUE(runUntil([&] { return picture() != paused; }, 3));
    EXPECT_FALSE(graph.isRunning());

    // The cover, which waited while the video showed, enters again.
    const ImageRect a = window.videoArea();
    controller.closeMedia();
    window.tick();
    EXPECT_FALSE(window.videoVisible());
    EXPECT_TRUE(runUntil([&] {
        const std::uint32_t c = window.canvas.GetPixel(a.left + 16 + 48, a.top + 28 + 48);
        return (c & 0xFF) > 0x60 && (c & 0xFF) > ((c >> 16) & 0xFF) + 0x30;
    }));
}

TEST_F(VideoPipelineTest, ColourBarsKeepTheirColours) {
    play("bars.avi");
    ASSERT_TRUE(runUntil([&] { return window.videoVisible() && graph.framesShown() >= 3; }));
    // The 4:3 picture fitted into the area, centred: red, green and blue
    // bars of 22, 22 and 20 of its 64 columns.
    const ImageRect a = window.videoArea();
    const int w = a.height * 64 / 48;
    const int left = a.left + (a.width - w) / 2;
    const int y = a.top + a.height / 2;
    struct Bar {
        int column;
        int channel;  // shift of the bright channel
    };
    for (const Bar& bar : {Bar{11, 16}, Bar{33, 8}, Bar{54, 0}}) {
        SCOPED_TRACE(bar.channel);
        const std::uint32_t c = window.canvas.GetPixel(left + bar.column * w / 64, y);
        for (int shift = 0; shift <= 16; shift += 8) {
            const int value = static_cast<int>((c >> shift) & 0xFF);
            if (shift == bar.channel) {
                EXPECT_GT(value, 220) << std::hex << c;
            } else {
                EXPECT_LT(value, 40) << std::hex << c;
            }
        }
    }
    // Beside the picture the area is black.
    EXPECT_EQ(window.canvas.GetPixel(a.left + 2, y) & 0xFFFFFF, 0u);
}

TEST_F(VideoPipelineTest, AwkwardFilesPlay) {
    struct Case {
        const char* file;
        bool frames;
        double seconds;      // at least this far played
        const char* logged;  // in the diagnostic log, or null
    };
    const Case cases[] = {
        {"tiny.mkv", true, 0.8, nullptr},
        {"huge.mkv", true, 0.8, nullptr},
        {"odd.mkv", true, 0.8, nullptr},
        {"resize.mpg", true, 1.0, nullptr},
        {"silent.mkv", true, 0.8, nullptr},
        {"still.mkv", true, 1.8, nullptr},
        {"undecodable.avi", false, 0.8, "no decoder"},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        list.clear();
        setLogFile(folder.file("DIAG.LOG"));  // a new run of the log
        play(c.file);
        std::int64_t furthest = 0;
        std::uint64_t frames = 0;
        bool started = false;
        const bool ended = runUntil(
            [&] {
                furthest = std::max(furthest, graph.currentPosition());
                frames = std::max(frames, graph.framesShown());
                const bool running = graph.isRunning();
                started = started || running;
                return started && !running;
            },
            8);
        EXPECT_TRUE(ended);
        EXPECT_EQ(frames > 0, c.frames) << frames;
        EXPECT_GE(static_cast<double>(furthest) / 1e7, c.seconds);
        controller.closeMedia();
        std::ifstream in(logFile());
        std::stringstream log;
        log << in.rdbuf();
        if (c.logged != nullptr) {
            EXPECT_NE(log.str().find(c.logged), std::string::npos) << log.str();
        }
        if (c.frames) {
            EXPECT_NE(log.str().find("frames shown"), std::string::npos) << log.str();
        }
    }
}

}  // namespace
