#pragma once

#include <cstddef>
#include <string>
#include <vector>

// What both players take on their command line: `--set key=value` (checked,
// kept for the run) and files, folders and playlists (made absolute against
// the folder Lumisto was started in).
struct PlayerArguments {
    std::vector<std::string> files;
    std::vector<std::string> overrides;
};

// Takes args[i] (and the value of --set) when it is one of those; returns
// false for anything else, which is the caller's. `error` says what was
// wrong with a --set that was taken.
bool takePlayerArgument(const std::vector<std::string>& args, std::size_t& i, PlayerArguments& into,
                        std::string& error);
