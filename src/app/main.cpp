#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/configuration.h"
#include "app/desktop_app.h"
#include "app/headless_player.h"
#include "cli/probe.h"
#include "cli/render.h"
#include "core/data_folders.h"
#include "core/i18n.h"
#include "platform/library_messages.h"

namespace {

void printHelp() {
    std::printf("%s", tr("Usage: lumisto [--set key=value] [FILE...]\n"
                         "                                  start the player; files, folders and playlists join the "
                         "current list\n"
                         "       lumisto play [--random] [--repeat 0|1|2] [--volume N] [--json] FILE...\n"
                         "                                  play in the terminal (space, n, p, +, -, q)\n"
                         "       lumisto probe KIND FILE    print what Lumisto reads from a file, as JSON\n"
                         "       lumisto render INPUT OUTPUT.wav [--eq PRE,B1,...,B10] [--seek SECONDS]\n"
                         "                                  play a file through Lumisto's chain into a 48 kHz WAV "
                         "file\n"
                         "       lumisto --version\n\nProbe kinds:\n"));
    for (const ProbeKind& kind : probeKinds()) {
        std::printf("  lumisto probe %s %s\n", kind.name, kind.usage);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The desktop's language until a command has read its settings, so that
    // the help and the first errors speak it too.
    setLanguage("auto");
    routeLibraryMessagesToLog();
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "probe") {
        return runProbe({args.begin() + 1, args.end()});
    }
    if (!args.empty() && args[0] == "play") {
        return runPlay(argc, argv, {args.begin() + 1, args.end()});
    }
    if (!args.empty() && args[0] == "render") {
        // What the user would hear: the user's settings (the resampler, the
        // code page), read only; the data folder is not created for it.
        loadConfiguration(settings(), dataFoldersFromEnvironment().dataFolder + "LUMISTO.CFG");
        return runRender({args.begin() + 1, args.end()});
    }
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        printHelp();
        return 0;
    }
    if (!args.empty() && args[0] == "--version") {
        std::printf("Lumisto 0.1.0\n");
        return 0;
    }
#ifdef LUMISTO_WITH_WINDOWS
    return runDesktop(argc, argv, args);
#else
    // A build without windows plays in the terminal.
    return runPlay(argc, argv, args);
#endif
}
