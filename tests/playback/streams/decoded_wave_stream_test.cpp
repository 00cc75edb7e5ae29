// The virtual file's own arithmetic, with a decoder that counts bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "playback/streams/decoded_wave_stream.h"
#include "stream_test_support.h"

namespace {

// Decodes byte i as i % 251, `chunk` bytes per refill, up to `decodable`
// bytes; the refill that reaches the end still delivers and reports failure.
class CountingStream : public DecodedWaveStream {
public:
    CountingStream(std::uint64_t frames, std::uint32_t decodable)
        : DecodedWaveStream(4096), m_frames(frames), m_decodable(decodable) {}
    ~CountingStream() override { close(); }

protected:
    bool openDecoder(const std::string&) override {
        WaveFormat format;
        format.channels = 2;
        format.sampleRate = 44100;
        format.blockAlign = 4;
        format.totalFrames = m_frames;
        setFormat(format);
        m_open = true;
        return true;
    }
    void closeDecoder() override { m_open = false; }
    bool decoderOpen() const override { return m_open; }
    bool refill() override {
        const std::uint32_t n = std::min<std::uint32_t>({1000, freeSpace(), m_decodable - m_next});
        for (std::uint32_t i = 0; i < n; ++i) {
            freeRegion()[i] = static_cast<std::uint8_t>((m_next + i) % 251);
        }
        m_next += n;
        commit(n);
        return m_next < m_decodable;
    }
    void rewindDecoder() override { m_next = 0; }
    void seekDecoder(std::uint32_t frame) override { m_next = frame * 4; }

private:
    std::uint64_t m_frames;
    std::uint32_t m_decodable;
    std::uint32_t m_next = 0;
    bool m_open = false;
};

TEST(DecodedWaveStreamTest, EveryDecodedByteIsDeliveredOnceAcrossRefills) {
    CountingStream stream(10000, 40000);
    ASSERT_TRUE(stream.open("counting"));
    // Odd request sizes cut through the refills; the last one ends with the
    // data (the failing refill's bytes included).
    const std::string all = readAll(stream, 777);
    ASSERT_EQ(all.size(), 44u + 40000u);
    for (std::size_t i = 0; i < 40000; ++i) {
        ASSERT_EQ(static_cast<std::uint8_t>(all[44 + i]), i % 251) << "byte " << i;
    }
}

TEST(DecodedWaveStreamTest, FrameCountsThatDoNotFitTheHeader) {
    std::uint32_t dataSize = 0;
    struct Case {
        std::uint64_t frames;
        std::uint32_t expected;
    };
    const std::uint32_t largest = (std::numeric_limits<std::uint32_t>::max() - 44) / 4;
    const Case cases[] = {
        {(std::uint64_t{1} << 32) + 10, 10},  // the low 32 bits of the count
        {std::uint64_t{1} << 31, largest},    // cut where the virtual file still fits
        {largest, largest},
    };
    for (const Case& c : cases) {
        CountingStream stream(c.frames, 0);
        ASSERT_TRUE(stream.open("counting"));
        EXPECT_EQ(stream.totalFrames(), c.expected) << c.frames;
        EXPECT_EQ(stream.size(), 44 + std::int64_t{c.expected} * 4) << c.frames;
        std::memcpy(&dataSize, stream.header().data() + 40, 4);
        EXPECT_EQ(dataSize, c.expected * 4) << c.frames;
        int result = -1;
        request(stream, stream.size(), 1, &result);
        EXPECT_EQ(result, 0) << c.frames;
    }
}

}  // namespace
