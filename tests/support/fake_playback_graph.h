#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/clock.h"
#include "playback/playback_graph.h"

// A clock the test moves by hand.
class FakeClock final : public MillisecondClock {
public:
    std::uint32_t nowMs() const override { return now; }
    std::uint32_t now = 100000;  // above zero: 0 means "never played"
};

// One equaliser call a graph received: 'E' enable (value 1 or 0), 'P' the
// preamplifier, 'B' a band.
struct EqualizerCall {
    char kind = 0;
    int band = -1;
    float value = 0;
    bool operator==(const EqualizerCall&) const = default;
};

// A graph that plays in simulated time: each tick moves a running graph 40 ms on.
class FakeGraph final : public PlaybackGraph {
public:
    std::vector<EqualizerCall> equalizerCalls;
    ScopeSnapshot snapshot{};                       // what scopeSnapshot hands out
    std::map<std::string, std::int64_t> durations;  // 100-ns units; absent = cannot open
    std::set<std::string> frozen;                   // open and run, but never move on
    std::vector<std::string> opened;
    std::vector<std::int64_t> seeks;
    std::vector<int> volumes;
    std::int64_t position = 0;
    bool exists = false;
    bool running = false;
    int runs = 0;
    // Video: paths listed here open with a video stream; frames queued in
    // `frames` are handed out one by one (the test calls `deliverFrame`).
    std::set<std::string> videoPaths;
    std::vector<std::array<int, 4>> placements;
    bool videoShown = false;
    bool fullScreen = false;
    std::function<void()> frameWaiting;
    std::deque<HeldVideoFrame> frames;
    int framesTaken = 0;

    bool open(const std::string& path) override {
        close();
        const auto it = durations.find(path);
        if (it == durations.end()) {
            return false;
        }
        exists = true;
        m_video = videoPaths.count(path) != 0;
        m_duration = it->second;
        m_path = path;
        opened.push_back(path);
        return true;
    }
    void close() override {
        exists = false;
        m_video = false;
        videoShown = false;
        fullScreen = false;
        frames.clear();
        running = false;
        position = 0;
        m_duration = 0;
    }
    bool hasGraph() const override { return exists; }
    void run() override {
        running = exists;
        ++runs;
    }
    void hold() override { running = false; }
    void stopAndRewind() override {
        running = false;
        position = 0;
    }
    bool seek(std::int64_t target) override {
        seeks.push_back(target);
        position = target;
        return exists;
    }
    std::int64_t currentPosition() override { return position; }
    std::int64_t duration() const override { return m_duration; }
    bool isRunning() override { return running && position < m_duration; }
    void setVolume(int v) override { volumes.push_back(v); }
    bool audioOnly() const override { return !m_video; }
    int videoWidth() const override { return m_video ? 64 : 0; }
    int videoHeight() const override { return m_video ? 48 : 0; }
    void placeVideo(int x, int y, int w, int h) override { placements.push_back({x, y, w, h}); }
    void showVideo(bool show) override { videoShown = m_video && show; }
    bool isFullScreen() const override { return fullScreen; }
    void toggleFullScreen() override { fullScreen = m_video && !fullScreen; }
    void setVideoListener(std::function<void()> listener) override { frameWaiting = std::move(listener); }
    bool takeVideoFrame(HeldVideoFrame& frame, bool) override {
        if (frames.empty()) {
            return false;
        }
        frame = std::move(frames.front());
        frames.pop_front();
        ++framesTaken;
        return true;
    }
    // A frame of one colour (0xAARRGGBB, stored as the BGRx bytes a frame
    // has) arrives, as from the streaming thread.
    void deliverFrame(int width, int height, std::uint32_t colour) {
        auto pixels = std::make_shared<std::vector<std::uint32_t>>(static_cast<std::size_t>(width) * height, colour);
        VideoFrame f{width, height, width * 4, reinterpret_cast<const std::uint8_t*>(pixels->data())};
        const bool wasEmpty = frames.empty();
        frames.clear();
        frames.emplace_back(f, pixels);
        if (wasEmpty && frameWaiting) {
            frameWaiting();
        }
    }
    void scopeSnapshot(ScopeSnapshot& d) override { d = snapshot; }
    void setEqualizerEnabled(bool on) override { equalizerCalls.push_back({'E', -1, on ? 1.0f : 0.0f}); }
    void setPreamp(float db) override { equalizerCalls.push_back({'P', -1, db}); }
    void setBandGain(int band, float db) override { equalizerCalls.push_back({'B', band, db}); }

    void advanceTime(std::int64_t units) {
        if (running && frozen.count(m_path) == 0) {
            position = std::min(position + units, m_duration);
        }
    }

private:
    bool m_video = false;
    std::int64_t m_duration = 0;
    std::string m_path;
};
