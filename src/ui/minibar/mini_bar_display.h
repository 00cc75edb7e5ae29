#pragma once

#include <cstdint>

#include "playback/audio_scope_filter.h"
#include "playback/spectrum.h"
#include "toolkit/image.h"

// What the mini bar's 48 x 17 display shows, one mode at a time: 0 nothing,
// 1 the current cover picture, 2 the waveform of the scope snapshot, 3 the
// twelve-bar spectrum with a trail. A new mode fades in over 16 ticks.
namespace mini_display {

inline constexpr int kModes = 4;
inline constexpr int kFadeTicks = 16;
inline constexpr int kWidth = 48;
inline constexpr int kHeight = 17;
inline constexpr int kWaveWidth = 64;
inline constexpr int kWaveHeight = 20;

// (mode + 1) mod 4; a stored mode outside 0 .. 3 counts as 3.
int nextMode(int mode);
int validMode(int mode);
// The display's opacity while the fade counter runs down from 16.
int fadeOpacity(int counter);

// The spectrum into `image` (48 x 17, opaque): darkened by a black fill of
// alpha 0x20, then bar i of height c as a vertical gradient at x = 4 i,
// y = 16 - c, 6 wide, c + 1 high, the back-light colour with alpha c + 4 at
// the top and 8 c at the bottom; negative bars are not drawn. Null `bars`
// stands for an empty snapshot (one-pixel bars).
void drawSpectrum(CImage32& image, const SpectrumBars* bars, std::uint32_t backLight);
// The waveform into `wave` (64 x 20): 64 points, every eighth sample, at
// (sample x 3) >> 12 around the middle row, joined by vertical runs.
void drawWaveform(CImage32& wave, const ScopeSnapshot& snapshot, std::uint32_t colour);

}  // namespace mini_display
