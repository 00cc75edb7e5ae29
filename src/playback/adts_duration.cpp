/*
 * Works out a playing time by hopping from header to header without decoding audio. The start
 * comes from audioStart, each header gives the distance to the next, and samples add up until
 * parseHeader refuses one, the rate changes or the data ends. The reader's position is moved along
 * the way and not restored.
 */
#include "playback/adts_duration.h"

#include <cstring>

#include "io/file_reader.h"

namespace {

constexpr std::size_t kHeaderSize = 7;
constexpr int kSampleRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                22050, 16000, 12000, 11025, 8000,  7350};

struct Frame {
    std::int64_t length = 0;
    int sampleRate = 0;
    int blocks = 0;
};

// Bytes FF F1 50 80 2E 7F FC give rate index 4 (44100 Hz), length 368 + 3 = 371 and one block.
bool parseHeader(const std::uint8_t* h, Frame& frame) {
    // Sync word, layer 0.
    if (h[0] != 0xFF || (h[1] & 0xF6) != 0xF0) {
        return false;
    }
    const int rateIndex = (h[2] >> 2) & 0xF;
    if (rateIndex >= static_cast<int>(sizeof kSampleRates / sizeof kSampleRates[0])) {
        return false;
    }
    frame.sampleRate = kSampleRates[rateIndex];
    frame.length = ((h[3] & 0x3) << 11) | (h[4] << 3) | (h[5] >> 5);
    frame.blocks = (h[6] & 0x3) + 1;
    // The length includes the header; a smaller value, such as zero, would stall the caller's
    // loop.
    return frame.length >= static_cast<std::int64_t>(kHeaderSize);
}

// Where the data after a leading ID3v2 tag begins.
std::int64_t audioStart(FileReader& reader) {
    std::uint8_t h[10];
    if (!reader.seek(0, SeekOrigin::Start) || reader.read(h, 10) != 10 || std::memcmp(h, "ID3", 3) != 0) {
        return 0;
    }
    std::int64_t size = 0;
    for (int i = 6; i < 10; ++i) {
        // Seven bits per byte: 00 00 02 01 is 257, so audio starts at 267, or 277 with a footer.
        size = (size << 7) | (h[i] & 0x7F);
    }
    return 10 + size + ((h[5] & 0x10) != 0 ? 10 : 0);
}

}  // namespace

std::int64_t adtsDuration(FileReader& reader) {
    const std::int64_t size = reader.size();
    std::int64_t position = audioStart(reader);
    std::int64_t samples = 0;
    int sampleRate = 0;
    int frames = 0;
    while (position + static_cast<std::int64_t>(kHeaderSize) <= size) {
        std::uint8_t header[kHeaderSize];
        Frame frame;
        if (!reader.seek(position, SeekOrigin::Start) || reader.read(header, kHeaderSize) != kHeaderSize ||
            !parseHeader(header, frame) || (sampleRate != 0 && frame.sampleRate != sampleRate) ||
            position + frame.length > size) {
            break;
        }
        sampleRate = frame.sampleRate;
        samples += 1024LL * frame.blocks;
        position += frame.length;
        ++frames;
    }
    if (frames < 2) {
        return 0;
    }
    // At 48000 Hz, 1500 single-block frames give 1536000 samples, or 320000000 units (32 s).
    return samples * 10000000LL / sampleRate;
}
