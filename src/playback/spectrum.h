#pragma once

#include <array>
#include <cstdint>

#include "playback/audio_scope_filter.h"

inline constexpr int kSpectrumBarCount = 12;
using SpectrumBars = std::array<std::int16_t, kSpectrumBarCount>;

// Turns a snapshot into 512 spectral levels in place. The samples are taken
// as the even places of a 1,024-value sequence with zeros between them and put
// through a forward real transform of that length in the packed layout
// (element 0 the sum, element 1 the value at half the sampling rate, then
// cosine and sine parts of each bin). Level k = 64 × ln(|bin k| / 32768),
// truncated toward zero; 0 for a bin of magnitude 0. At a 48 kHz rate bin k is
// k × 93.75 Hz. Costs one 512-point complex FFT; safe on any thread.
void computeSpectrum(ScopeSnapshot& snapshot);

// The twelve bar heights of a level array: the largest level of each bar's bins,
// shifted right by 4.
SpectrumBars spectrumBands(const ScopeSnapshot& levels);
