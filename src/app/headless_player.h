#pragma once

#include <string>
#include <vector>

// `lumisto play [--random] [--repeat 0|1|2] [--volume N] [--json]
// [--set key=value] FILE|FOLDER|PLAYLIST...`: plays the files on the 40-ms
// tick with the real sound output and prints one line per track and per
// second. Keys on a terminal: space pause/resume, n next, p previous, + and -
// volume, q quit; SIGINT and SIGTERM quit the same way. Exit status 0 at the
// end of the list or on quit, 2 for bad arguments or nothing playable, 255
// when another Lumisto runs.
int runPlay(int& argc, char** argv, const std::vector<std::string>& args);
