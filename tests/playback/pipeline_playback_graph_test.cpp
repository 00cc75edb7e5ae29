/*
 * Plays real fixture files through PipelinePlaybackGraph and judges the result by the elements in
 * the graph, the reported times and the 16-bit WAV it writes. Each test chooses its output before
 * open, then runs, and polls until the graph stops by itself; where a WAV is checked, the graph is
 * closed before the file is read back. Two tests compare the samples with what the ffmpeg command
 * makes of the same file, so they need it on the path. Positions and durations are in 100-ns
 * units, so 10,000,000 is one second.
 */
#include "playback/pipeline_playback_graph.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

std::string fixture(const std::string& name) {
    return sourcePath("tests/fixtures/" + name);
}

// What a shell command writes to its standard output.
std::string commandOutput(const std::string& command) {
    std::string out;
    // A failed popen gives an empty string, as does a command that prints nothing. The tests
    // assert the size of the reference, so a machine without ffmpeg fails there and not in a
    // comparison of nothing with nothing.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[65536];
        std::size_t n = 0;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            // Appending by count keeps the zero bytes that raw samples are full of.
            out.append(buffer, n);
        }
        pclose(pipe);
    }
    return out;
}

// What ffmpeg decodes from a file, as 16-bit little-endian samples.
std::string referenceDecode(const std::string& path) {
    // No rate or channel count is given, so the samples keep those of the file; the result can be
    // compared byte for byte only with a file already at 48 kHz.
    return commandOutput("ffmpeg -v error -i '" + path + "' -f s16le - 2>/dev/null");
}

// Polls every 5 ms, up to 6,000 times, so a graph that never stops fails after about 30 seconds
// instead of hanging the test run.
bool playToEnd(PlaybackGraph& graph) {
    graph.run();
    for (int i = 0; i < 6000 && graph.isRunning(); ++i) {
        usleep(5000);
    }
    return !graph.isRunning();
}

// Puts names and factories in one flat list, so a case can ask for "MP3 Reader" and "wavparse" in
// the same way.
std::vector<std::string> names(const PipelinePlaybackGraph& graph) {
    std::vector<std::string> out;
    for (const auto& [name, factory] : graph.elements()) {
        out.push_back(name);
        out.push_back(factory);
    }
    return out;
}

bool contains(const std::vector<std::string>& all, const std::string& item) {
    return std::find(all.begin(), all.end(), item) != all.end();
}

class GraphTest : public ::testing::Test {
protected:
    TempFolder folder;
};

}  // namespace

TEST_F(GraphTest, EveryRouteDecodesThroughTheTransformAndScopeTo48k) {
    struct Case {
        const char* file;
        std::vector<std::string> elements;  // names and factories that must be in the graph
        double seconds;
        bool video;
    };
    const Case cases[] = {
        {"streams/tone.mp3", {"MP3 Reader", "MP3 Parser", "wavparse"}, 2.0, false},
        {"streams/tone.flac", {"FLAC Reader", "FLAC Parser", "wavparse"}, 2.0, false},
        {"streams/tone.ogg", {"OGG Vorbis Reader", "OGG Vorbis Parser", "wavparse"}, 2.0, false},
        {"streams/tone.ape", {"APE Reader", "APE Parser", "wavparse"}, 2.0, false},
        {"streams/tone.tta", {"TTA Reader", "TTA Parser", "wavparse"}, 2.0, false},
        {"streams/mono.mp3", {"MP3 Reader", "MP3 Parser"}, 1.0, false},
        {"media/tone.wav", {"Source", "decodebin"}, 1.0, false},
        {"media/tone.wma", {"Source", "ASF Reader", "asfdemux"}, 1.0, false},
        {"media/clip.avi", {"Source", "AVI Splitter", "avidemux"}, 1.0, true},
        {"media/clip.mpg", {"Source", "MPG Splitter", "mpegpsdemux"}, 1.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        PipelinePlaybackGraph graph;
        const std::string out = folder.file("out.wav");
        graph.setWavOutput(out);
        ASSERT_TRUE(graph.open(fixture(c.file))) << graph.error();
        EXPECT_NEAR(graph.duration() / 1e7, c.seconds, 0.1);
        EXPECT_EQ(graph.audioOnly(), !c.video);
        const auto all = names(graph);
        for (const std::string& e : c.elements) {
            EXPECT_TRUE(contains(all, e)) << e;
        }
        EXPECT_TRUE(contains(all, "Audio TransForm"));
        EXPECT_TRUE(contains(all, "Audio Scope"));
        EXPECT_TRUE(contains(all, "Audio Renderer"));
        ASSERT_TRUE(playToEnd(graph));
        EXPECT_EQ(graph.error(), "");
        graph.close();
        const WavFile w = readWavFile(out);
        EXPECT_EQ(w.rate, 48000);
        EXPECT_EQ(w.bits, 16);
        // Bytes over bytes per second: two seconds of stereo are 384,000 / (48000 * 2 * 2) = 2.0.
        // Dividing by the file's own channel count lets mono files pass too.
        EXPECT_NEAR(static_cast<double>(w.data.size()) / (48000.0 * 2 * w.channels), c.seconds, 0.1);
    }
}

TEST_F(GraphTest, LosslessAt48kIsBitExactAndSeeksContinueFromThere) {
    const std::string input = fixture("media/tone48.flac");
    const std::string reference = referenceDecode(input);
    // One second of stereo: 48,000 frames of 4 bytes.
    ASSERT_EQ(reference.size(), 48000u * 4u);
    PipelinePlaybackGraph graph;
    const std::string whole = folder.file("whole.wav");
    graph.setWavOutput(whole);
    ASSERT_TRUE(graph.open(input));
    ASSERT_TRUE(playToEnd(graph));
    graph.close();
    // Compared inside EXPECT_TRUE so that a mismatch does not print both sample strings.
    EXPECT_TRUE(readWavFile(whole).data == reference);

    const std::string tail = folder.file("tail.wav");
    graph.setWavOutput(tail);
    ASSERT_TRUE(graph.open(input));
    ASSERT_TRUE(graph.seek(2500000));  // 0.25 s
    ASSERT_TRUE(playToEnd(graph));
    graph.close();
    // 0.25 s is 12,000 frames, so the first 48,000 bytes of the reference must be gone and the
    // other 144,000 follow exactly; a seek that lands one frame off fails.
    EXPECT_TRUE(readWavFile(tail).data == reference.substr(12000 * 4));
}

TEST_F(GraphTest, RefusalsLeaveNoGraph) {
    // The byte 0x55 repeated never forms the run of set bits that starts an MP3 frame, so only the
    // name says MP3.
    writeBytes(folder.file("noise.mp3"), std::string(4096, '\x55'));
    // Four damaged header bytes: the decoder opens, announces the whole
    // length, and then delivers nothing.
    const auto damaged = [&](const std::string& name, std::size_t at) {
        std::string bytes = readBytes(fixture("streams/" + name));
        // Four bytes replace four, so the file keeps its length and everything after them keeps
        // its place.
        bytes.replace(at, 4, "\xFF\xFF\xFF\xFF");
        const std::string path = folder.file("damaged-" + name);
        writeBytes(path, bytes);
        return path;
    };
    // Named pipes would block the first reader for good.
    for (const char* name : {"pipe.flac", "pipe.wav"}) {
        ASSERT_EQ(::mkfifo(folder.file(name).c_str(), 0600), 0);
    }
    for (const std::string& path :
         {fixture("media/empty.wav"), folder.file("missing.flac"), folder.file("noise.mp3"), damaged("tone.flac", 18),
          damaged("tone.ape", 12), folder.file("pipe.flac"), folder.file("pipe.wav")}) {
        SCOPED_TRACE(path);
        PipelinePlaybackGraph graph;
        graph.setAudioSink(AudioSinkKind::Fake);
        EXPECT_FALSE(graph.open(path));
        EXPECT_FALSE(graph.hasGraph());
        EXPECT_EQ(graph.duration(), 0);
        EXPECT_FALSE(graph.isRunning());
        // Without a graph even a seek to the start is refused.
        EXPECT_FALSE(graph.seek(0));
    }
}

TEST_F(GraphTest, HoldKeepsThePositionAndRunResumes) {
    PipelinePlaybackGraph graph;
    graph.setAudioSink(AudioSinkKind::Fake);
    ASSERT_TRUE(graph.open(fixture("streams/tone.flac")));
    ASSERT_TRUE(graph.seek(10000000));  // 1 s
    graph.run();
    // Waits at most about two seconds for 0.2 s of playing; if the time runs out, the check on the
    // held position fails.
    for (int i = 0; i < 400 && graph.currentPosition() < 12000000; ++i) {
        usleep(5000);
    }
    graph.hold();
    EXPECT_FALSE(graph.isRunning());
    const std::int64_t held = graph.currentPosition();
    EXPECT_GE(held, 12000000);
    usleep(100000);
    // The tolerance is 10 ms against a sleep of 100 ms, so a position that ran on during the hold
    // would miss it tenfold.
    EXPECT_NEAR(static_cast<double>(graph.currentPosition()), static_cast<double>(held), 1e5);
    graph.run();
    EXPECT_TRUE(graph.isRunning());
    for (int i = 0; i < 400 && graph.currentPosition() < held + 1000000; ++i) {
        usleep(5000);
    }
    EXPECT_GE(graph.currentPosition(), held + 1000000);
    ASSERT_TRUE(playToEnd(graph));
    // The position stays at the end of the two-second file after playing stops, until
    // stopAndRewind takes it back.
    EXPECT_NEAR(graph.currentPosition() / 1e7, 2.0, 0.05);

    graph.stopAndRewind();
    EXPECT_LT(graph.currentPosition(), 1000000);
}

// With resampler=high a 44.1 kHz file comes out as libsoxr's very-high-quality
// resampling of it (ffmpeg's soxr at precision 28 is the reference; the two
// round differently, by up to two steps), whole and in time, also after a
// seek: the output after a seek to 1 s is the resampling of the file from there.
TEST_F(GraphTest, HighResamplerMatchesTheReferenceAndKeepsTime) {
    const std::string input = fixture("streams/tone.flac");
    const auto reference = [&](const std::string& from) {
        // The seek option stands before -i, so ffmpeg skips in the input and its resampler starts
        // at that point, as ours does after a seek.
        return commandOutput("ffmpeg -v error " + from + " -i '" + input +
                             "' -af aresample=resampler=soxr:precision=28 -ar 48000 -f s16le - 2>/dev/null");
    };
    const auto maxDifference = [](const std::string& a, const std::string& b) {
        int most = 0;
        for (std::size_t i = 0; i + 1 < std::min(a.size(), b.size()); i += 2) {
            // Without the casts to unsigned, a low byte of 0x80 or more could be sign-extended and
            // overwrite the high byte. The bytes FE FF give 0xFFFE, which is -2.
            const auto x =
                static_cast<std::int16_t>(static_cast<std::uint8_t>(a[i]) | (static_cast<std::uint8_t>(a[i + 1]) << 8));
            const auto y =
                static_cast<std::int16_t>(static_cast<std::uint8_t>(b[i]) | (static_cast<std::uint8_t>(b[i + 1]) << 8));
            most = std::max(most, std::abs(x - y));
        }
        return most;
    };
    struct Case {
        std::int64_t seek;  // 100-ns units, -1 for none
        const char* from;
        std::size_t frames;
    };
    // Two seconds at 44.1 kHz are 88,200 frames and become 96,000 at 48 kHz; from 1 s on, half of
    // that is left.
    for (const Case c : {Case{-1, "", 96000}, Case{10000000, "-ss 1", 48000}}) {
        SCOPED_TRACE(c.seek);
        PipelinePlaybackGraph graph;
        graph.setResamplerQuality(ResamplerQuality::high);
        const std::string out = folder.file("high.wav");
        graph.setWavOutput(out);
        ASSERT_TRUE(graph.open(input));
        if (c.seek >= 0) {
            ASSERT_TRUE(graph.seek(c.seek));
        }
        ASSERT_TRUE(playToEnd(graph));
        graph.close();
        const std::string ours = readWavFile(out).data;
        const std::string theirs = reference(c.from);
        // The sizes must be asserted first, because maxDifference looks only at the common length
        // and would let a cut-off output pass.
        ASSERT_EQ(ours.size(), c.frames * 4);
        ASSERT_EQ(theirs.size(), c.frames * 4);
        EXPECT_LE(maxDifference(ours, theirs), 2);
    }

    // Played against the clock, the stamped buffers end where the file ends.
    PipelinePlaybackGraph graph;
    graph.setResamplerQuality(ResamplerQuality::high);
    graph.setAudioSink(AudioSinkKind::Fake);
    ASSERT_TRUE(graph.open(input));
    // Starts at 1.5 s, so the end position also shows that the time stamps after a seek count from
    // the seek target and not from zero.
    ASSERT_TRUE(graph.seek(15000000));
    ASSERT_TRUE(playToEnd(graph));
    EXPECT_NEAR(graph.currentPosition() / 1e7, 2.0, 0.05);
}
