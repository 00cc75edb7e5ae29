#pragma once

#include <functional>

// The program's modal phases: while a dialog of the program is open (a file
// dialog of the equaliser, the settings window), the main windows are
// disabled and no other dialog may start. Every dialog begins and ends its
// phase here and nowhere else. User-interface thread only.

// Starts a phase: false, and nothing happens, when one is already active or
// the application's window group is disabled already (a message box is
// open). Otherwise the group and the main windows are disabled (and the
// floating help goes).
bool beginModalPhase();
// Ends the active phase: the main windows are enabled again.
void endModalPhase();
bool modalPhaseActive();

// How the main windows are disabled and enabled again, the floating help
// hidden with them (set by the assembly; without it a phase only blocks
// other dialogs).
void setModalPhaseWindows(std::function<void(bool enabled)> enableMainWindows);

// A phase for the length of a scope; `started()` says whether it began.
class ScopedModalPhase {
public:
    ScopedModalPhase() : m_started(beginModalPhase()) {}
    ~ScopedModalPhase() {
        if (m_started) {
            endModalPhase();
        }
    }
    ScopedModalPhase(const ScopedModalPhase&) = delete;
    ScopedModalPhase& operator=(const ScopedModalPhase&) = delete;
    bool started() const { return m_started; }

private:
    bool m_started;
};
