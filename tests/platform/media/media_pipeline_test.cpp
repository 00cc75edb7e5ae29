/*
 * Plays short media files through MediaPipeline and checks what comes out: the bytes in a WAV
 * file, the duration and position, the video frames and the error text. The tests share one
 * course: create, add elements, connect or render them, preroll, and only then seek or run. State
 * such as position, elements and video frames is read before destroy(), the written WAV file after
 * it. Times are in units of 100 ns, so 1e7 is one second.
 */
#include "platform/media/media_pipeline.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "support/test_support.h"

namespace {

std::string fixture(const char* name) {
    return sourcePath(std::string("tests/fixtures/media/") + name);
}

// Plays until the end is reached (or 20 s pass, which fails the test).
bool playToEnd(MediaPipeline& p) {
    p.run();
    for (int i = 0; i < 4000; ++i) {
        if (!p.isRunning()) {
            // Reaching a stop is not enough: a pipeline that halted on an error has stopped as
            // well, so the error text decides.
            return p.error().empty();
        }
        usleep(5000);
    }
    return false;
}

std::size_t wavDataBytes(const std::string& path) {
    return readWavFile(path).data.size();
}

// elements() returns pairs with the name given by the test first and the factory second; hasName()
// below searches the other half.
bool hasFactory(const MediaPipeline& p, const std::string& factory) {
    const auto all = p.elements();
    return std::any_of(all.begin(), all.end(), [&](const auto& e) { return e.second == factory; });
}

bool hasName(const MediaPipeline& p, const std::string& name) {
    const auto all = p.elements();
    return std::any_of(all.begin(), all.end(), [&](const auto& e) { return e.first == name; });
}

class MediaPipelineTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(MediaPipeline::initialize()); }
    TempFolder folder;
};

}  // namespace

TEST(MediaPipelineVolume, HundredthsOfDecibelToGain) {
    // The gain is 10 to the power of value / 2000, so -2000 gives 0.1 and -250 gives 0.7498942.
    // Values above 0 are held at 1. From -10000 down the gain is exactly 0, where the formula
    // would still give 0.00001, which is more than the tolerance of 1e-6.
    const struct {
        int value;
        double gain;
    } cases[] = {{0, 1.0}, {5, 1.0}, {-2000, 0.1}, {-4000, 0.01}, {-250, 0.7498942}, {-10000, 0.0}, {-12000, 0.0}};
    for (const auto& c : cases) {
        EXPECT_NEAR(volumeGain(c.value), c.gain, 1e-6) << c.value;
    }
    EXPECT_EQ(audioSinkKind("fake"), AudioSinkKind::Fake);
    EXPECT_EQ(audioSinkKind("pulse"), AudioSinkKind::Pulse);
    EXPECT_EQ(audioSinkKind("alsa"), AudioSinkKind::Alsa);
    EXPECT_EQ(audioSinkKind("auto"), AudioSinkKind::Auto);
    // A name that is not known falls back to Auto instead of failing.
    EXPECT_EQ(audioSinkKind("speaker"), AudioSinkKind::Auto);
}

TEST_F(MediaPipelineTest, WavThroughParserPlaysWholeAndKeepsTheBytes) {
    MediaPipeline p;
    ASSERT_TRUE(p.create());
    const std::string out = folder.file("out.wav");
    const MediaElement source = p.addFileSource(fixture("tone.wav"), "Source");
    const MediaElement parser = p.addElement("wavparse", "WAV Parser");
    const MediaElement writer = p.addWavFileWriter(out, "Writer");
    ASSERT_TRUE(source && parser && writer);
    ASSERT_TRUE(p.connect(source, parser));
    ASSERT_TRUE(p.connect(parser, writer));
    ASSERT_TRUE(p.preroll());
    EXPECT_NEAR(static_cast<double>(p.duration()), 1e7, 1e4);
    EXPECT_TRUE(p.seekCapabilities().all());
    EXPECT_FALSE(p.hasVideo());
    ASSERT_TRUE(playToEnd(p));
    p.destroy();
    // One second holds 44,100 frames of 4 bytes, 176,400 in all. The next check compares the
    // content, since a right size alone would not show altered samples.
    EXPECT_EQ(wavDataBytes(out), 44100u * 4u);
    EXPECT_TRUE(readWavFile(out).data == readWavFile(fixture("tone.wav")).data);
}

TEST_F(MediaPipelineTest, SeekContinuesFromThePosition) {
    MediaPipeline p;
    ASSERT_TRUE(p.create());
    const std::string out = folder.file("out.wav");
    const MediaElement source = p.addFileSource(fixture("tone.wav"), "Source");
    const MediaElement parser = p.addElement("wavparse", "WAV Parser");
    const MediaElement writer = p.addWavFileWriter(out, "Writer");
    ASSERT_TRUE(p.connect(source, parser) && p.connect(parser, writer));
    ASSERT_TRUE(p.preroll());
    ASSERT_TRUE(p.seek(5000000));  // 0.5 s
    ASSERT_TRUE(playToEnd(p));
    // The position counts from the start of the file, not from the seek, so it ends near one
    // second although only half a second was played. The margin is 20 ms.
    EXPECT_NEAR(static_cast<double>(p.position()), 1e7, 2e5);
    p.destroy();
    // The half second left after the seek is 22,050 frames, or 88,200 bytes; a seek that landed
    // even one frame off would show here.
    EXPECT_EQ(wavDataBytes(out), 22050u * 4u);
}

TEST_F(MediaPipelineTest, ContainersReachTheAudioEntryAndTheVideoOutput) {
    struct Case {
        const char* file;
        const char* splitter;  // factory placed between source and audio, or nullptr for the generic path
        bool video;
    };
    const Case cases[] = {
        {"clip.avi", "avidemux", true}, {"clip.mpg", "mpegpsdemux", true}, {"tone.wma", "asfdemux", false},
        {"tone.wma", nullptr, false},   {"clip.avi", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + (c.splitter ? c.splitter : "generic"));
        MediaPipeline p;
        ASSERT_TRUE(p.create());
        const std::string out = folder.file("out.wav");
        const MediaElement source = p.addFileSource(fixture(c.file), "Source");
        const MediaElement writer = p.addWavFileWriter(out, "Writer");
        // With a named splitter the audio is connected by hand and render() then takes care of
        // what the splitter has left, such as video. Without one, the writer is announced as the
        // audio entry first, so that render() can build the whole path from the source to it.
        if (c.splitter != nullptr) {
            const MediaElement splitter = p.addElement(c.splitter, "Splitter");
            ASSERT_TRUE(p.connect(source, splitter));
            ASSERT_TRUE(p.connect(splitter, writer));
            ASSERT_TRUE(p.render(splitter));
        } else {
            p.setAudioEntry(writer);
            ASSERT_TRUE(p.render(source));
        }
        ASSERT_TRUE(p.preroll()) << p.error();
        EXPECT_EQ(p.hasVideo(), c.video);
        if (c.video) {
            EXPECT_EQ(p.videoSize(), std::make_pair(64, 48));
        }
        EXPECT_NEAR(static_cast<double>(p.duration()), 1e7, 1.5e6);
        EXPECT_TRUE(hasName(p, "Source"));
        // Expected on both routes, so decoding goes through decodebin even when the splitter was
        // chosen by the test.
        EXPECT_EQ(hasFactory(p, "decodebin"), true);
        ASSERT_TRUE(playToEnd(p));
        // The last frame waits in the mailbox at the decoded size.
        HeldVideoFrame last;
        // For a file with sound only there is no frame to take and the call returns false.
        EXPECT_EQ(p.takeVideoFrame(last), c.video);
        if (c.video) {
            EXPECT_GT(p.videoCounts().delivered, 10u);
            EXPECT_EQ(last.frame().width, 64);
            EXPECT_EQ(last.frame().height, 48);
            // A row takes at least 64 pixels of 4 bytes, 256 in all; it may be longer, so code
            // that reads the frame has to step by the stride and not by the width.
            EXPECT_GE(last.frame().stride, 64 * 4);
        }
        p.destroy();
        // About one second of 44.1 kHz stereo reached the writer.
        EXPECT_NEAR(static_cast<double>(wavDataBytes(out)), 44100.0 * 4, 44100.0 * 4 * 0.15);
    }
}

TEST_F(MediaPipelineTest, FailuresAreReported) {
    writeBytes(folder.file("notes.txt"), "this is not media at all\n");
    // One path does not exist and the other opens but holds plain text, so both a failed open and
    // unknown content are covered.
    for (const std::string& path : {folder.file("missing.wav"), folder.file("notes.txt")}) {
        SCOPED_TRACE(path);
        MediaPipeline p;
        ASSERT_TRUE(p.create());
        p.setAudioSinkKind(AudioSinkKind::Fake);
        const MediaElement source = p.addFileSource(path, "Source");
        const MediaElement renderer = p.addAudioRenderer("Audio Renderer");
        p.setAudioEntry(renderer);
        // The result is not checked here because the failure may show up in this call or only in
        // preroll(); what counts is that preroll() refuses and leaves an error text.
        p.render(source);
        EXPECT_FALSE(p.preroll(5000));
        EXPECT_FALSE(p.error().empty());
        EXPECT_FALSE(p.isRunning());
    }
    // A pipeline on which create() was never called must still answer these calls, with zero or
    // false.
    MediaPipeline none;
    EXPECT_FALSE(none.isRunning());
    EXPECT_EQ(none.position(), 0);
    EXPECT_FALSE(none.seek(0));
}

TEST_F(MediaPipelineTest, FakeRendererPlaysInRealTime) {
    MediaPipeline p;
    ASSERT_TRUE(p.create());
    p.setAudioSinkKind(AudioSinkKind::Fake);
    const MediaElement source = p.addFileSource(fixture("tone.wav"), "Source");
    const MediaElement parser = p.addElement("wavparse", "WAV Parser");
    const MediaElement renderer = p.addAudioRenderer("Audio Renderer");
    ASSERT_TRUE(p.connect(source, parser) && p.connect(parser, renderer));
    ASSERT_TRUE(p.preroll());
    p.setVolume(-1000);
    p.run();
    EXPECT_TRUE(p.isRunning());
    p.stop();  // pause keeps the position
    EXPECT_FALSE(p.isRunning());
    // Seeks while paused to 0.9 s, so that a tenth of a second is left to play. It also shows that
    // a stopped pipeline can be run again.
    ASSERT_TRUE(p.seek(9000000));
    ASSERT_TRUE(playToEnd(p));
    EXPECT_NEAR(static_cast<double>(p.position()), 1e7, 2e5);
}
