// A StatusNotifierWatcher with a host for end-to-end tests of the tray icon
// on a private session bus: sni_watcher ITEMS_FILE.
#include <cstdio>

#include "platform/status_notifier_watcher.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sni_watcher ITEMS_FILE\n");
        return 2;
    }
    return runStatusNotifierWatcher(argc, argv, argv[1]);
}
