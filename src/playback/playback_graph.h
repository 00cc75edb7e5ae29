#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/media/media_pipeline.h"
#include "playback/audio_scope_filter.h"

// Playback of one media file: open it, run, hold (pause), seek, positions and
// duration in 100-ns units, volume, the video placement, the scope snapshots
// and the equaliser settings. The player controller talks to this interface
// only, so that it can be tested against a fake. All operations are for the
// user-interface thread.
class PlaybackGraph {
public:
    virtual ~PlaybackGraph() = default;

    // Builds the graph for a file; false leaves everything torn down.
    virtual bool open(const std::string& path) = 0;
    virtual void close() = 0;
    virtual bool hasGraph() const = 0;

    virtual void run() = 0;
    // Pauses at the position (a later run resumes there), arms the streams'
    // seek and clears the equaliser history.
    virtual void hold() = 0;
    virtual void stopAndRewind() = 0;
    // Arms the streams and clears the equaliser history even when the seek is
    // then refused; false unless the graph seeks absolutely in both directions.
    virtual bool seek(std::int64_t position) = 0;
    virtual std::int64_t currentPosition() = 0;
    virtual std::int64_t duration() const = 0;
    // True while playing and neither finished nor stopped.
    virtual bool isRunning() = 0;

    // Hundredths of a decibel, clamped to -10000..0.
    virtual void setVolume(int hundredthsOfDb) = 0;

    virtual bool audioOnly() const = 0;
    virtual int videoWidth() const = 0;
    virtual int videoHeight() const = 0;
    // Where the video window shows the picture (its video area, or the
    // screen in full screen): frames come scaled to that size. Remembered
    // for the next file; nothing happens for an audio-only graph.
    virtual void placeVideo(int x, int y, int width, int height) = 0;
    virtual void showVideo(bool show) = 0;
    virtual bool isFullScreen() const = 0;
    virtual void toggleFullScreen() = 0;
    // Decoded frames: `frameWaiting` runs on a streaming thread whenever a
    // frame arrives in the empty one-frame mailbox (it posts a message and
    // returns); the video window then takes the frame on the user-interface
    // thread. `shown` tells whether it will be drawn, for the counts the
    // log gets when the file closes.
    virtual void setVideoListener(std::function<void()> frameWaiting) = 0;
    virtual bool takeVideoFrame(HeldVideoFrame& frame, bool shown) = 0;

    // Zeros when there is no scope.
    virtual void scopeSnapshot(ScopeSnapshot& destination) = 0;
    virtual void setEqualizerEnabled(bool enabled) = 0;
    virtual void setPreamp(float db) = 0;
    virtual void setBandGain(int band, float db) = 0;
};
