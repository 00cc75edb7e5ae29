// Test signals for resamplers and the figures measured on their output.
//
//   resampler_quality make KIND RATE SECONDS F0 F1 DBFS OUT.wav
//   resampler_quality sine FREQ FILE.wav
//   resampler_quality compare KIND SECONDS F0 F1 DBFS INPUT_RATE FILE.wav
//
// KIND is sine (F0), sweep (linear from F0 to F1), square (F0, one sample
// from high to low, as a synthesiser writes it) or blsquare (F0, its odd
// harmonics below 20 kHz: a square wave as a recording holds it). Signals
// are 16-bit stereo WAV files (both channels alike), peaking at DBFS; the
// figures are taken on the left channel of a 16-bit output file:
// - sine: the level in dBFS, THD+N (everything that is not the tone, by a
//   least-squares fit of the tone at its known frequency, over the file but
//   its first and last quarter second) and the largest single spur (an
//   image, an alias or a harmonic, from an averaged flat-top spectrum of what
//   is not the tone), both in dB below the tone;
// - compare: the error against the ideal signal computed at the output rate
//   (droop, images and noise together; for a sweep over the part up to
//   20 kHz), the energy above the input's Nyquist frequency (images of the
//   top octave), both in dB below the signal, the largest sample in dBFS and
//   the number of samples at the 16-bit limits (clipped).
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

using Signal = std::vector<double>;
constexpr double kFullScale = 32768.0;

// Test signals are written as a careful producer writes 16-bit audio (and as
// SoX does by default): with triangular dither of one step either way, so the
// file carries no quantisation pattern of its own for a resampler to pass on.
bool writeWav(const std::string& path, const Signal& left, std::uint32_t rate) {
    std::mt19937_64 random(2024);
    const auto uniform = [&random] { return static_cast<double>(random() >> 11) / 9007199254740992.0 - 0.5; };
    std::ofstream out(path, std::ios::binary);
    const auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
        }
    };
    const auto u16 = [&](std::uint16_t v) {
        out.put(static_cast<char>(v & 0xFF));
        out.put(static_cast<char>(v >> 8));
    };
    const auto bytes = static_cast<std::uint32_t>(left.size() * 4);
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(2);
    u32(rate);
    u32(rate * 4);
    u16(4);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (const double v : left) {
        const double dithered = v + uniform() + uniform();
        const auto s = static_cast<std::int16_t>(std::clamp(std::lround(dithered), -32768L, 32767L));
        u16(static_cast<std::uint16_t>(s));
        u16(static_cast<std::uint16_t>(s));
    }
    return static_cast<bool>(out);
}

// The left channel of a 16-bit PCM WAV file, by walking its chunks.
bool readWav(const std::string& path, Signal& left, std::uint32_t& rate) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(data[at] | (data[at + 1] << 8) | (data[at + 2] << 16) | (data[at + 3] << 24));
    };
    if (data.size() < 12 || std::memcmp(data.data(), "RIFF", 4) != 0) {
        return false;
    }
    int channels = 0;
    for (std::size_t at = 12; at + 8 <= data.size();) {
        const std::uint32_t size = u32(at + 4);
        if (std::memcmp(&data[at], "fmt ", 4) == 0 && at + 24 <= data.size()) {
            channels = data[at + 10] | (data[at + 11] << 8);
            rate = u32(at + 12);
            if ((data[at + 22] | (data[at + 23] << 8)) != 16) {
                return false;
            }
        } else if (std::memcmp(&data[at], "data", 4) == 0 && channels > 0) {
            // A stream that never learnt its length says 0 or more than there is.
            const std::size_t end = size == 0 ? data.size() : std::min<std::size_t>(data.size(), at + 8 + size);
            for (std::size_t p = at + 8; p + 2 * channels <= end; p += 2 * channels) {
                left.push_back(static_cast<std::int16_t>(data[p] | (data[p + 1] << 8)));
            }
            return true;
        }
        at += 8 + size + (size & 1);
    }
    return false;
}

void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(a[i], a[j]);
        }
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2 * std::numbers::pi / static_cast<double>(len);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w(1);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = a[i + k];
                const std::complex<double> v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

double dB(double ratio) {
    return ratio > 0 ? 10 * std::log10(ratio) : -999.0;
}

double sumOfSquares(const Signal& s, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) {
        sum += s[i] * s[i];
    }
    return sum;
}

// --- Signals ----------------------------------------------------------------

double sweepPhase(double t, double seconds, double from, double to) {
    return 2 * std::numbers::pi * (from * t + (to - from) * t * t / (2 * seconds));
}

// The test signal at time t with a peak of 1 (the band-limited square is
// scaled by its own peak, found on a fine grid over one period).
double idealValue(const std::string& kind, double t, double seconds, double f0, double f1) {
    if (kind == "sine") {
        return std::sin(2 * std::numbers::pi * f0 * t);
    }
    if (kind == "sweep") {
        return std::sin(sweepPhase(t, seconds, f0, f1));
    }
    if (kind == "square") {
        return std::fmod(t * f0, 1.0) < 0.5 ? 1.0 : -1.0;
    }
    const auto harmonics = [f0](double at) {
        double sum = 0;
        for (int k = 1; k * f0 < 20000; k += 2) {
            sum += std::sin(2 * std::numbers::pi * k * f0 * at) / k;
        }
        return sum;
    };
    static double peak = 0;
    if (peak == 0) {
        for (int i = 0; i < 100000; ++i) {
            peak = std::max(peak, std::abs(harmonics(i / (100000.0 * f0))));
        }
    }
    return harmonics(t) / peak;
}

Signal makeSignal(const std::string& kind, double rate, double seconds, double f0, double f1, double dbfs) {
    const double amplitude = kFullScale * std::pow(10.0, dbfs / 20);
    const auto n = static_cast<std::size_t>(rate * seconds);
    Signal s(n);
    for (std::size_t i = 0; i < n; ++i) {
        s[i] = amplitude * idealValue(kind, static_cast<double>(i) / rate, seconds, f0, f1);
    }
    return s;
}

// --- Figures ----------------------------------------------------------------

int measureSine(double freq, const Signal& x, double rate) {
    // Everything but the first and last quarter second (edges, the filter's
    // start and end).
    const auto margin = static_cast<std::size_t>(rate / 4);
    constexpr std::size_t kSegment = 32768;
    if (x.size() < 2 * margin + 2 * kSegment) {
        std::fprintf(stderr, "too short\n");
        return 2;
    }
    const std::size_t from = margin;
    const std::size_t n = x.size() - 2 * margin;
    // Least squares for a·sin + b·cos + c at the known frequency.
    double m[3][4] = {};
    for (std::size_t i = 0; i < n; ++i) {
        const double w = 2 * std::numbers::pi * freq * static_cast<double>(from + i) / rate;
        const double basis[3] = {std::sin(w), std::cos(w), 1.0};
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                m[r][c] += basis[r] * basis[c];
            }
            m[r][3] += basis[r] * x[from + i];
        }
    }
    for (int p = 0; p < 3; ++p) {
        for (int r = 0; r < 3; ++r) {
            if (r != p) {
                const double f = m[r][p] / m[p][p];
                for (int c = 0; c < 4; ++c) {
                    m[r][c] -= f * m[p][c];
                }
            }
        }
    }
    const double a = m[0][3] / m[0][0];
    const double b = m[1][3] / m[1][1];
    const double c = m[2][3] / m[2][2];
    Signal tone(n);
    Signal rest(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double w = 2 * std::numbers::pi * freq * static_cast<double>(from + i) / rate;
        tone[i] = a * std::sin(w) + b * std::cos(w) + c;
        rest[i] = x[from + i] - tone[i];
    }
    const double amplitude = std::hypot(a, b);
    // The spectrum of what is not the tone, averaged over half-overlapping
    // flat-top windows: a flat top reads a spur's amplitude within 0.01 dB
    // wherever it falls between bins, and the average keeps the noise floor
    // from throwing up chance peaks.
    constexpr double kFlat[5] = {0.21557895, 0.41663158, 0.277263158, 0.083578947, 0.006947368};
    std::vector<double> power(kSegment / 2, 0.0);
    int segments = 0;
    for (std::size_t start = 0; start + kSegment <= n; start += kSegment / 2, ++segments) {
        std::vector<std::complex<double>> spectrum(kSegment);
        for (std::size_t i = 0; i < kSegment; ++i) {
            const double phase = 2 * std::numbers::pi * static_cast<double>(i) / kSegment;
            const double w = kFlat[0] - kFlat[1] * std::cos(phase) + kFlat[2] * std::cos(2 * phase) -
                             kFlat[3] * std::cos(3 * phase) + kFlat[4] * std::cos(4 * phase);
            spectrum[i] = rest[start + i] * w;
        }
        fft(spectrum);
        for (std::size_t k = 0; k < kSegment / 2; ++k) {
            power[k] += std::norm(spectrum[k]);
        }
    }
    double spur = 0;
    std::size_t spurBin = 0;
    for (std::size_t k = 4; k < kSegment / 2; ++k) {
        const double magnitude = 2 * std::sqrt(power[k] / segments) / (kSegment * kFlat[0]);
        if (magnitude > spur) {
            spur = magnitude;
            spurBin = k;
        }
    }
    std::printf("{\"level_dbfs\": %.3f, \"thd_n_db\": %.2f, \"largest_spur_db\": %.2f, \"spur_hz\": %.0f}\n",
                20 * std::log10(amplitude / kFullScale), dB(sumOfSquares(rest, 0, n) / sumOfSquares(tone, 0, n)),
                20 * std::log10(spur / amplitude), static_cast<double>(spurBin) * rate / kSegment);
    return 0;
}

int measureAgainstIdeal(const std::string& kind, double seconds, double f0, double f1, double dbfs, const Signal& x,
                        double rate, double inputRate) {
    const double amplitude = kFullScale * std::pow(10.0, dbfs / 20);
    // Leaving out the first 50 ms (where no resampler has history) and the
    // end; a sweep only up to 20 kHz.
    const double until = kind == "sweep" ? seconds * (std::min(20000.0, f1) - f0) / (f1 - f0) : seconds - 0.05;
    const auto from = static_cast<std::size_t>(0.05 * rate);
    const auto to = std::min(x.size(), static_cast<std::size_t>(until * rate));
    double error = 0;
    double signal = 0;
    for (std::size_t i = from; i < to; ++i) {
        const double ideal = amplitude * idealValue(kind, static_cast<double>(i) / rate, seconds, f0, f1);
        error += (x[i] - ideal) * (x[i] - ideal);
        signal += ideal * ideal;
    }
    // Energy above the input's Nyquist frequency: Hann-windowed segments,
    // half overlapping, over the whole signal.
    constexpr std::size_t kSegment = 8192;
    double above = 0;
    double total = 0;
    for (std::size_t start = 0; start + kSegment <= x.size(); start += kSegment / 2) {
        std::vector<std::complex<double>> segment(kSegment);
        for (std::size_t i = 0; i < kSegment; ++i) {
            const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / kSegment);
            segment[i] = x[start + i] * w;
        }
        fft(segment);
        for (std::size_t k = 1; k < kSegment / 2; ++k) {
            const double power = std::norm(segment[k]);
            total += power;
            if (static_cast<double>(k) * rate / kSegment > inputRate / 2 + 50) {
                above += power;
            }
        }
    }
    double peak = 0;
    long clipped = 0;
    for (const double v : x) {
        peak = std::max(peak, std::abs(v));
        clipped += v >= 32767 || v <= -32768 ? 1 : 0;
    }
    std::printf("{\"error_db\": %.2f, \"above_nyquist_db\": %.2f, \"peak_dbfs\": %.3f, \"clipped_samples\": %ld}\n",
                dB(error / signal), dB(above / total), 20 * std::log10(peak / kFullScale), clipped);
    return 0;
}

int usage() {
    std::fprintf(stderr,
                 "usage: resampler_quality make sine|sweep|square|blsquare RATE SECONDS F0 F1 DBFS OUT.wav\n"
                 "       resampler_quality sine FREQ FILE.wav\n"
                 "       resampler_quality compare KIND SECONDS F0 F1 DBFS INPUT_RATE FILE.wav\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> a(argv + 1, argv + argc);
    const auto num = [&](std::size_t i) { return std::atof(a[i].c_str()); };
    if (a.size() == 8 && a[0] == "make") {
        const Signal s = makeSignal(a[1], num(2), num(3), num(4), num(5), num(6));
        return writeWav(a[7], s, static_cast<std::uint32_t>(num(2))) ? 0 : 1;
    }
    Signal x;
    std::uint32_t rate = 0;
    if (a.size() == 3 && a[0] == "sine" && readWav(a[2], x, rate)) {
        return measureSine(num(1), x, rate);
    }
    if (a.size() == 8 && a[0] == "compare" && readWav(a[7], x, rate)) {
        return measureAgainstIdeal(a[1], num(2), num(3), num(4), num(5), x, rate, num(6));
    }
    return usage();
}
