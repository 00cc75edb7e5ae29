// Random formats, settings and blocks through the audio transform, its output
// through the scope, and the fetched snapshots through the spectrum. Checks
// that nothing reads or writes outside the buffers and that the lengths the
// transform reports are whole frames inside the output.
#include "fuzz_target.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/clock.h"
#include "playback/audio_scope_filter.h"
#include "playback/audio_transform_filter.h"
#include "playback/spectrum.h"

namespace {

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    std::uint8_t byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    std::uint32_t word() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            v = (v << 8) | byte();
        }
        return v;
    }
    std::size_t left() const { return m_size - m_pos; }
    const std::uint8_t* take(std::size_t n) {
        const std::uint8_t* p = m_data + m_pos;
        m_pos += n;
        return p;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

class FuzzClock final : public MillisecondClock {
public:
    std::uint32_t nowMs() const override { return now; }
    std::uint32_t now = 0;
};

constexpr std::array<std::uint32_t, 8> kRates = {48000, 44100, 22050, 8000, 96000, 11025, 192000, 1};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    const std::uint8_t layout = in.byte();
    const int bits = 8 * (1 + (layout & 3));
    const int channels = 1 + ((layout >> 2) & 7);
    const std::uint32_t rateChoice = in.byte();
    const std::uint32_t rate = (rateChoice & 0x80) != 0 ? in.word() : kRates[rateChoice & 7];

    AudioTransformFilter transform;
    if (transform.checkInputType(pcmMediaType(static_cast<std::uint16_t>(channels), rate,
                                              static_cast<std::uint16_t>(bits))) != FilterStatus::ok) {
        std::abort();
    }
    transform.setInterpolation(in.byte() % 4);
    const std::uint8_t eq = in.byte();
    transform.setEqualizerEnabled((eq & 1) == 0);
    transform.setPreamp(static_cast<float>(static_cast<std::int8_t>(in.byte())) / 4.0f);
    for (int band = 0; band < AudioTransformFilter::kBandCount; ++band) {
        if ((eq & 2) != 0) {
            transform.setBandGain(band, static_cast<float>(static_cast<std::int8_t>(in.byte())) / 4.0f);
        }
    }

    FuzzClock clock;
    clock.now = in.word();
    AudioScopeFilter scope(clock);
    (void)scope.checkInputType(pcmMediaType(static_cast<std::uint16_t>(channels), 48000, 16));

    std::vector<std::uint8_t> output;
    while (in.left() > 0) {
        const std::uint8_t control = in.byte();
        std::size_t length = static_cast<std::size_t>(in.byte()) << (control & 7);
        length = std::min(length, in.left());
        // Copy the block so that reading past its end is caught.
        const std::uint8_t* start = in.take(length);
        const std::vector<std::uint8_t> block(start, start + length);
        // The pipeline hands the transform bounded buffers; at absurd input
        // rates the full output of a block would be gigabytes.
        const std::size_t full = std::min<std::size_t>(transform.maxOutputBytes(block.size()), 1 << 20);
        const std::size_t capacity = (control & 8) != 0 ? full / (1 + (control >> 4)) : full;
        output.assign(capacity, 0xA5);
        std::size_t written = 0;
        const FilterStatus status = (control & 0x40) != 0 ? transform.transformPieces(block, output, written)
                                                          : transform.transform(block, output, written);
        if (status != FilterStatus::ok || written > capacity ||
            written % (static_cast<std::size_t>(channels) * 2) != 0) {
            std::abort();
        }
        output.resize(written);
        (void)scope.processSample(output);
        clock.now += control;
        if ((control & 0x30) == 0x30) {
            transform.resetHistory();
        }
        ScopeSnapshot snapshot;
        scope.scopeSnapshot(snapshot);
        (void)scopeMeterLevel(snapshot);
        computeSpectrum(snapshot);
        (void)spectrumBands(snapshot);
    }
    return 0;
}
