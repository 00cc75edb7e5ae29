#include "playback/equalizer_kernels.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

constexpr int kMaxSections = 16;

inline float biquadStep(const BiquadCoefficients& c, BiquadState& h, float x) {
    const float y = c.b0 * x + c.b1 * h.x1 + c.b2 * h.x2 + c.minusA1 * h.y1 + c.minusA2 * h.y2;
    h.x2 = h.x1;
    h.x1 = x;
    h.y2 = h.y1;
    h.y1 = y;
    return y;
}

// Four float lanes. Each lane does exactly the scalar operations in the scalar
// order (the build does not contract a·b + c into fused operations), so lane
// results are bit for bit those of the scalar code.
using Float4 = float __attribute__((vector_size(16)));

// A group of consecutive sections on all channels: with two channels, lanes
// (left, right) of section g·2 and of section g·2 + 1; with one, sections g·4 to
// g·4 + 3.
struct SectionGroup {
    Float4 b0, b1, b2, minusA1, minusA2;
    Float4 x1, x2, y1, y2;
    Float4 out;  // what the group produced in the previous step
};

// The sections run as a wavefront: in step s section k works on frame s − k,
// taking what section k − 1 made of that frame in step s − 1. The sections of
// one step do not wait for each other, so several share one vector, and the
// processor is not held up by one long chain of dependent operations.
// `carry[k]` is section k's output of the previous step, per channel.
template <int kChannels>
class Wavefront {
public:
    static constexpr int kPerGroup = 4 / kChannels;

    Wavefront(float* samples, std::int64_t frames, const BiquadCoefficients* coeff, BiquadState* state, int count)
        : m_samples(samples), m_frames(frames), m_coeff(coeff), m_state(state), m_count(count) {}

    void run() {
        const std::int64_t last = m_count - 1;
        const std::int64_t steps = m_frames + last;
        std::int64_t step = 0;
        for (; step < std::min(last, steps); ++step) {
            partialStep(step);
        }
        if (step < m_frames) {
            loadGroups();
            for (; step < m_frames; ++step) {
                fullStep(step);
            }
            storeGroups();
        }
        for (; step < steps; ++step) {
            partialStep(step);
        }
    }

private:
    // A step at the start or the end of the block, where some sections have no frame.
    void partialStep(std::int64_t step) {
        for (int k = m_count - 1; k >= 0; --k) {
            const std::int64_t f = step - k;
            if (f < 0 || f >= m_frames) {
                continue;
            }
            for (int ch = 0; ch < kChannels; ++ch) {
                const float x = k == 0 ? m_samples[kChannels * f + ch] : m_carry[k - 1][ch];
                m_carry[k][ch] = biquadStep(m_coeff[k], m_state[kChannels * k + ch], x);
                if (k == m_count - 1) {
                    m_samples[kChannels * f + ch] = m_carry[k][ch];
                }
            }
        }
    }

    // The input of group g: the new frame (group 0) or the previous group's
    // last section, then the group's own outputs shifted up by one section.
    static Float4 groupInput(const Float4& below, const Float4& own) {
        if constexpr (kChannels == 2) {
            return __builtin_shufflevector(below, own, 2, 3, 4, 5);
        } else {
            return __builtin_shufflevector(below, own, 3, 4, 5, 6);
        }
    }

    void fullStep(std::int64_t step) {
        Float4 frame = {0.0f, 0.0f, 0.0f, 0.0f};
        for (int ch = 0; ch < kChannels; ++ch) {
            // Placed in the lanes groupInput takes from `below`.
            frame[4 - kChannels + ch] = m_samples[kChannels * step + ch];
        }
        for (int g = m_groups - 1; g >= 0; --g) {
            SectionGroup& s = m_group[g];
            const Float4 x = groupInput(g == 0 ? frame : m_group[g - 1].out, s.out);
            const Float4 y = s.b0 * x + s.b1 * s.x1 + s.b2 * s.x2 + s.minusA1 * s.y1 + s.minusA2 * s.y2;
            s.x2 = s.x1;
            s.x1 = x;
            s.y2 = s.y1;
            s.y1 = y;
            s.out = y;
        }
        const int last = m_count - 1;
        const Float4& y = m_group[last / kPerGroup].out;
        const int lane = (last % kPerGroup) * kChannels;
        const std::int64_t f = step - last;
        for (int ch = 0; ch < kChannels; ++ch) {
            m_samples[kChannels * f + ch] = y[lane + ch];
        }
    }

    // Sections past the last one (when the count does not fill the last group)
    // run on zero coefficients in lanes nobody reads.
    void loadGroups() {
        m_groups = (m_count + kPerGroup - 1) / kPerGroup;
        for (int g = 0; g < m_groups; ++g) {
            SectionGroup& s = m_group[g];
            s = SectionGroup{};
            for (int lane = 0; lane < 4; ++lane) {
                const int k = g * kPerGroup + lane / kChannels;
                const int ch = lane % kChannels;
                if (k >= m_count) {
                    continue;
                }
                const BiquadCoefficients& c = m_coeff[k];
                const BiquadState& h = m_state[kChannels * k + ch];
                s.b0[lane] = c.b0;
                s.b1[lane] = c.b1;
                s.b2[lane] = c.b2;
                s.minusA1[lane] = c.minusA1;
                s.minusA2[lane] = c.minusA2;
                s.x1[lane] = h.x1;
                s.x2[lane] = h.x2;
                s.y1[lane] = h.y1;
                s.y2[lane] = h.y2;
                s.out[lane] = m_carry[k][ch];
            }
        }
    }

    void storeGroups() {
        for (int g = 0; g < m_groups; ++g) {
            const SectionGroup& s = m_group[g];
            for (int lane = 0; lane < 4; ++lane) {
                const int k = g * kPerGroup + lane / kChannels;
                const int ch = lane % kChannels;
                if (k >= m_count) {
                    continue;
                }
                m_state[kChannels * k + ch] = {s.x1[lane], s.x2[lane], s.y1[lane], s.y2[lane]};
                m_carry[k][ch] = s.out[lane];
            }
        }
    }

    float* m_samples;
    std::int64_t m_frames;
    const BiquadCoefficients* m_coeff;
    BiquadState* m_state;
    int m_count;
    int m_groups = 0;
    std::array<std::array<float, kChannels>, kMaxSections> m_carry{};
    std::array<SectionGroup, kMaxSections / kPerGroup> m_group{};
};

}  // namespace

void runBandsMono(float* samples, std::size_t frames, const BiquadCoefficients* coeff, BiquadState* state, int count) {
    if (count <= 0) {
        return;
    }
    count = std::min(count, kMaxSections);
    Wavefront<1>(samples, static_cast<std::int64_t>(frames), coeff, state, count).run();
}

void runBandsStereo(float* samples, std::size_t frames, const BiquadCoefficients* coeff, BiquadState* state,
                    int count) {
    if (count <= 0) {
        return;
    }
    count = std::min(count, kMaxSections);
    Wavefront<2>(samples, static_cast<std::int64_t>(frames), coeff, state, count).run();
}
