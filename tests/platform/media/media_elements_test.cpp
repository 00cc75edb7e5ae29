/*
 * Runs small pipelines in which one element is backed by an object of the test: a source in
 * memory, a sample rate transform or a tap that counts bytes. Each test creates the pipeline, adds
 * and connects its elements, prerolls, plays to the end and destroys it, then reads the WAV file
 * it wrote. The helper objects are handed over by reference and record what reached them, so the
 * tests can compare those records with the file. Byte counts are checked against the frame size, 4
 * bytes for 16-bit stereo and 2 for mono.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/media/media_pipeline.h"
#include "support/test_support.h"

namespace {

std::string fixture(const char* name) {
    return sourcePath(std::string("tests/fixtures/media/") + name);
}

// Waits for at most 4000 steps of 5 ms, about 20 s. A pipeline that stopped with an error counts
// as a failure, just like one that still runs when the time is up.
bool playToEnd(MediaPipeline& p) {
    p.run();
    for (int i = 0; i < 4000 && p.isRunning(); ++i) {
        usleep(5000);
    }
    return !p.isRunning() && p.error().empty();
}

// A virtual file in memory that records the requests it serves.
class MemorySource final : public PullSource {
public:
    // The claimed size is separate from the bytes held, so a test can promise more data than
    // readAt() will deliver.
    MemorySource(std::string bytes, std::int64_t claimedSize) : m_bytes(std::move(bytes)), m_claimed(claimedSize) {}
    std::int64_t size() override { return m_claimed; }
    std::size_t readAt(std::int64_t offset, std::uint8_t* buffer, std::size_t length) override {
        std::lock_guard<std::mutex> guard(m_lock);
        requests.push_back(offset);
        // A negative offset or one at or past the end gives 0 bytes. This check also keeps the
        // subtraction below from wrapping around, since the offset is then smaller than the size.
        if (offset < 0 || static_cast<std::size_t>(offset) >= m_bytes.size()) {
            return 0;
        }
        const std::size_t n = std::min(length, m_bytes.size() - static_cast<std::size_t>(offset));
        std::memcpy(buffer, m_bytes.data() + offset, n);
        return n;
    }
    std::vector<std::int64_t> requests;

private:
    std::mutex m_lock;
    std::string m_bytes;
    std::int64_t m_claimed;
};

// Stands in for the real transform in these element tests: repeats or drops
// frames to reach 48 kHz and keeps 16-bit samples, and records what it saw.
class NearestTo48k final : public AudioBlockTransform {
public:
    bool setInputFormat(const PcmFormat& format) override {
        if (format.bitsPerSample != 16) {
            return false;
        }
        m_format = format;
        return true;
    }
    std::size_t maxOutputBytes(std::size_t inputBytes) const override {
        // For 4000 bytes at 44.1 kHz this gives 4353 + 64 = 4417, while transform() writes 1088
        // frames of 4 bytes, 4352 in all. The division needs a sample rate, so a format must have
        // been accepted first.
        return inputBytes * 48000 / static_cast<std::size_t>(m_format.sampleRate) + 64;
    }
    std::size_t transform(const std::uint8_t* in, std::size_t bytes, std::uint8_t* out, std::size_t capacity) override {
        const std::size_t frame = static_cast<std::size_t>(m_format.frameBytes());
        const std::size_t frames = bytes / frame;
        largestPiece = std::max(largestPiece.load(), frames);
        // Rounds down for each call, so up to one output frame is lost per piece; the expected
        // sizes in the tests allow for that.
        const std::size_t outFrames = frames * 48000 / static_cast<std::size_t>(m_format.sampleRate);
        std::size_t written = 0;
        for (std::size_t i = 0; i < outFrames && written + frame <= capacity; ++i) {
            // Output frame i copies input frame i * rate / 48000, rounded down. At 44.1 kHz, i =
            // 0, 1, 2 read frames 0, 0, 1, so the first frame is repeated. The index stays below
            // the number of input frames because outFrames was rounded down too.
            std::memcpy(out + written, in + (i * static_cast<std::size_t>(m_format.sampleRate) / 48000) * frame, frame);
            written += frame;
        }
        return written;
    }
    void discontinuity() override { ++discontinuities; }
    std::atomic<std::size_t> largestPiece{0};
    std::atomic<int> discontinuities{0};

private:
    PcmFormat m_format;
};

class CountingTap final : public AudioTap {
public:
    bool setFormat(const PcmFormat& f) override {
        format = f;
        return true;
    }
    // Only the length is added up; the samples are not looked at.
    void inspect(const std::uint8_t*, std::size_t n) override { bytes += n; }
    PcmFormat format;
    std::atomic<std::size_t> bytes{0};
};

class MediaElementsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(MediaPipeline::initialize()); }
    TempFolder folder;
};

}  // namespace

TEST_F(MediaElementsTest, PullSourceFeedsWavparseByPosition) {
    const std::string wav = readBytes(fixture("tone.wav"));
    // The size claimed here is the true one, so the parser can reach any position in the file.
    MemorySource source(wav, static_cast<std::int64_t>(wav.size()));
    MediaPipeline p;
    ASSERT_TRUE(p.create());
    const std::string out = folder.file("out.wav");
    const MediaElement reader = p.addPullSource(source, "MP3 Reader");
    const MediaElement parser = p.addElement("wavparse", "MP3 Parser");
    const MediaElement writer = p.addWavFileWriter(out, "Writer");
    ASSERT_TRUE(p.connect(reader, parser) && p.connect(parser, writer));
    ASSERT_TRUE(p.preroll());
    EXPECT_NEAR(static_cast<double>(p.duration()), 1e7, 1e4);
    // Times are in units of 100 ns: 5,000,000 is 0.5 s, and the duration of 1e7 above is one
    // second.
    ASSERT_TRUE(p.seek(5000000));
    const std::size_t beforeRun = source.requests.size();
    ASSERT_TRUE(playToEnd(p));
    p.destroy();
    // After the seek, reading went on from the byte of 0.5 s.
    ASSERT_GT(source.requests.size(), beforeRun);
    // Half a second is 22,050 frames of 4 bytes after the 44-byte header, so byte 88,244. Exactly
    // one request may start there: the jump happens once and playback does not read that place
    // again.
    EXPECT_EQ(std::count(source.requests.begin(), source.requests.end(), 44 + 22050 * 4), 1);
    EXPECT_TRUE(readWavFile(out).data == wav.substr(44 + 22050 * 4));
}

TEST_F(MediaElementsTest, ShortReadEndsTheStream) {
    // Keeps the header, which still announces a full second, and just 1000 frames, or 4000 bytes,
    // of sound.
    const std::string wav = readBytes(fixture("tone.wav")).substr(0, 44 + 1000 * 4);
    MemorySource source(wav, 44 + 44100 * 4);  // claims a whole second
    MediaPipeline p;
    ASSERT_TRUE(p.create());
    const std::string out = folder.file("out.wav");
    const MediaElement reader = p.addPullSource(source, "Reader");
    const MediaElement parser = p.addElement("wavparse", "Parser");
    const MediaElement writer = p.addWavFileWriter(out, "Writer");
    ASSERT_TRUE(p.connect(reader, parser) && p.connect(parser, writer));
    ASSERT_TRUE(p.preroll());
    ASSERT_TRUE(playToEnd(p));
    p.destroy();
    // All the bytes that exist come out, and playToEnd() has already shown that running dry was
    // taken as the end and not as an error.
    EXPECT_EQ(readWavFile(out).data.size(), 4000u);
}

TEST_F(MediaElementsTest, TransformMakes48kAndTapSeesEverything) {
    // Declared before the pipeline, transform and tap are destroyed after it, so the references it
    // was given stay valid for its whole life.
    NearestTo48k transform;
    CountingTap tap;
    MediaPipeline p;
    ASSERT_TRUE(p.create());
    const std::string out = folder.file("out.wav");
    const MediaElement source = p.addFileSource(fixture("tone.wav"), "Source");
    const MediaElement parser = p.addElement("wavparse", "Parser");
    const MediaElement transformElement = p.addTransform(transform, "Audio TransForm");
    const MediaElement tapElement = p.addTap(tap, "Audio Scope");
    const MediaElement writer = p.addWavFileWriter(out, "Writer");
    ASSERT_TRUE(p.connect(source, parser));
    ASSERT_TRUE(p.connect(parser, transformElement));
    ASSERT_TRUE(p.connect(transformElement, tapElement));
    ASSERT_TRUE(p.connect(tapElement, writer));
    ASSERT_TRUE(p.preroll());
    ASSERT_TRUE(playToEnd(p));
    p.destroy();
    const WavFile w = readWavFile(out);
    EXPECT_EQ(w.rate, 48000);
    EXPECT_EQ(w.channels, 2);
    EXPECT_EQ(w.bits, 16);
    // One second at 48 kHz is 192,000 bytes; the 1% margin covers the frames lost to rounding in
    // each buffer.
    EXPECT_NEAR(static_cast<double>(w.data.size()), 48000.0 * 4, 48000.0 * 4 * 0.01);
    EXPECT_EQ(tap.bytes.load(), w.data.size());
    // The tap sits after the transform, so it must be told the new rate of 48 kHz and not the 44.1
    // kHz of the file.
    EXPECT_EQ(tap.format, (PcmFormat{48000, 2, 16}));
    const auto names = p.elements();
    EXPECT_TRUE(names.empty());  // destroyed
}

TEST_F(MediaElementsTest, EachBufferReachesTheTransformWhole) {
    NearestTo48k transform;
    MediaPipeline p;
    ASSERT_TRUE(p.create());
    const std::string out = folder.file("out.wav");
    const MediaElement source = p.addElement("audiotestsrc", "Source");
    ASSERT_TRUE(source);
    const MediaElement transformElement = p.addTransform(transform, "Audio TransForm");
    const MediaElement writer = p.addWavFileWriter(out, "Writer");
    const MediaElement format = p.addElement("capsfilter", "Format");
    ASSERT_TRUE(p.connect(source, format) && p.connect(format, transformElement) &&
                p.connect(transformElement, writer));
    // Two buffers of 50,000 frames each, mono 16-bit at 44.1 kHz.
    ASSERT_TRUE(p.configure(source, "num-buffers=2 samplesperbuffer=50000"));
    // Fixes the format between source and transform. Without it the two could settle on another
    // one, and the sizes expected below would no longer hold.
    ASSERT_TRUE(p.configure(format, "caps=audio/x-raw,format=S16LE,rate=44100,channels=1"));
    ASSERT_TRUE(p.preroll());
    ASSERT_TRUE(playToEnd(p));
    p.destroy();
    EXPECT_EQ(transform.largestPiece.load(), 50000u);
    // Each buffer becomes 50000 * 48000 / 44100 = 54,421 frames of 2 bytes, so two make 217,684
    // bytes. Both buffers joined into one call would give 108,843 frames, one more than 2 *
    // 54,421, so the exact size also shows that they were kept apart. The ull suffix holds the
    // product of 2.4 billion, too large for a 32-bit int.
    EXPECT_EQ(readWavFile(out).data.size(), 2u * (50000ull * 48000 / 44100) * 2);
}
