#pragma once

#include <string>
#include <sys/types.h>

// A PulseAudio server for the tests that play through a real sound server.
// With `kPrivate`, or when no server answers, it starts one of its own with
// a null sink "lumnull" (and a low-latency stream that keeps the null sink
// from stalling new streams) in a scratch folder, and points this process
// (PULSE_SERVER) and the tools it starts at it; the destructor stops it and
// puts the environment back. Nothing of the user's own server or folders is
// touched by a private server.
class SoundServer {
public:
    enum class Kind { kAnyRunning, kPrivate };

    explicit SoundServer(Kind kind);
    ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    // False when no server could be had; `why` then says why.
    bool available() const { return m_available; }
    const std::string& why() const { return m_why; }
    // The default sink of the server (the null sink of a private one).
    std::string defaultSink() const;

private:
    bool startPrivate();

    bool m_available = false;
    std::string m_why;
    std::string m_folder;
    pid_t m_server = -1;
    pid_t m_keeper = -1;
    bool m_hadServerVariable = false;
    std::string m_oldServerVariable;
};
