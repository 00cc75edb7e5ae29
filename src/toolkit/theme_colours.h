#pragma once

#include <cstdint>

// The three colour choices of the skin: the windows' base colour (8), the
// back-light colour (8, without alpha: its users add what they need) and
// the click colour (4). An index outside a table counts as 0. Applying
// writes the colour into the theme; the window and back-light colours also
// repaint every window that exists.
std::uint32_t windowColourAt(int index);
std::uint32_t backlightColourAt(int index);
std::uint32_t clickColourAt(int index);

void applyWindowColour(int index);
void applyBacklightColour(int index);
void applyClickColour(int index);
