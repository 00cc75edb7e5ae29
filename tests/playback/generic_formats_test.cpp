// The formats of today's libraries play through the generic pipeline (a file
// source and whatever decoder GStreamer finds) and still pass the player's
// own transform and scope, as Windows Media files do. A file whose decoder
// the machine lacks is skipped with the name of the missing plugin.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/media/media_pipeline.h"
#include "playback/pipeline_playback_graph.h"
#include "support/test_support.h"

namespace {

bool playToEnd(PlaybackGraph& graph) {
    graph.run();
    for (int i = 0; i < 6000 && graph.isRunning(); ++i) {
        usleep(5000);
    }
    return !graph.isRunning();
}

}  // namespace

TEST(GenericFormats, EachPlaysToItsLengthThroughTheOwnChain) {
    struct Case {
        const char* file;
        std::vector<const char*> needs;  // GStreamer element factories
        double seconds;
        int channels;
        bool video;
    };
    const Case cases[] = {
        {"tone.opus", {"oggdemux", "opusdec"}, 1.0, 2, false},
        {"tone.oga", {"oggdemux", "vorbisdec"}, 1.0, 2, false},
        {"tone.m4a", {"qtdemux", "avdec_aac"}, 1.0, 2, false},
        {"tone.m4b", {"qtdemux", "avdec_aac"}, 1.0, 2, false},
        {"tone.mp4", {"qtdemux", "avdec_aac"}, 1.0, 2, false},
        {"tone.aac", {"aacparse", "avdec_aac"}, 1.04, 2, false},
        {"tone.mka", {"matroskademux", "vorbisdec"}, 1.0, 2, false},
        {"clip.mkv", {"matroskademux", "opusdec", "jpegdec"}, 1.0, 2, true},
        {"tone.webm", {"matroskademux", "opusdec"}, 1.0, 2, false},
        {"tone.wv", {"wavpackparse", "wavpackdec"}, 1.0, 1, false},
        {"tone.dsf", {"avdemux_dsf", "avdec_dsd_lsbf"}, 0.5, 1, false},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string missing;
        for (const char* element : c.needs) {
            if (!hasMediaElement(element)) {
                missing += std::string(missing.empty() ? "" : ", ") + element;
            }
        }
        if (!missing.empty()) {
            std::printf("skipped %s: GStreamer lacks %s\n", c.file, missing.c_str());
            continue;
        }
        PipelinePlaybackGraph graph;
        const std::string out = folder.file("out.wav");
        graph.setWavOutput(out);
        ASSERT_TRUE(graph.open(sourcePath(std::string("tests/fixtures/media/") + c.file))) << graph.error();
        EXPECT_NEAR(graph.duration() / 1e7, c.seconds, 0.1);
        EXPECT_EQ(graph.audioOnly(), !c.video);
        std::vector<std::string> names;
        for (const auto& [name, factory] : graph.elements()) {
            names.push_back(name);
        }
        for (const char* own : {"Source", "Audio TransForm", "Audio Scope", "Audio Renderer"}) {
            EXPECT_NE(std::find(names.begin(), names.end(), own), names.end()) << own;
        }
        ASSERT_TRUE(playToEnd(graph));
        EXPECT_EQ(graph.error(), "");
        graph.close();
        const WavFile wav = readWavFile(out);
        EXPECT_EQ(wav.rate, 48000);
        EXPECT_EQ(wav.channels, c.channels);
        EXPECT_NEAR(static_cast<double>(wav.data.size()) / (48000.0 * 2 * wav.channels), c.seconds, 0.1);
    }
}

// An MP3 named ".m4a" takes the generic route by its name, and decodebin,
// which looks at the content, plays it; a file that is no media at all is
// refused at once.
TEST(GenericFormats, AFileWhoseExtensionLies) {
    TempFolder folder;
    const std::string mp3 = readBytes(sourcePath("tests/fixtures/streams/tone.mp3"));
    writeBytes(folder.file("really-mp3.m4a"), mp3);
    writeBytes(folder.file("noise.opus"), std::string(8192, '\x55'));
    PipelinePlaybackGraph graph;
    graph.setWavOutput(folder.file("out.wav"));
    ASSERT_TRUE(graph.open(folder.file("really-mp3.m4a"))) << graph.error();
    EXPECT_NEAR(graph.duration() / 1e7, 2.0, 0.1);
    ASSERT_TRUE(playToEnd(graph));
    graph.close();
    EXPECT_NEAR(static_cast<double>(readWavFile(folder.file("out.wav")).data.size()) / (48000.0 * 4), 2.0, 0.1);

    PipelinePlaybackGraph refused;
    refused.setAudioSink(AudioSinkKind::Fake);
    EXPECT_FALSE(refused.open(folder.file("noise.opus")));
    EXPECT_FALSE(refused.hasGraph());
}
