/*
 * Looks up a colour by index in one of three fixed tables and, for the apply functions, writes it
 * into the shared theme.
 */
#include "toolkit/theme_colours.h"

#include <iterator>

#include "toolkit/theme.h"
#include "toolkit/window_base.h"

namespace {

constexpr std::uint32_t kWindowColours[] = {0xFF000000, 0xFF401000, 0xFF402C18, 0xFF304020,
                                            0xFF184028, 0xFF083840, 0xFF401838, 0xFF404040};
constexpr std::uint32_t kBacklightColours[] = {0x606060, 0xFF6040, 0xFFC080, 0xC0FF60,
                                               0x60FFC0, 0x60C0FF, 0xFF60C0, 0xD0D0D0};
constexpr std::uint32_t kClickColours[] = {0xFFFF4010, 0xFF80FF10, 0xFF1080FF, 0xFFE040C0};

// The length comes from the table's type, so a table that grows accepts the new indices by itself.
// Index 4 picks the fifth window colour, but falls back to entry 0 among the four click colours.
template <std::size_t N>
std::uint32_t pick(const std::uint32_t (&table)[N], int index) {
    return index >= 0 && static_cast<std::size_t>(index) < N ? table[index] : table[0];
}

}  // namespace

std::uint32_t windowColourAt(int index) {
    return pick(kWindowColours, index);
}
std::uint32_t backlightColourAt(int index) {
    return pick(kBacklightColours, index);
}
std::uint32_t clickColourAt(int index) {
    return pick(kClickColours, index);
}

void applyWindowColour(int index) {
    theme().windowColor = windowColourAt(index);
    RepaintAllTopLevelWindows();
}

void applyBacklightColour(int index) {
    theme().backLightColor = backlightColourAt(index);
    RepaintAllTopLevelWindows();
}

// Asks for no repaint, so a change shows when something is next drawn with this colour.
void applyClickColour(int index) {
    theme().highLightColor = clickColourAt(index);
}
