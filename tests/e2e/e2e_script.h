#pragma once

// What the end-to-end tests share: each runs one script beside this file
// with the lumisto program of the build, once the tools it needs are there.

#include <cstdlib>
#include <string>

// True when every program of the space-separated list is on PATH.
inline bool commandsPresent(const std::string& names) {
    return std::system(("command -v " + names + " > /dev/null 2>&1").c_str()) == 0;
}

// Runs tests/e2e/SCRIPT with the lumisto program and the source folder; its
// exit status (0 when it passed).
inline int runLumistoScript(const std::string& script) {
    const std::string path = std::string(LUMISTO_SOURCE_DIR) + "/tests/e2e/" + script;
    const std::string lumisto = std::string(LUMISTO_BINARY_DIR) + "/src/lumisto";
    return std::system(("'" + path + "' '" + lumisto + "' '" + LUMISTO_SOURCE_DIR + "'").c_str());
}
