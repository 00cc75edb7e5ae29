/*
 * Plays a list of files in the terminal, driven by the main loop's tick. Arguments are parsed
 * before anything starts, then the instance lock is taken, the core started, the options laid over
 * its controller and the list filled. From then on the tick callback drives the core and
 * afterwards lets the printer compare the playing state with what it last reported, so output
 * appears only on a change. Keys, signals and the end of the list meet in one quit function, which
 * shuts the core down before it ends the loop.
 */
#include "app/headless_player.h"

#include <cstdio>
#include <set>

#include <nlohmann/json.hpp>

#include "core/i18n.h"
#include "app/app_core.h"
#include "app/command_line.h"
#include "app/terminal_text.h"
#include "musicinfo/candidate_choice.h"
#include "platform/main_loop.h"
#include "platform/single_instance.h"
#include "playback/equalizer_presets.h"

namespace {

int usage(const std::string& message) {
    std::fprintf(stderr, "lumisto play: %s\n", message.c_str());
    return 2;
}

// In repeat and volume, -1 means the option was not given, since 0 is a valid value for both;
// randomSet does the same job for random.
struct PlayOptions : PlayerArguments {
    bool random = false;
    bool randomSet = false;
    int repeat = -1;
    int volume = -1;
    bool json = false;
};

// Fills `o` and returns an empty string on success, otherwise the message to show. Having no files
// at all is an error too, found only after the whole line has parsed.
std::string parseOptions(const std::vector<std::string>& args, PlayOptions& o) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        int number = 0;
        if (a == "--random") {
            o.random = o.randomSet = true;
        } else if (a == "--json") {
            o.json = true;
        } else if (a == "--repeat" && hasValue && parseInt32(args[i + 1], number) && number >= 0 && number <= 2) {
            // The range is part of the branch condition, so "--repeat 3" or a last "--repeat"
            // without a value does not get here but falls through to the shared player arguments
            // below.
            o.repeat = number;
            ++i;
        } else if (a == "--volume" && hasValue && parseInt32(args[i + 1], number) && number >= 0 && number <= 100) {
            o.volume = number;
            ++i;
        } else {
            std::string error;
            // A false return means the argument is not a player argument either; true with a
            // non-empty error means it was recognised but could not be used.
            if (!takePlayerArgument(args, i, o, error)) {
                return trArgs("unknown or incomplete option %1", {a});
            }
            if (!error.empty()) {
                return error;
            }
        }
    }
    return o.files.empty()
               ? trArgs("usage: %1", {"lumisto play [--random] [--repeat 0|1|2] [--volume N] [--json] FILE..."})
               : "";
}

// Prints what happens, as text lines or as JSON lines.
class StatusPrinter {
public:
    StatusPrinter(AppCore& core, bool json) : m_core(core), m_json(json) {}

    // Called after each core tick. It compares the current state with the remembered position,
    // path and second, and prints the differences.
    void afterTick() {
        Playlist& list = m_core.playlist();
        PlayerController& c = m_core.controller();
        for (int i = 0; i < list.count(); ++i) {
            const MediaItem& item = list.itemAt(i);
            // The start time is part of the key because several entries can share one path at
            // different start times. insert().second is true only the first time, so a failed
            // entry is reported once although the list is scanned on every tick.
            if (item.open_failed && m_skipped.insert(item.path + "#" + std::to_string(item.time_begin)).second) {
                emit({{"event", "skipped"}, {"path", item.path}}, trArgs("skipped: %1", {item.path}));
            }
        }
        const int position = list.playingPosition();
        if (!c.wasRunning || position < 0) {
            return;
        }
        const MediaItem& item = list.itemAt(position);
        // Graph positions count 100-ns units, 10000000 to the second: a position 25000000 past the
        // item's start is printed as second 2. Subtracting itemStart makes the time relative to
        // the entry, not to the file.
        const std::int64_t elapsed = (m_core.graph().currentPosition() - c.itemStart) / 10000000;
        const std::int64_t length = c.itemLength / 10000000;
        // The path is compared as well as the position, because a changed list can put another
        // file at the same index. Resetting the second to -1 makes a position line follow the
        // track line in the same tick.
        if (position != m_position || item.path != m_path) {
            m_position = position;
            m_path = item.path;
            m_second = -1;
            emit({{"event", "track"},
                  {"index", position + 1},
                  {"count", list.count()},
                  {"path", item.path},
                  {"title", displayTitle(item)},
                  {"artist", item.artist},
                  {"length", length}},
                 trArgs("play %1/%2: %3 [%4]", {std::to_string(position + 1), std::to_string(list.count()),
                                                describe(item), clockText(length)}));
        }
        // Many ticks fall into one second and only the first of them prints. The test is for a
        // difference, not for growth, so a jump backwards prints as well.
        if (elapsed != m_second) {
            m_second = elapsed;
            const std::string lyric = currentLyric();
            nlohmann::json json = {{"event", "position"},
                                   {"time", elapsed},
                                   {"length", length},
                                   {"title", displayTitle(item)},
                                   {"artist", item.artist}};
            if (!lyric.empty()) {
                json["lyric"] = lyric;
            }
            emit(json, "  " + clockText(elapsed) + " / " + clockText(length) + "  " + describe(item) +
                           (lyric.empty() ? "" : "  | " + lyric));
        }
    }

    void note(const std::string& event, const std::string& text) { emit({{"event", event}}, text); }

private:
    // The lyric line at the playing position (lyrics count milliseconds).
    std::string currentLyric() {
        const LyricModel& lyrics = m_core.lyrics();
        const std::int64_t ms = (m_core.graph().currentPosition() - m_core.controller().itemStart) / 10000;
        const int index = lyrics.currentAt(static_cast<std::int32_t>(ms));
        // A negative index means that no lyric line belongs to this time, which gives an empty
        // string and so no lyric in the output.
        if (index < 0) {
            return {};
        }
        const auto line = static_cast<std::size_t>(lyrics.entries()[static_cast<std::size_t>(index)].line);
        // The entry's line number is checked against the text lines before use; a negative one
        // becomes a huge size_t in the cast and fails the same check.
        return line < lyrics.lines().size() ? lyrics.lines()[line] : std::string();
    }

    static std::string describe(const MediaItem& item) {
        return item.artist.empty() ? displayTitle(item) : displayTitle(item) + " - " + item.artist;
    }

    // The JSON lines escape control characters themselves; the text lines
    // carry titles, names and lyrics from files to a terminal.
    void emit(const nlohmann::json& json, const std::string& text) {
        // The replace handler puts U+FFFD in place of invalid UTF-8; with the default strict
        // handler dump would throw on a badly encoded tag.
        const std::string line =
            m_json ? json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) : terminalText(text);
        std::printf("%s\n", line.c_str());
        // Output into a pipe is normally block-buffered, so without the flush a program reading
        // the lines would get them late and in bursts.
        std::fflush(stdout);
    }

    AppCore& m_core;
    bool m_json;
    int m_position = -1;
    std::string m_path;
    std::int64_t m_second = -1;
    std::set<std::string> m_skipped;
};

}  // namespace

int runPlay(int& argc, char** argv, const std::vector<std::string>& args) {
    PlayOptions options;
    const std::string error = parseOptions(args, options);
    if (!error.empty()) {
        return usage(error);
    }
    MainLoop loop(argc, argv);
    SingleInstance instance;
    // The lock comes before the AppCore is built, so a second instance leaves without having
    // started one.
    if (!instance.acquire()) {
        std::fprintf(stderr, "lumisto play: %s\n", tr("Lumisto is already running"));
        return 255;
    }

    AppCore core;
    core.startUp(options.overrides);
    // No window moves sliders here: the stored equaliser is heard at once,
    // as the windowed player sounds once its sliders stand.
    const Settings& s = settings();
    applyStoredEqualizer(core.graph(), s.equalizerPower, s.equalizerSelect);
    // There is no selection dialog in the terminal: lookups choose by themselves.
    setCandidateChooser([](const std::vector<MusicCandidate>& candidates, const LookupQuery& query,
                           const std::string& path,
                           int timeBegin) { return chooseCandidate(candidates, query, true, path, timeBegin); });
    PlayerController& controller = core.controller();
    // Only options that were given replace what the controller holds after start-up.
    if (options.randomSet) {
        controller.random = options.random;
    }
    if (options.repeat >= 0) {
        controller.repeat = options.repeat;
    }
    if (options.volume >= 0) {
        controller.setVolume(options.volume);
    }
    core.playlist().addDroppedFiles(options.files, false);
    if (core.playlist().count() == 0) {
        // The loop never runs on this path, so the quit function below cannot do the shutdown.
        core.shutDown();
        return usage(tr("nothing to play in the files given"));
    }

    StatusPrinter printer(core, options.json);
    bool started = false;
    bool quitting = false;
    // The tick, the q key and a signal can all ask to quit. The flag lets the first request
    // through and makes the later ones do nothing, so the core is shut down once.
    const auto quit = [&] {
        if (!quitting) {
            quitting = true;
            core.shutDown();
            loop.quit(0);
        }
    };
    loop.setTick([&] {
        // A tick that still arrives after quitting must not touch the core, which is already shut
        // down.
        if (quitting) {
            return;
        }
        // Playback starts in the first tick, once the callbacks are in place, and not during
        // set-up.
        if (!started) {
            started = true;
            controller.playFrom(0);
        }
        core.tick();
        printer.afterTick();
        // The list has ended when nothing is open and nothing fades. A
        // fade-in left over when a short last track ended waits for a graph
        // that runs, so it does nothing any more.
        const bool fading =
            controller.fadeState != PlayerController::kNoFade && controller.fadeState != PlayerController::kFadeIn;
        if (!core.graph().hasGraph() && controller.stoppedByUser && !fading) {
            printer.note("end", tr("end of the list"));
            quit();
        }
    });
    loop.watchTerminalKeys([&](char key) {
        switch (key) {
        case ' ':
            // A track fading to a hold or a stop still counts as running, but the user has already
            // paused or stopped it. Space therefore resumes in that case instead of pausing a
            // second time.
            if (controller.wasRunning && controller.fadeState != PlayerController::kFadeToHold &&
                controller.fadeState != PlayerController::kFadeToStop) {
                controller.pause();
            } else {
                controller.play(false);
            }
            break;
        case 'n':
            controller.next();
            break;
        case 'p':
            controller.previous();
            break;
        case '+':
        case '=':
            controller.setVolume(controller.volume + 5);
            break;
        case '-':
            controller.setVolume(controller.volume - 5);
            break;
        case 'q':
            quit();
            break;
        default:
            break;
        }
    });
    loop.onQuitSignal(quit);
    loop.startWithTick();
    return loop.run();
}
