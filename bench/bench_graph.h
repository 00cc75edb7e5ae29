#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "playback/playback_graph.h"

// A graph that always plays and does nothing else, for the window
// benchmarks: each one gives it the scope signal it needs. It keeps the
// position a seek sets and is 30 minutes long.
class BenchGraph : public PlaybackGraph {
public:
    std::int64_t position = 0;
    bool open(const std::string&) override { return true; }
    void close() override {}
    bool hasGraph() const override { return true; }
    void run() override {}
    void hold() override {}
    void stopAndRewind() override {}
    bool seek(std::int64_t p) override {
        position = p;
        return true;
    }
    std::int64_t currentPosition() override { return position; }
    std::int64_t duration() const override { return 1800000000; }
    bool isRunning() override { return true; }
    void setVolume(int) override {}
    bool audioOnly() const override { return true; }
    int videoWidth() const override { return 0; }
    int videoHeight() const override { return 0; }
    void placeVideo(int, int, int, int) override {}
    void showVideo(bool) override {}
    bool isFullScreen() const override { return false; }
    void toggleFullScreen() override {}
    void setVideoListener(std::function<void()>) override {}
    bool takeVideoFrame(HeldVideoFrame&, bool) override { return false; }
    void setEqualizerEnabled(bool) override {}
    void setPreamp(float) override {}
    void setBandGain(int, float) override {}
};
