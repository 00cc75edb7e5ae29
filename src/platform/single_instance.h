#pragma once

#include <functional>
#include <memory>
#include <string>

// One Lumisto per user: a lock file in $XDG_RUNTIME_DIR (or /tmp) held for
// the life of the process, and a local socket, readable by the user only,
// through which a second instance asks the first to come to the front.
class SingleInstance {
public:
    SingleInstance();
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this process now holds the lock. False when another instance
    // holds it; that instance has then been asked to come to the front.
    bool acquire();
    // Called on the event loop's thread when a later instance starts.
    void onActivationRequest(std::function<void()> callback);

    // Where the lock file lives (for tests: $XDG_RUNTIME_DIR decides).
    static std::string lockPath();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
