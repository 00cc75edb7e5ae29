#pragma once

#include <string>
#include <vector>

#include "player/now_playing.h"
#include "player/player_controller.h"
#include "core/settings.h"
#include "library/playlist.h"
#include "player/playlist_view.h"
#include "lyrics/lyric_model.h"
#include "core/clock.h"
#include "playback/pipeline_playback_graph.h"
#include "ui/lyrics/font_lyric_measurer.h"

// The single instances the whole program shares that need no window, in the
// order they start: the data folders, the two databases, the built-in images,
// the configuration and the owners of its values, the playback graph, the
// player controller, the lyric model, the current list and the lookup.
// The windows build on it. User-interface thread only.
class AppCore {
public:
    explicit AppCore(const MillisecondClock& clock = systemClock());
    AppCore(const AppCore&) = delete;
    AppCore& operator=(const AppCore&) = delete;

    // Creates the data folders, loads the configuration and hands its values
    // to their owners (the volume through the controller, which clamps it,
    // then the mute state; the sound output to the graph).
    // `overrides` ("key=value") change settings for this run only: they are
    // not written back at shutdown. Returns a one-line error for a bad one.
    std::string startUp(const std::vector<std::string>& overrides = {});
    // Stops playback, saves the configuration from the live state, and stores
    // the current item's user data and the lyric offset.
    void shutDown();
    // The periodic work that exists without windows, every 40 ms: the
    // controller, the lookup, and the lyrics and pictures it delivered for
    // the playing track.
    void tick();
    // The online lookup's queue alone: the windowed player runs it after its
    // windows' work, and its video window takes in what it delivered.
    void tickLookup();

    // The windows' share of what the controller tells its views; each call
    // goes to the core's own handler first, then to the windows'.
    void addViews(PlayerViews windows);

    PipelinePlaybackGraph& graph() { return m_graph; }
    PlayerController& controller() { return m_controller; }
    PlaylistView& playlist() { return m_playlist; }
    LyricModel& lyrics() { return m_lyrics; }
    NowPlaying& nowPlaying() { return m_nowPlaying; }

private:
    PipelinePlaybackGraph m_graph;
    PlayerController m_controller;
    FontLyricMeasurer m_lyricMeasurer;  // the theme's main font, once windows exist
    LyricModel m_lyrics;
    NowPlaying m_nowPlaying{m_lyrics};
    // The current list with the playlist window's view of it.
    PlaylistView m_playlist{&m_nowPlaying};
    PlayerViews m_views;  // the core's own: lyrics and the current item
    bool m_started = false;
    Settings m_loaded;                      // as read from the file
    std::vector<std::string> m_overridden;  // "element.attribute" of each override
};
