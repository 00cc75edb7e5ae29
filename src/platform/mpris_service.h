#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The player's remote control on the desktop's session bus: the MPRIS2
// interfaces under the bus name "org.mpris.MediaPlayer2.lumisto" and the
// object path "/org/mpris/MediaPlayer2". Desktops route the multimedia keys
// to it, and tools such as playerctl drive the player through it.
//
// The service lives on the user-interface thread: create, start, update and
// destroy it there, while the Qt application object exists (start it after
// the application is made, destroy it before the application goes). Every callback
// runs on that thread from its event loop. Without a session bus (or when
// another process holds the name) `start` returns false and the player
// simply carries on without the remote control.

enum class MprisStatus { Stopped, Playing, Paused };

// What the desktop shows of the current item. Empty strings and a zero
// length are left out of the published metadata.
struct MprisMetadata {
    // Distinguishes the items of the list; it becomes the D-Bus object path
    // "/org/lumisto/track/<trackId>" (mpris:trackid). Negative: no item, the
    // metadata is then the single "no track" path of the interface.
    std::int64_t trackId = -1;
    std::string title;          // xesam:title
    std::string artist;         // xesam:artist (published as a one-entry list)
    std::string album;          // xesam:album
    int trackNumber = 0;        // xesam:trackNumber; 0 = unknown
    std::string path;           // the file, published as a file:// URL (xesam:url)
    std::int64_t lengthUs = 0;  // mpris:length, microseconds; 0 = unknown
    std::string artPath;        // a local picture file (mpris:artUrl); empty = none

    bool operator==(const MprisMetadata&) const = default;
};

// Requests from the bus. A missing callback makes the matching method do
// nothing and, where the interface has a capability flag for it, reports
// that capability as false.
struct MprisCallbacks {
    std::function<void()> raise;
    std::function<void()> quit;
    std::function<void()> playPause;
    std::function<void()> play;
    std::function<void()> pause;
    std::function<void()> stop;
    std::function<void()> next;
    std::function<void()> previous;
    // Seek relative to the current position, in microseconds (may be negative).
    std::function<void(std::int64_t offsetUs)> seek;
    // Seek to an absolute position in microseconds; only called when the
    // request names the current track.
    std::function<void(std::int64_t positionUs)> setPosition;
    // The current position in microseconds (read on demand: the service
    // never announces position changes, as the interface prescribes).
    std::function<std::int64_t()> positionUs;
    // Volume from the bus, 0..1 (clamped before the call).
    std::function<void(double volume)> setVolume;
    // Repeat mode from the bus: 0 off, 1 whole list, 2 current track.
    std::function<void(int repeat)> setLoopStatus;
    std::function<void(bool shuffle)> setShuffle;
    // Open a local file given as a file:// URL, already turned into a path.
    std::function<void(const std::string& path)> openPath;
};

class MprisService {
public:
    MprisService();
    ~MprisService();
    MprisService(const MprisService&) = delete;
    MprisService& operator=(const MprisService&) = delete;

    // Connects to the session bus, registers the object and takes the bus
    // name. False when there is no bus or the name is taken; the service is
    // then inert and every setter below only records its value.
    bool start(MprisCallbacks callbacks);
    // Releases the name and leaves the bus (also done by the destructor).
    void stop();
    bool isRunning() const;

    // Each setter announces the change with PropertiesChanged when the value
    // differs from the one published before. A client's property change
    // (Volume, LoopStatus, Shuffle) only reaches the callback: the player
    // applies it and reports the outcome back through these setters, so the
    // bus always shows what the player really did.
    void setPlaybackStatus(MprisStatus status);
    void setMetadata(const MprisMetadata& metadata);
    void setVolume(double volume);   // 0..1
    void setLoopStatus(int repeat);  // 0 off, 1 whole list, 2 current track
    void setShuffle(bool shuffle);
    // Whether there is anything to play (CanPlay, CanPause, CanGoNext,
    // CanGoPrevious, CanSeek); true by default.
    void setCanPlay(bool canPlay);
    // Tells the bus that playback jumped (the Seeked signal), in microseconds.
    void announceSeek(std::int64_t positionUs);

    // The MIME types the player opens (SupportedMimeTypes), the same list the
    // desktop entry declares.
    static const std::vector<std::string>& supportedMimeTypes();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
