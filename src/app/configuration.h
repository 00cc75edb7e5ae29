#pragma once

#include <string>

#include "core/settings.h"

// "LUMISTO.CFG" in the data folder: every setting that outlives a run, read
// once at start-up and written once at shutdown. User-interface thread only.

std::string configurationPath();

// Reads the file into `into`. A missing or malformed file leaves every value
// as it is (the defaults, at start-up) and returns false; a malformed one is
// set aside first ("LUMISTO.CFG.bad-N", io/damaged_file.h), so the next save
// never replaces it. A missing attribute,
// or one whose text does not convert, leaves its value alone. The volume is
// clamped to 0..100 and clears the mute state; a true "mute" then mutes.
bool loadConfiguration(Settings& into, const std::string& path = configurationPath());

// Writes the six elements player, equalizer, audio, config, theme, minibar,
// each on its own line indented by a tab, and replaces the file atomically.
bool saveConfiguration(const Settings& from, const std::string& path = configurationPath());
