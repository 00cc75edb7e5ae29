#pragma once

#include <string>
#include <vector>

// `lumisto [--set key=value] [FILE|FOLDER|PLAYLIST...]`: the player with its
// windows. One instance per user: a second one asks the first to come to the
// front and returns 255. Files named are added to the current list and the
// first of them plays; without any, the stored current list comes back with
// its current item marked. Closing the main window, SIGINT and SIGTERM shut
// down the same way, saving the configuration and the list. Returns 0, or 2
// for bad arguments or when no window can be shown. Without any display it
// runs the terminal player with the same arguments.
int runDesktop(int& argc, char** argv, const std::vector<std::string>& args);
