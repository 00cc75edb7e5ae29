#include "playback/soxr_resampler.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>

namespace {

// The filter holds back fewer input frames than this (measured from 8 to
// 192 kHz: about 900 output frames at 44.1 kHz, 8,200 at 8 kHz); the output
// buffer has room for a full block plus that much.
constexpr std::size_t kMaxHeldInputFrames = 8192;
// Rates whose ratio to the output lies outside this range are refused (the
// buffers would grow without bound); such streams keep the block resampler.
constexpr double kMaxRatio = 48.0;
constexpr double kMinRatio = 1.0 / 16.0;

inline std::int32_t readLe(const std::uint8_t* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) {
        v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    }
    const int unused = 32 - 8 * bytes;
    return static_cast<std::int32_t>(v << unused) >> unused;
}

}  // namespace

SoxrResampler::~SoxrResampler() {
    release();
}

void SoxrResampler::release() {
    if (m_soxr != nullptr) {
        soxr_delete(m_soxr);
        m_soxr = nullptr;
    }
    m_channels = 0;
    m_held = 0.0;
}

bool SoxrResampler::configure(int channels, std::uint32_t inputRate, std::uint32_t outputRate) {
    release();
    if (channels < 1 || inputRate == 0 || outputRate == 0) {
        return false;
    }
    const double ratio = static_cast<double>(outputRate) / inputRate;
    if (ratio > kMaxRatio || ratio < kMinRatio) {
        return false;
    }
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_VHQ, SOXR_LINEAR_PHASE);
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    soxr_error_t error = nullptr;
    soxr_t created =
        soxr_create(inputRate, outputRate, static_cast<unsigned>(channels), &error, &io, &quality, &runtime);
    if (created == nullptr || error != nullptr) {
        if (created != nullptr) {
            soxr_delete(created);
        }
        return false;
    }
    m_soxr = created;
    m_channels = channels;
    m_ratio = ratio;
    m_held = 0.0;
    const auto ch = static_cast<std::size_t>(channels);
    m_input.assign(kMaxInputFrames * ch, 0.0f);
    const auto outFrames =
        static_cast<std::size_t>(std::ceil(ratio * static_cast<double>(kMaxInputFrames + kMaxHeldInputFrames))) + 2;
    m_output.assign(outFrames * ch, 0.0f);
    return true;
}

std::span<const float> SoxrResampler::process(std::span<const std::uint8_t> pcm, int bits) {
    if (m_soxr == nullptr || (bits != 8 && bits != 16 && bits != 24 && bits != 32)) {
        return {};
    }
    const auto ch = static_cast<std::size_t>(m_channels);
    const int bytes = bits / 8;
    const std::size_t frames = std::min(pcm.size() / (ch * static_cast<std::size_t>(bytes)), kMaxInputFrames);
    const std::size_t count = frames * ch;
    const std::uint8_t* p = pcm.data();
    float* in = m_input.data();
    switch (bits) {
    case 8:
        for (std::size_t i = 0; i < count; ++i) {
            in[i] = static_cast<float>((static_cast<int>(p[i]) - 128) * 256);
        }
        break;
    case 16:
        for (std::size_t i = 0; i < count; ++i) {
            in[i] = static_cast<float>(readLe(p + 2 * i, 2));
        }
        break;
    default: {
        // One 16-bit step is 2^8 of a 24-bit sample and 2^16 of a 32-bit one.
        const float step = bits == 24 ? 1.0f / 256.0f : 1.0f / 65536.0f;
        for (std::size_t i = 0; i < count; ++i) {
            in[i] = static_cast<float>(readLe(p + static_cast<std::size_t>(bytes) * i, bytes)) * step;
        }
        break;
    }
    }
    return run(in, frames);
}

std::span<const float> SoxrResampler::drain() {
    return run(nullptr, 0);
}

// A null input tells the library the stream has ended, so it gives
// everything it holds.
std::span<const float> SoxrResampler::run(const float* input, std::size_t frames) {
    if (m_soxr == nullptr) {
        return {};
    }
    const auto ch = static_cast<std::size_t>(m_channels);
    const std::size_t capacity = m_output.size() / ch;
    std::size_t done = 0;
    std::size_t consumed = 0;
    do {
        std::size_t used = 0;
        std::size_t made = 0;
        const float* from = input != nullptr ? input + consumed * ch : nullptr;
        if (soxr_process(m_soxr, from, frames - consumed, &used, m_output.data() + done * ch, capacity - done, &made) !=
            nullptr) {
            break;
        }
        consumed += used;
        done += made;
        if (made == 0 && used == 0) {
            break;
        }
    } while (consumed < frames && done < capacity);
    m_held = soxr_delay(m_soxr);
    if (input == nullptr) {
        // After the end the filter starts afresh.
        soxr_clear(m_soxr);
        m_held = 0.0;
    }
    return {m_output.data(), done * ch};
}

void SoxrResampler::reset() {
    if (m_soxr != nullptr) {
        soxr_clear(m_soxr);
    }
    m_held = 0.0;
}

std::size_t SoxrResampler::maxOutputFrames(std::size_t inputFrames) const {
    return static_cast<std::size_t>(std::floor(static_cast<double>(inputFrames) * m_ratio + m_held)) + 2;
}

std::size_t SoxrResampler::heldFrames() const {
    return static_cast<std::size_t>(std::ceil(m_held));
}
