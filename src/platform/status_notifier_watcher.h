#pragma once

#include <string>

// A minimal StatusNotifierWatcher with a host, for end-to-end tests on a
// private session bus: it owns org.kde.StatusNotifierWatcher, says a host is
// registered, and writes the service of every item that registers to
// `itemsFile`, one a line, so a test can call the item's Activate and
// ContextMenu itself. Runs until the process is ended. Returns the exit
// status (1 when the name cannot be had).
int runStatusNotifierWatcher(int argc, char** argv, const std::string& itemsFile);
