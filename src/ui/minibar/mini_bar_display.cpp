/*
 * Draws the moving pictures of the mini bar's display and does the arithmetic for its modes and
 * fade. Both drawing functions work on an image the caller keeps: the spectrum darkens what is
 * there, so earlier bars fade over several calls, while the waveform starts from black.
 */
#include "ui/minibar/mini_bar_display.h"

#include <algorithm>

namespace mini_display {

int validMode(int mode) {
    return mode >= 0 && mode < kModes ? mode : kModes - 1;
}

int nextMode(int mode) {
    return (validMode(mode) + 1) % kModes;
}

int fadeOpacity(int counter) {
    // Counter 16 gives 0, 8 gives 128, and 0 gives 256, cut to 255.
    return std::clamp((kFadeTicks - counter) * 16, 0, 255);
}

void drawSpectrum(CImage32& image, const SpectrumBars* bars, std::uint32_t backLight) {
    if (image.empty()) {
        return;
    }
    image.resetClip();
    image.SetPen(0x20000000);
    image.FillRect(0, 0, image.width, image.height);
    const std::uint32_t light = backLight & 0x00FFFFFF;
    for (int i = 0; i < kSpectrumBarCount; ++i) {
        const int c = bars != nullptr ? (*bars)[static_cast<std::size_t>(i)] : 0;
        if (c < 0) {
            continue;
        }
        const auto top = static_cast<std::uint32_t>(std::min(255, c + 4));
        // For c = 10 the alpha runs from 14 at the top to 80 here.
        const auto bottom = static_cast<std::uint32_t>(std::min(255, 8 * c));
        image.GradientFill(4 * i, 16 - c, 6, c + 1, (top << 24) | light, (bottom << 24) | light, true);
    }
    image.SetAlpha(0xFF);
}

void drawWaveform(CImage32& wave, const ScopeSnapshot& snapshot, std::uint32_t colour) {
    if (wave.empty()) {
        return;
    }
    wave.resetClip();
    wave.Fill(0xFF000000);
    wave.SetPen(colour | 0xFF000000);
    const int middle = wave.height / 2;
    int previous = middle;
    for (int k = 0; k < kWaveWidth; ++k) {
        const int sample = snapshot[static_cast<std::size_t>(k * 8)];
        // In a 20-pixel-high image a sample of 8192 gives 24576 >> 12 = 6, so y = 10 - 6 = 4.
        const int y = middle - ((sample * 3) >> 12);
        const int from = k == 0 ? y : previous;
        wave.DrawVLine(k, std::min(from, y), std::max(from, y));
        previous = y;
    }
}

}  // namespace mini_display
