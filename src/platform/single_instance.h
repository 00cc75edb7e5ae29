#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

// One Lumisto per data folder, whatever the session: a lock file in the data
// folder, held for the life of the process, and a local socket through which
// a later instance hands its command-line files to the first (or only asks it
// to come to the front). The socket lives in $XDG_RUNTIME_DIR, or without it
// in a private 0700 folder of the data folder; the lock file names it, so an
// instance started from another session (another runtime folder) still finds
// the first. Only processes of the same user are heard.
class SingleInstance {
public:
    SingleInstance();
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this process now holds the lock of `dataFolder` (created when
    // missing). False when another instance holds it: that instance has then
    // been handed `files` (absolute paths; none asks it to come to the front).
    bool acquire(const std::string& dataFolder, const std::vector<std::string>& files = {});
    // Called on the event loop's thread for each later instance, with the
    // files it handed over (empty: it only asks to come to the front).
    void onRequest(std::function<void(const std::vector<std::string>& files)> callback);

    // Where this instance listens (empty when it holds no socket).
    std::string socketPath() const;
    // The lock file of a data folder.
    static std::string lockPath(const std::string& dataFolder);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Whether the process at the other end of a connected local socket runs as
// this process's user.
bool peerIsSameUser(int socketDescriptor);
