#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "library/playlist.h"
#include "core/clock.h"
#include "playback/playback_graph.h"

// What the controller asks of the windows. Every callback is optional.
struct PlayerViews {
    std::function<void(int position)> selectRow;        // show the position in the list view
    std::function<void()> repaintPlaylist;              // the playing marker moved
    std::function<void(int position)> playingMoved;     // the playing marker is now on this position
    std::function<void()> repaintPlayer;                // the main window (and the mini bar)
    std::function<void()> refreshLists;                 // an item's length changed; list manager display
    std::function<void(std::uint32_t ms)> trackLength;  // the lyric model's track length
    std::function<void()> slideInformation;             // the main window's track panel
    std::function<void()> openFiles;                    // "play" with an empty list
    std::function<void()> reapplyEqualizer;             // a new graph has a new transform
    std::function<void()> placeVideo;                   // a file was opened: the video goes to its window
    // The user moved the position within the item (the slider, a remote
    // control); the new offset from the item's start, 100-ns units.
    std::function<void(std::int64_t offset)> seeked;
    // An item could not be opened and no item of the list can: the user is
    // told, instead of the player sitting silently on the last one.
    std::function<void()> nothingToPlay;
};

// Decides what plays and when: transport operations, the play orders, end of
// track, volume and mute, the fades around every change, and the 40-ms tick
// that polls the graph. User-interface thread only.
//
// Units: positions are 100-ns units (64-bit); the seek slider counts 0.2 s;
// volume is 0..100 and reaches the graph in hundredths of a decibel.
class PlayerController {
public:
    enum FadeState { kNoFade = 0, kFadeIn, kFadeToHold, kFadeToStop, kFadeToSeek, kFadeToPrevious, kFadeToNext };
    static constexpr std::int64_t kSliderUnit = 2000000;  // 0.2 s
    // A playing item whose position has not moved for this long while the
    // graph says it runs has failed (a stream that opens but decodes
    // nothing): it is flagged like a file that cannot be opened and the play
    // order moves on. Wall time, in ms; a tick counts at most kStallStepMs,
    // so a suspended machine does not count as a stall.
    static constexpr std::uint32_t kStallMs = 3000;
    static constexpr std::uint32_t kStallStepMs = 500;

    PlayerController(PlaybackGraph& graph, const MillisecondClock& clock);

    void setPlaylist(Playlist* list) { m_list = list; }
    Playlist* playlist() const { return m_list; }
    void setViews(PlayerViews views) { m_views = std::move(views); }
    // rand() by default; tests pass their own.
    void setRandomSource(std::function<unsigned()> source) { m_random = std::move(source); }

    // 0 gives -10000 (silence), otherwise (v - 100) x (100 - v) x 2 / 5, not below -10000.
    static int mappedVolume(int volume);
    // The whole seconds a length of 100-ns units is shown as: a file shorter
    // than a second lasts "0:01", not "0:00" (which reads as unknown).
    static std::int64_t shownSeconds(std::int64_t length);

    bool playItem(int position);
    // Plays the item at `position`; when it cannot be opened, the next one in
    // play order that can (each position tried at most once).
    bool playFrom(int position);
    void play(bool fromButton);
    void pause();
    void stop();
    void next();
    void previous();
    // The multimedia play/pause key: while the graph runs it pauses, unless
    // a pause or stop is already fading out; otherwise it plays.
    void playPause();
    // Whether the player is heard or about to be: running and not fading out
    // for a pause or stop (the face then offers pause, the desktop shows
    // "Playing").
    bool isPlaying() const { return wasRunning && fadeState != kFadeToHold && fadeState != kFadeToStop; }
    void seekFraction(int position, int maximum);
    void seekAbsolute(std::int64_t position);
    // A remote control's seeks, in microseconds (MPRIS Seek and SetPosition),
    // in arithmetic that saturates for any value. A relative seek before the
    // item's start goes to its start, one to its end or beyond acts as next;
    // an absolute position outside 0 .. the item's length is ignored.
    void seekByMicroseconds(std::int64_t offsetUs);
    void setPositionMicroseconds(std::int64_t positionUs);
    void setVolume(int volume);
    void toggleMute();
    void volumeStep(int steps);
    void closeMedia();
    void tick();

    // The slider of the main window: 0.2-s units.
    int sliderPosition() const { return m_sliderPosition; }
    int sliderMaximum() const { return m_sliderMaximum; }
    bool sliderEnabled() const { return m_sliderEnabled; }
    void setSliderDragging(bool dragging) { m_sliderDragging = dragging; }

    // State, with the meanings of the fields of the same names.
    bool random = false;
    int repeat = 0;  // 0 off, 1 whole list, 2 current track
    bool stoppedByUser = true;
    bool wasRunning = false;
    int fadeState = kNoFade;
    int fadeCounter = 0;
    int pendingSeekPosition = 0;
    int pendingSeekMaximum = 0;
    int volume = 75;
    bool mute = false;
    std::int64_t itemStart = 0;
    std::int64_t itemLength = 0;
    std::string currentPath;

private:
    // Opens the file unless it is the one already open (`kept`).
    bool open(const std::string& path, bool& kept);
    void hold();
    void halt();
    void run();
    void fadeStep();
    void seekNow(int position, int maximum);
    void jumpTo(std::int64_t position);
    void advance(bool autoplay);
    void advanceOnce(bool autoplay);
    void goBack();
    void endOfTrack();
    bool stalled(bool running, std::int64_t position);
    bool startOrSkip(int target);
    void sendVolume(int hundredths);
    void repaintPlayer();
    void markPlaying(int position);
    bool everyItemFailed() const;

    PlaybackGraph& m_graph;
    const MillisecondClock& m_clock;
    Playlist* m_list = nullptr;
    PlayerViews m_views;
    std::function<unsigned()> m_random;
    int m_sliderPosition = 0;
    int m_sliderMaximum = 0;
    bool m_sliderEnabled = false;
    bool m_sliderDragging = false;
    std::uint32_t m_lastSliderUpdate = 0;
    bool m_sliderUpdated = false;
    int m_lastSent = 0;        // the last value sent to the graph
    bool m_advancing = false;  // inside advance, where failed items are skipped
    int m_skipsLeft = 0;
    std::int64_t m_stallPosition = -1;  // the position last seen moving
    std::uint32_t m_stallMs = 0;        // how long it has stood still while running
    std::uint32_t m_lastTickMs = 0;
};
