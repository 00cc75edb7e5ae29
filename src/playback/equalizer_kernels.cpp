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

// Two consecutive sections on both channels: lanes (left, right) of section 2p
// and (left, right) of section 2p + 1.
struct SectionPair {
    Float4 b0, b1, b2, minusA1, minusA2;
    Float4 x1, x2, y1, y2;
    Float4 out;  // what the pair produced in the previous step
};

// The stereo sections run as a wavefront: in step s section k works on frame
// s − k, taking what section k − 1 made of that frame in step s − 1. The
// sections of one step do not wait for each other, and two of them share one
// vector. `carry[k]` (left, right) is section k's output of the previous step.
class StereoWavefront {
public:
    StereoWavefront(float* samples, std::int64_t frames, const BiquadCoefficients* coeff, BiquadState* state, int count)
        : m_samples(samples), m_frames(frames), m_coeff(coeff), m_state(state), m_count(count) {}

    void run() {
        const std::int64_t last = m_count - 1;
        const std::int64_t steps = m_frames + last;
        std::int64_t step = 0;
        for (; step < std::min(last, steps); ++step) {
            partialStep(step);
        }
        if (step < m_frames) {
            loadPairs();
            for (; step < m_frames; ++step) {
                fullStep(step);
            }
            storePairs();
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
            for (int ch = 0; ch < 2; ++ch) {
                const float x = k == 0 ? m_samples[2 * f + ch] : m_carry[k - 1][ch];
                m_carry[k][ch] = biquadStep(m_coeff[k], m_state[2 * k + ch], x);
                if (k == m_count - 1) {
                    m_samples[2 * f + ch] = m_carry[k][ch];
                }
            }
        }
    }

    void fullStep(std::int64_t step) {
        const Float4 input = {m_samples[2 * step], m_samples[2 * step + 1], 0.0f, 0.0f};
        for (int p = m_pairs - 1; p >= 0; --p) {
            SectionPair& s = m_pair[p];
            const Float4 x = p == 0 ? __builtin_shufflevector(input, s.out, 0, 1, 4, 5)
                                    : __builtin_shufflevector(m_pair[p - 1].out, s.out, 2, 3, 4, 5);
            const Float4 y = s.b0 * x + s.b1 * s.x1 + s.b2 * s.x2 + s.minusA1 * s.y1 + s.minusA2 * s.y2;
            s.x2 = s.x1;
            s.x1 = x;
            s.y2 = s.y1;
            s.y1 = y;
            s.out = y;
        }
        const int last = m_count - 1;
        const Float4& y = m_pair[last / 2].out;
        const int lane = (last % 2) * 2;
        const std::int64_t f = step - last;
        m_samples[2 * f] = y[lane];
        m_samples[2 * f + 1] = y[lane + 1];
    }

    void loadPairs() {
        m_pairs = (m_count + 1) / 2;
        for (int p = 0; p < m_pairs; ++p) {
            const int a = 2 * p;
            const bool second = a + 1 < m_count;
            // A missing second section (odd count) runs on zero coefficients in
            // lanes nobody reads.
            const BiquadCoefficients ca = m_coeff[a];
            const BiquadCoefficients cb = second ? m_coeff[a + 1] : BiquadCoefficients{0, 0, 0, 0, 0};
            const BiquadState l0 = m_state[2 * a];
            const BiquadState r0 = m_state[2 * a + 1];
            const BiquadState l1 = second ? m_state[2 * a + 2] : BiquadState{};
            const BiquadState r1 = second ? m_state[2 * a + 3] : BiquadState{};
            SectionPair& s = m_pair[p];
            s.b0 = Float4{ca.b0, ca.b0, cb.b0, cb.b0};
            s.b1 = Float4{ca.b1, ca.b1, cb.b1, cb.b1};
            s.b2 = Float4{ca.b2, ca.b2, cb.b2, cb.b2};
            s.minusA1 = Float4{ca.minusA1, ca.minusA1, cb.minusA1, cb.minusA1};
            s.minusA2 = Float4{ca.minusA2, ca.minusA2, cb.minusA2, cb.minusA2};
            s.x1 = Float4{l0.x1, r0.x1, l1.x1, r1.x1};
            s.x2 = Float4{l0.x2, r0.x2, l1.x2, r1.x2};
            s.y1 = Float4{l0.y1, r0.y1, l1.y1, r1.y1};
            s.y2 = Float4{l0.y2, r0.y2, l1.y2, r1.y2};
            const std::array<float, 2> cb2 = second ? m_carry[a + 1] : std::array<float, 2>{0.0f, 0.0f};
            s.out = Float4{m_carry[a][0], m_carry[a][1], cb2[0], cb2[1]};
        }
    }

    void storePairs() {
        for (int p = 0; p < m_pairs; ++p) {
            const SectionPair& s = m_pair[p];
            for (int half = 0; half < 2; ++half) {
                const int k = 2 * p + half;
                if (k >= m_count) {
                    break;
                }
                for (int ch = 0; ch < 2; ++ch) {
                    const int lane = 2 * half + ch;
                    m_state[2 * k + ch] = {s.x1[lane], s.x2[lane], s.y1[lane], s.y2[lane]};
                    m_carry[k][ch] = s.out[lane];
                }
            }
        }
    }

    float* m_samples;
    std::int64_t m_frames;
    const BiquadCoefficients* m_coeff;
    BiquadState* m_state;
    int m_count;
    int m_pairs = 0;
    std::array<std::array<float, 2>, kMaxSections> m_carry{};
    std::array<SectionPair, kMaxSections / 2> m_pair{};
};

}  // namespace

void runBandsMono(float* samples, std::size_t frames, const BiquadCoefficients* coeff, BiquadState* state, int count) {
    for (std::size_t i = 0; i < frames; ++i) {
        float x = samples[i];
        for (int k = 0; k < count; ++k) {
            x = biquadStep(coeff[k], state[k], x);
        }
        samples[i] = x;
    }
}

void runBandsStereo(float* samples, std::size_t frames, const BiquadCoefficients* coeff, BiquadState* state,
                    int count) {
    if (count <= 0) {
        return;
    }
    count = std::min(count, kMaxSections);
    StereoWavefront(samples, static_cast<std::int64_t>(frames), coeff, state, count).run();
}
