#pragma once

#include <functional>

// The application's modal state. While a message box or a file dialog is
// open, the installed group (the application's windows) is disabled; the
// box or dialog that began the modal state ends it. Without an installed
// group a box disables only its owner. User-interface thread.

class ModalGroup {
public:
    // False when the group is disabled already (nothing changes then).
    virtual bool BeginModal() = 0;
    virtual void EndModal() = 0;

protected:
    ~ModalGroup() = default;
};

void InstallModalGroup(ModalGroup* group);
ModalGroup* modalGroup();

// Begins the modal state of the installed group; true when this call began
// it (and so must end it with EndModalState).
bool BeginModalState();
void EndModalState();

// Every open box and dialog registers how it is cancelled, for a shutdown
// that must not wait for the user. The registration lasts as long as the
// returned object.
class ModalRegistration {
public:
    explicit ModalRegistration(std::function<void()> cancel);
    ~ModalRegistration();
    ModalRegistration(const ModalRegistration&) = delete;
    ModalRegistration& operator=(const ModalRegistration&) = delete;

private:
    int m_id;
};

// How many boxes and dialogs are open now.
int OpenModalCount();
// Cancels every open box and dialog, innermost first (each returns as if
// the user had cancelled it once its own loop has unwound).
void CancelOpenModals();
