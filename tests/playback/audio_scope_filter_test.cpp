/*
 * Drives AudioScopeFilter with a hand-set clock: a test has a format accepted by checkInputType(),
 * passes PCM bytes to processSample(), then moves the clock and fetches the snapshot that is due
 * at that moment. Snapshots are stamped ahead of the time their buffer arrives, so what a fetch
 * returns depends on both the buffer length and the clock. The samples are chosen so that a value
 * tells which frame it came from. The last test checks scopeMeterLevel() by itself, without a
 * filter.
 */
#include "playback/audio_scope_filter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Time stands still until a test assigns now, so stamps can be checked to the millisecond.
class FakeClock final : public MillisecondClock {
public:
    std::uint32_t nowMs() const override { return now; }
    std::uint32_t now = 0;
};

std::vector<std::uint8_t> toBytes(const std::vector<std::int16_t>& samples) {
    std::vector<std::uint8_t> bytes;
    for (const std::int16_t s : samples) {
        // Goes through unsigned so that the shift yields the plain high byte: -2 is FFFE and is
        // written as FE FF, low byte first.
        const auto u = static_cast<std::uint16_t>(s);
        bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    return bytes;
}

// Stereo frames whose mono value is (frame index % 20000) + 1.
std::vector<std::uint8_t> countingStereo(std::size_t frames) {
    std::vector<std::int16_t> s;
    for (std::size_t i = 0; i < frames; ++i) {
        // The wrap at 20000 keeps v + 2 within 16 bits. The channels hold v and v + 2, so their
        // mean is v + 1: frame 1920 gives 1921.
        const auto v = static_cast<std::int16_t>(i % 20000);
        s.push_back(v);
        s.push_back(static_cast<std::int16_t>(v + 2));
    }
    return toBytes(s);
}

ScopeSnapshot fetch(const AudioScopeFilter& scope) {
    ScopeSnapshot s;
    // Filled with -1 first, so a fetch that left the array untouched would not pass for silence in
    // isZero().
    s.fill(-1);
    scope.scopeSnapshot(s);
    return s;
}

bool isZero(const ScopeSnapshot& s) {
    for (const std::int16_t v : s) {
        if (v != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

TEST(AudioScopeFilter, InputCheck) {
    AudioMediaType eightBit = pcmMediaType(2, 48000, 8);
    AudioMediaType noFormat = pcmMediaType(2, 48000, 16);
    noFormat.format.reset();
    AudioMediaType notPcm = pcmMediaType(2, 48000, 16);
    notPcm.subtype = MediaSubtype::ieeeFloat;
    AudioMediaType wrongTag = pcmMediaType(2, 48000, 16);
    wrongTag.format->formatTag = 3;
    struct Case {
        const char* name;
        AudioMediaType type;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"16-bit PCM", pcmMediaType(2, 48000, 16), true},
        {"no format block", noFormat, true},
        {"8-bit", eightBit, false},
        {"float", notPcm, false},
        {"format tag 3", wrongTag, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock clock;
        AudioScopeFilter scope(clock);
        EXPECT_EQ(scope.checkInputType(c.type) == FilterStatus::ok, c.accepted);
        // A refused type must not be remembered as the input type.
        EXPECT_EQ(scope.inputType().has_value(), c.accepted);
    }
}

// 9,600 stereo frames at 48 kHz (0.2 s): five snapshots 1,920 frames apart,
// stamped now + 9600 × 3090 / 48000 = 618 ms and every 40 ms after. At each
// stamp the fetch returns that snapshot; just before the first, nothing.
TEST(AudioScopeFilter, SnapshotsOfOneBuffer) {
    // The second start is 256 ms before the 32-bit clock wraps: its first stamp, start + 618,
    // comes out as 362. Stamps and ages therefore have to be compared by wrapping difference, not
    // by size.
    for (const std::uint32_t start : {100000u, 0xFFFFFF00u}) {
        SCOPED_TRACE(start);
        FakeClock clock;
        AudioScopeFilter scope(clock);
        ASSERT_EQ(scope.checkInputType(pcmMediaType(2, 48000, 16)), FilterStatus::ok);
        clock.now = start;
        ASSERT_EQ(scope.processSample(countingStereo(9600)), FilterStatus::ok);
        clock.now = start + 617;
        EXPECT_TRUE(isZero(fetch(scope)));
        for (int k = 0; k < 5; ++k) {
            for (const std::uint32_t late : {0u, 39u}) {
                clock.now = start + 618 + 40 * k + late;
                const ScopeSnapshot s = fetch(scope);
                EXPECT_EQ(s[0], 1920 * k + 1) << "snapshot " << k << ", " << late << " ms late";
                EXPECT_EQ(s[511], 1920 * k + 512);
            }
        }
        // After the last stamp the last snapshot stays "now" for 199 ms.
        clock.now = start + 778 + 199;
        EXPECT_EQ(fetch(scope)[0], 1920 * 4 + 1);
        // 778 is the fifth stamp, 618 + 4 × 40. At an age of 200 ms the snapshot has expired and
        // the fetch gives zeros.
        clock.now = start + 778 + 200;
        EXPECT_TRUE(isZero(fetch(scope)));
    }
}

TEST(AudioScopeFilter, FetchAgeAndShortBuffers) {
    FakeClock clock;
    AudioScopeFilter scope(clock);
    ASSERT_EQ(scope.checkInputType(pcmMediaType(2, 48000, 16)), FilterStatus::ok);
    clock.now = 5000;
    // 400 frames: fewer than one 40-ms step and fewer than 512 frames.
    ASSERT_EQ(scope.processSample(countingStereo(400)), FilterStatus::ok);
    // By the usual rule this buffer would be stamped 400 × 3090 / 48000 = 25 ms later, so 5025 is
    // where a snapshot would show up if one had been taken.
    for (const std::uint32_t t : {5000u, 5025u, 5100u}) {
        clock.now = t;
        EXPECT_TRUE(isZero(fetch(scope)));
    }
    // 600 frames: still less than a step, but enough for one snapshot, stamped
    // now + 600 × 3090 / 48000 = now + 38.
    clock.now = 6000;
    ASSERT_EQ(scope.processSample(countingStereo(600)), FilterStatus::ok);
    struct Case {
        std::uint32_t now;
        bool found;
    };
    for (const Case c : {Case{6037, false}, Case{6038, true}, Case{6038 + 150, true}, Case{6038 + 250, false}}) {
        clock.now = c.now;
        const ScopeSnapshot s = fetch(scope);
        EXPECT_EQ(s[0], c.found ? 1 : 0) << c.now;
        EXPECT_EQ(s[100], c.found ? 101 : 0) << c.now;
    }
}

TEST(AudioScopeFilter, MonoReduction) {
    struct Case {
        const char* name;
        int channels;
        std::vector<std::int16_t> frame;
        std::int16_t expected;
    };
    // Two channels round down, so -3 / 2 becomes -2, while three channels round toward zero, so -4
    // / 3 becomes -1. Six full-scale channels add up to 196602, so the sum needs more than 16
    // bits.
    const std::vector<Case> cases = {
        {"mono", 1, {-1234}, -1234},
        {"stereo rounds down", 2, {-3, 0}, -2},
        {"stereo positive", 2, {3, 0}, 1},
        {"stereo full scale", 2, {-32768, -32768}, -32768},
        {"three channels toward zero", 3, {-4, 0, 0}, -1},
        {"six channels", 6, {32767, 32767, 32767, 32767, 32767, 32767}, 32767},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock clock;
        AudioScopeFilter scope(clock);
        ASSERT_EQ(scope.checkInputType(pcmMediaType(static_cast<std::uint16_t>(c.channels), 48000, 16)),
                  FilterStatus::ok);
        std::vector<std::int16_t> samples;
        // 512 frames fill exactly one snapshot. It is stamped 512 × 3090 / 48000 = 32 ms after
        // 10000, so the fetch at 10100 finds it 68 ms old.
        for (int i = 0; i < 512; ++i) {
            samples.insert(samples.end(), c.frame.begin(), c.frame.end());
        }
        clock.now = 10000;
        ASSERT_EQ(scope.processSample(toBytes(samples)), FilterStatus::ok);
        clock.now = 10100;
        const ScopeSnapshot s = fetch(scope);
        EXPECT_EQ(s[0], c.expected);
        EXPECT_EQ(s[511], c.expected);
    }
}

// At 8 kHz a step is 320 frames, shorter than a snapshot: the last snapshot of a
// 1,000-frame buffer starts at frame 640 and fills 360 entries; the rest of the
// slot keeps what an earlier buffer left there.
TEST(AudioScopeFilter, ShortSnapshotKeepsTheSlotsOldTail) {
    FakeClock clock;
    AudioScopeFilter scope(clock);
    ASSERT_EQ(scope.checkInputType(pcmMediaType(1, 8000, 16)), FilterStatus::ok);
    clock.now = 1000;
    // 32 snapshots of 7 fill the whole ring and bring the write index back to 0.
    ASSERT_EQ(scope.processSample(toBytes(std::vector<std::int16_t>(32 * 320, 7))), FilterStatus::ok);
    clock.now = 100000;
    std::vector<std::int16_t> ramp;
    for (int i = 0; i < 1000; ++i) {
        ramp.push_back(static_cast<std::int16_t>(i + 1));
    }
    ASSERT_EQ(scope.processSample(toBytes(ramp)), FilterStatus::ok);
    // The first stamp is 386 ms after the buffer arrives, and 80 ms more reaches the third
    // snapshot, which starts at frame 640. It lands in the third slot, where the earlier buffer
    // left 7s; the snapshots of that buffer have long expired by now.
    clock.now = 100000 + 1000 * 3090 / 8000 + 80;
    const ScopeSnapshot s = fetch(scope);
    EXPECT_EQ(s[0], 641);
    EXPECT_EQ(s[359], 1000);
    EXPECT_EQ(s[360], 7);
    EXPECT_EQ(s[511], 7);
}

TEST(AudioScopeFilter, UnusableFormatsTakeNoSnapshots) {
    struct Case {
        const char* name;
        std::uint16_t channels;
        std::uint32_t rate;
    };
    // A 40 ms step at 24 Hz is less than one frame, and with no channels there is no frame size to
    // divide by. Such formats are still accepted and processSample() still reports ok, but no
    // snapshot may appear.
    for (const Case c : {Case{"rate below 25", 1, 24}, Case{"no channels", 0, 48000}, Case{"rate 0", 2, 0}}) {
        SCOPED_TRACE(c.name);
        FakeClock clock;
        AudioScopeFilter scope(clock);
        ASSERT_EQ(scope.checkInputType(pcmMediaType(c.channels, c.rate, 16)), FilterStatus::ok);
        clock.now = 50000;
        EXPECT_EQ(scope.processSample(toBytes(std::vector<std::int16_t>(4096, 99))), FilterStatus::ok);
        for (std::uint32_t t = 50000; t < 50000 + 200000; t += 500) {
            clock.now = t;
            ASSERT_TRUE(isZero(fetch(scope)));
        }
    }
}

TEST(ScopeMeterLevel, LargestAbsoluteSample) {
    struct Case {
        std::int16_t peak;
        int level;
    };
    // 64 × ln(b) / ln(32768), worked out separately.
    const std::vector<Case> cases = {{0, 0},    {1, 0},    {-1, 0},    {2, 4},      {-2, 4},
                                     {181, 31}, {182, 32}, {1000, 42}, {32767, 63}, {-32768, 64}};
    // b is the absolute value, and the level is rounded down: 181 gives 31.99 and so 31, while 182
    // gives 32. Zero has no logarithm and must give 0. The absolute value of -32768 does not fit
    // in 16 bits, yet it has to reach the full 64.
    for (const Case c : cases) {
        ScopeSnapshot s{};
        s[300] = c.peak;
        // A smaller sample ahead of the peak, so the level has to come from the largest one and
        // not from the first that is not zero.
        s[10] = static_cast<std::int16_t>(c.peak / 2);
        EXPECT_EQ(scopeMeterLevel(s), c.level) << c.peak;
    }
}
