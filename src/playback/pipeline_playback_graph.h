#pragma once

#include <string>

#include "platform/media/media_pipeline.h"
#include "playback/filter_adapters.h"
#include "playback/graph_route.h"
#include "playback/playback_graph.h"
#include "playback/streams/ape_wave_stream.h"
#include "playback/streams/flac_wave_stream.h"
#include "playback/streams/mp3_wave_stream.h"
#include "playback/streams/tta_wave_stream.h"
#include "playback/streams/vorbis_wave_stream.h"

// The playback graph on the media pipeline. MP3, APE, FLAC, Ogg Vorbis and TTA
// files are decoded by Lumisto's own streams and read as virtual WAV files;
// MPEG, AVI and Windows Media files go through their demuxers; anything else
// goes to whatever plays it. Every audio stream passes "Audio TransForm" and
// "Audio Scope" on its way to "Audio Renderer"; a stage that cannot connect is
// left out and the file still plays.
//
// Each graph owns its five streams, so a short-lived graph that only asks a
// file's duration never disturbs the one that plays.
class PipelinePlaybackGraph final : public PlaybackGraph {
public:
    PipelinePlaybackGraph();
    ~PipelinePlaybackGraph() override;

    // Where the sound goes from the next open: a sound device, or a 16-bit
    // 48 kHz WAV file written as fast as the graph runs (for rendering).
    void setAudioSink(AudioSinkKind kind);
    void setWavOutput(const std::string& path);

    bool open(const std::string& path) override;
    void close() override;
    bool hasGraph() const override { return m_pipeline.exists(); }

    void run() override;
    void hold() override;
    void stopAndRewind() override;
    bool seek(std::int64_t position) override;
    std::int64_t currentPosition() override;
    std::int64_t duration() const override { return m_duration; }
    bool isRunning() override;

    void setVolume(int hundredthsOfDb) override;

    bool audioOnly() const override { return m_audioOnly; }
    int videoWidth() const override { return m_videoWidth; }
    int videoHeight() const override { return m_videoHeight; }
    void placeVideo(int x, int y, int width, int height) override;
    void showVideo(bool show) override;
    bool isFullScreen() const override { return m_fullScreen; }
    void toggleFullScreen() override;
    bool videoShown() const { return m_videoShown; }
    void setVideoListener(std::function<void()> frameWaiting) override;
    bool takeVideoFrame(HeldVideoFrame& frame, bool shown) override;
    // The video output's counts for the open file; frames taken to be shown
    // and taken while the window was hidden.
    VideoCounts videoCounts() const { return m_pipeline.videoCounts(); }
    std::uint64_t framesShown() const { return m_framesShown; }
    std::uint64_t framesHidden() const { return m_framesHidden; }

    void scopeSnapshot(ScopeSnapshot& destination) override;
    void setEqualizerEnabled(bool enabled) override { m_transform.setEqualizerEnabled(enabled); }
    void setPreamp(float db) override { m_transform.setPreamp(db); }
    void setBandGain(int band, float db) override { m_transform.setBandGain(band, db); }
    // How streams at other rates reach 48 kHz; applies from the next open.
    void setResamplerQuality(ResamplerQuality quality) { m_transform.setResamplerQuality(quality); }

    // The elements of the current graph as (name, factory), for diagnostics.
    std::vector<std::pair<std::string, std::string>> elements() const { return m_pipeline.elements(); }
    // Why the last open failed or playback stopped, if the pipeline said.
    std::string error() const { return m_pipeline.error(); }

private:
    DecodedWaveStream* streamFor(GraphRoute route);
    bool buildOwnFormat(GraphRoute route, const std::string& path);
    bool buildAudioChain(MediaElement from);
    void armStreams();
    bool rebuildForSeek();
    void logVideoCounts();

    MediaPipeline m_pipeline;
    AudioSinkKind m_sinkKind = AudioSinkKind::Auto;
    std::string m_wavOutput;

    Mp3WaveStream m_mp3;
    ApeWaveStream m_ape;
    FlacWaveStream m_flac;
    VorbisWaveStream m_vorbis;
    TtaWaveStream m_tta;
    StreamPullSource m_mp3Source{m_mp3};
    StreamPullSource m_apeSource{m_ape};
    StreamPullSource m_flacSource{m_flac};
    StreamPullSource m_vorbisSource{m_vorbis};
    StreamPullSource m_ttaSource{m_tta};

    AudioTransformFilter m_transform;
    AudioScopeFilter m_scope;
    TransformBlockAdapter m_transformAdapter{m_transform};
    ScopeTapAdapter m_scopeAdapter{m_scope};
    MediaElement m_transformElement;
    MediaElement m_scopeElement;
    MediaElement m_renderer;

    std::string m_path;
    int m_volume = 0;             // the last volume set, hundredths of a decibel
    bool m_runAfterSeek = false;  // a graph rebuilt for a seek plays on after it
    std::int64_t m_duration = 0;
    bool m_audioOnly = true;
    int m_videoWidth = 0;
    int m_videoHeight = 0;
    bool m_videoShown = false;
    int m_videoRect[4] = {0, 0, 0, 0};
    bool m_fullScreen = false;
    std::uint64_t m_framesShown = 0;
    std::uint64_t m_framesHidden = 0;
};
