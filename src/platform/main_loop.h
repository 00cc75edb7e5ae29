#pragma once

#include <functional>
#include <memory>

#include "core/clock.h"

// The user-interface thread's event loop with its 40-ms tick: a precise
// timer fires every 40 ms and the tick rule decides when the work runs (a
// tick that comes more than 50 ms late restarts the schedule instead of
// catching up). Terminal keys and the quit signals (SIGINT, SIGTERM) arrive
// as callbacks on the same thread. One loop per process.
class MainLoop {
public:
    // `argc`/`argv` must outlive the loop (the toolkit keeps them). When a
    // window application already exists (WindowApplication), the loop runs
    // on it, so windows and the tick share one event loop. The tick rule
    // reads `clock` (tests give a clock of their own).
    MainLoop(int& argc, char** argv, const MillisecondClock& clock = systemClock());
    ~MainLoop();
    MainLoop(const MainLoop&) = delete;
    MainLoop& operator=(const MainLoop&) = delete;

    void setTick(std::function<void()> work);
    // Puts the terminal (when standard input is one) into single-key mode for
    // the life of the loop, and reports each key.
    void watchTerminalKeys(std::function<void(char key)> onKey);
    // SIGINT and SIGTERM call this on the loop's thread, not in the handler.
    void onQuitSignal(std::function<void()> onQuit);

    // While `quiet` says that a tick would change nothing (nothing plays,
    // fades, moves or downloads), the timer wakes only every
    // `quietIntervalMs`, so an idle player costs next to nothing. User input
    // to any window of the process (pointer, wheel, keys, drops, activation)
    // and `hurry` bring the 40-ms tick back at once; a late tick restarts the
    // schedule, so nothing is caught up.
    void setQuietTicks(std::function<bool()> quiet, int quietIntervalMs);
    // Something outside the windows asked for work (a remote-control call,
    // another instance): the next tick comes at once and the 40-ms rhythm
    // is back.
    void hurry();

    // The first tick runs as soon as `run` has dispatched what is pending,
    // not one period later (a player that starts playing in its first tick
    // is heard sooner).
    void startWithTick();
    // Runs until `quit`; returns the exit code passed to it.
    int run();
    void quit(int exitCode = 0);

private:
    friend void runTickIfDue();
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    static Impl* s_current;  // the loop of the process, or null
};

// Runs the tick of the process's loop now when the tick rule says it is due,
// and does nothing otherwise (or when there is no loop). Nested event loops
// (a modal dialog's) call it about every 40 ms: Qt never delivers a timer's
// timeout again while its handler still runs, so a dialog opened from the
// tick would otherwise stop the tick until it closed. The loop's own timer
// and every nested loop ask the same rule, so a due tick runs once whoever
// asks first. User-interface thread only.
void runTickIfDue();
