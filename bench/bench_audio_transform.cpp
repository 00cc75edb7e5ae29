// The audio transform against GStreamer's convert/resample/equaliser chain on
// the same 44.1 kHz stereo 16-bit samples, in multiples of real time per core
// (seconds of audio per second of process CPU time), and the cost of one
// spectrum. Like is compared with like: resampler=exact (linear
// interpolation) with audioresample resample-method=linear, resampler=high
// (a band-limited filter) with audioresample's default windowed sinc. The
// pair exact / default sinc is the figure this benchmark used to report,
// kept for comparison: it sets a linear resampler against a sinc one.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <ctime>
#include <random>
#include <vector>

#include "platform/media/gst_peer_bench.h"
#include "playback/audio_transform_filter.h"
#include "playback/spectrum.h"

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr std::size_t kBlockFrames = 4410;  // 100 ms, the size of a typical parser read
constexpr double kSeconds = 30.0;
constexpr std::array<float, 10> kBands = {4.0f, 3.0f, 2.0f, 1.0f, -1.0f, -2.0f, 1.5f, 3.0f, 4.5f, 6.0f};

// Music-like test signal: a few tones and some noise at about −10 dBFS.
const std::vector<std::int16_t>& testSignal() {
    static const std::vector<std::int16_t> samples = [] {
        const auto frames = static_cast<std::size_t>(kSeconds * kRate);
        std::vector<std::int16_t> s(frames * kChannels);
        std::mt19937 random(1);
        std::normal_distribution<double> noise(0.0, 600.0);
        for (std::size_t i = 0; i < frames; ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double v = 4000.0 * std::sin(2 * M_PI * 110.0 * t) + 2500.0 * std::sin(2 * M_PI * 1250.0 * t) +
                             1200.0 * std::sin(2 * M_PI * 7300.0 * t);
            s[2 * i] = static_cast<std::int16_t>(v + noise(random));
            s[2 * i + 1] = static_cast<std::int16_t>(0.8 * v + noise(random));
        }
        return s;
    }();
    return samples;
}

double processCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void runTransform(benchmark::State& state, ResamplerQuality quality) {
    const std::vector<std::int16_t>& samples = testSignal();
    AudioTransformFilter filter;
    filter.setResamplerQuality(quality);
    filter.checkInputType(pcmMediaType(kChannels, kRate, 16));
    for (int band = 0; band < 10; ++band) {
        filter.setBandGain(band, kBands[band]);
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(samples.data());
    const std::size_t blockBytes = kBlockFrames * kChannels * 2;
    const std::size_t totalBytes = samples.size() * 2;
    std::vector<std::uint8_t> output(2 * filter.maxOutputBytes(blockBytes) + 65536);
    double audio = 0.0;
    const double start = processCpuSeconds();
    for (auto _ : state) {
        for (std::size_t at = 0; at + blockBytes <= totalBytes; at += blockBytes) {
            std::size_t length = 0;
            filter.transform({bytes + at, blockBytes}, output, length);
            benchmark::DoNotOptimize(output.data());
        }
        audio += kSeconds;
    }
    state.counters["x_realtime_per_core"] = audio / (processCpuSeconds() - start);
}

void BM_AudioTransform_TenBands(benchmark::State& state) {
    state.SetLabel("resampler=exact; peer: GStreamer_Linear");
    runTransform(state, ResamplerQuality::exact);
}
BENCHMARK(BM_AudioTransform_TenBands)->Unit(benchmark::kMillisecond);

void BM_AudioTransform_TenBands_High(benchmark::State& state) {
    state.SetLabel("resampler=high; peer: GStreamer_DefaultSinc");
    runTransform(state, ResamplerQuality::high);
}
BENCHMARK(BM_AudioTransform_TenBands_High)->Unit(benchmark::kMillisecond);

// GStreamer runs on its own streaming threads; process CPU time counts them all.
// The pipeline is built for every 30-s run (a few milliseconds of its time).
void runGstreamer(benchmark::State& state, bool linear) {
    const std::vector<std::int16_t>& samples = testSignal();
    // The first run builds GStreamer's plugin registry; keep it out of the figures.
    if (!runGstEqualizerChain({samples.data(), samples.size() / 30}, kChannels, kRate, kBands, kBlockFrames, linear)) {
        state.SkipWithError("GStreamer's audioconvert/audioresample/equalizer-10bands are not available");
        return;
    }
    double audio = 0.0;
    const double start = processCpuSeconds();
    for (auto _ : state) {
        if (!runGstEqualizerChain(samples, kChannels, kRate, kBands, kBlockFrames, linear)) {
            state.SkipWithError("the GStreamer pipeline failed");
            return;
        }
        audio += kSeconds;
    }
    state.counters["x_realtime_per_core"] = audio / (processCpuSeconds() - start);
}

void BM_GStreamer_ConvertResampleEqualizer_Linear(benchmark::State& state) {
    state.SetLabel("audioresample resample-method=linear");
    runGstreamer(state, true);
}
BENCHMARK(BM_GStreamer_ConvertResampleEqualizer_Linear)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GStreamer_ConvertResampleEqualizer_DefaultSinc(benchmark::State& state) {
    state.SetLabel("audioresample default (sinc); the old peer of resampler=exact");
    runGstreamer(state, false);
}
BENCHMARK(BM_GStreamer_ConvertResampleEqualizer_DefaultSinc)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ComputeSpectrum(benchmark::State& state) {
    ScopeSnapshot source;
    std::mt19937 random(2);
    std::uniform_int_distribution<int> value(-20000, 20000);
    for (auto& v : source) {
        v = static_cast<std::int16_t>(value(random));
    }
    for (auto _ : state) {
        ScopeSnapshot levels = source;
        computeSpectrum(levels);
        benchmark::DoNotOptimize(spectrumBands(levels));
    }
}
BENCHMARK(BM_ComputeSpectrum)->Unit(benchmark::kMicrosecond);

}  // namespace
