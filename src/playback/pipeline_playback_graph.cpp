#include "playback/pipeline_playback_graph.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "core/diag_log.h"
#include "io/file_reader.h"
#include "playback/adts_duration.h"
#include "io/regular_file.h"

namespace {

struct OwnFormatNames {
    const char* reader;
    const char* parser;
};

OwnFormatNames namesFor(GraphRoute route) {
    switch (route) {
    case GraphRoute::Mp3:
        return {"MP3 Reader", "MP3 Parser"};
    case GraphRoute::Ape:
        return {"APE Reader", "APE Parser"};
    case GraphRoute::Flac:
        return {"FLAC Reader", "FLAC Parser"};
    case GraphRoute::Vorbis:
        return {"OGG Vorbis Reader", "OGG Vorbis Parser"};
    default:
        return {"TTA Reader", "TTA Parser"};
    }
}

}  // namespace

PipelinePlaybackGraph::PipelinePlaybackGraph() = default;

PipelinePlaybackGraph::~PipelinePlaybackGraph() {
    close();
}

void PipelinePlaybackGraph::setAudioSink(AudioSinkKind kind) {
    m_sinkKind = kind;
    m_wavOutput.clear();
}

void PipelinePlaybackGraph::setWavOutput(const std::string& path) {
    m_wavOutput = path;
}

void PipelinePlaybackGraph::setVideoListener(std::function<void()> frameWaiting) {
    m_pipeline.setVideoListener(std::move(frameWaiting));
}

bool PipelinePlaybackGraph::takeVideoFrame(HeldVideoFrame& frame, bool shown) {
    if (m_audioOnly || !m_pipeline.takeVideoFrame(frame)) {
        return false;
    }
    ++(shown ? m_framesShown : m_framesHidden);
    return true;
}

DecodedWaveStream* PipelinePlaybackGraph::streamFor(GraphRoute route) {
    switch (route) {
    case GraphRoute::Mp3:
        return &m_mp3;
    case GraphRoute::Ape:
        return &m_ape;
    case GraphRoute::Flac:
        return &m_flac;
    case GraphRoute::Vorbis:
        return &m_vorbis;
    case GraphRoute::Tta:
        return &m_tta;
    default:
        return nullptr;
    }
}

bool PipelinePlaybackGraph::open(const std::string& path) {
    close();
    // A named pipe or a device under a media name would block whoever reads
    // it first (the decoders, the file source) for good.
    if (!isReadableRegularFile(path) || !m_pipeline.create()) {
        return false;
    }
    m_path = path;
    m_pipeline.setAudioSinkKind(m_sinkKind);
    // A video stream starts at the size the window last asked for.
    m_pipeline.setVideoSize(m_videoRect[2], m_videoRect[3]);
    m_scopeElement = m_pipeline.addTap(m_scopeAdapter, "Audio Scope");
    m_transformElement = m_pipeline.addTransform(m_transformAdapter, "Audio TransForm");
    m_renderer = m_wavOutput.empty() ? m_pipeline.addAudioRenderer("Audio Renderer")
                                     : m_pipeline.addWavFileWriter(m_wavOutput, "Audio Renderer");

    const GraphRoute route = routeForPath(path);
    bool built = false;
    if (route == GraphRoute::Mpeg || route == GraphRoute::Avi || route == GraphRoute::Asf) {
        const MediaElement source = m_pipeline.addFileSource(path, "Source");
        const MediaElement splitter = route == GraphRoute::Mpeg  ? m_pipeline.addElement("mpegpsdemux", "MPG Splitter")
                                      : route == GraphRoute::Avi ? m_pipeline.addElement("avidemux", "AVI Splitter")
                                                                 : m_pipeline.addElement("asfdemux", "ASF Reader");
        built = m_pipeline.connect(source, splitter) && buildAudioChain(splitter);
    } else if (isOwnDecoderRoute(route)) {
        built = buildOwnFormat(route, path);
    } else {
        // Whatever decoder the file needs may use our own stages: they are
        // joined first and offered as the place for the audio to go.
        const MediaElement source = m_pipeline.addFileSource(path, "Source");
        if (m_transformElement && !m_pipeline.connect(m_transformElement, m_scopeElement)) {
            m_pipeline.removeElement(m_scopeElement);
            m_scopeElement = {};
        }
        const MediaElement last = m_scopeElement ? m_scopeElement : m_transformElement;
        if (last && m_renderer && m_pipeline.connect(last, m_renderer)) {
            m_pipeline.setAudioEntry(m_transformElement);
        }
        built = m_pipeline.render(source);
    }
    // The first samples pass the volume before the controller sets it: at the
    // last volume sent, not at full volume.
    m_pipeline.setVolume(m_volume);
    if (!built || !m_pipeline.preroll()) {
        close();
        return false;
    }
    m_audioOnly = !m_pipeline.hasVideo();
    if (!m_audioOnly) {
        const auto [width, height] = m_pipeline.videoSize();
        m_videoWidth = width;
        m_videoHeight = height;
    }
    m_duration = m_pipeline.duration();
    if (m_duration == 0 && route == GraphRoute::Generic) {
        FileReader reader;
        if (reader.open(path)) {
            m_duration = adtsDuration(reader);
        }
    }
    if (m_duration == 0) {
        close();
        return false;
    }
    return true;
}

bool PipelinePlaybackGraph::buildOwnFormat(GraphRoute route, const std::string& path) {
    DecodedWaveStream* stream = streamFor(route);
    if (stream == nullptr || !stream->open(path)) {
        return false;
    }
    StreamPullSource& source = route == GraphRoute::Mp3      ? m_mp3Source
                               : route == GraphRoute::Ape    ? m_apeSource
                               : route == GraphRoute::Flac   ? m_flacSource
                               : route == GraphRoute::Vorbis ? m_vorbisSource
                                                             : m_ttaSource;
    const OwnFormatNames names = namesFor(route);
    const MediaElement reader = m_pipeline.addPullSource(source, names.reader);
    const MediaElement parser = m_pipeline.addElement("wavparse", names.parser);
    return m_pipeline.connect(reader, parser) && buildAudioChain(parser);
}

// From the demuxer or parser through our stages to the renderer; a stage that
// does not connect is dropped, and outputs left over (video) are rendered.
bool PipelinePlaybackGraph::buildAudioChain(MediaElement from) {
    MediaElement tail = from;
    if (m_transformElement && m_pipeline.connect(from, m_transformElement)) {
        tail = m_transformElement;
    } else if (m_transformElement) {
        m_pipeline.removeElement(m_transformElement);
        m_transformElement = {};
    }
    bool complete = false;
    if (m_scopeElement && m_pipeline.connect(tail, m_scopeElement)) {
        complete = (m_renderer && m_pipeline.connect(m_scopeElement, m_renderer)) || m_pipeline.render(m_scopeElement);
    } else if (m_scopeElement) {
        m_pipeline.removeElement(m_scopeElement);
        m_scopeElement = {};
    }
    if (!complete) {
        if (m_renderer && m_pipeline.connect(tail, m_renderer)) {
            complete = true;
        } else {
            if (m_renderer) {
                m_pipeline.removeElement(m_renderer);
                m_renderer = {};
            }
            complete = m_pipeline.render(tail);
        }
    }
    return m_pipeline.render(from) || complete;
}

void PipelinePlaybackGraph::close() {
    if (m_pipeline.exists()) {
        m_pipeline.stop();
        if (!m_audioOnly) {
            logVideoCounts();
        }
    }
    m_pipeline.destroy();
    m_transformElement = {};
    m_scopeElement = {};
    m_renderer = {};
    m_mp3.close();
    m_ape.close();
    m_flac.close();
    m_vorbis.close();
    m_tta.close();
    m_duration = 0;
    m_audioOnly = true;
    m_videoWidth = 0;
    m_videoHeight = 0;
    m_videoShown = false;
    m_fullScreen = false;
    m_framesShown = 0;
    m_framesHidden = 0;
}

// What became of the file's frames: shown, or dropped for lateness (by the
// sink or a decoder catching up) or replaced in the mailbox before the
// window took them.
void PipelinePlaybackGraph::logVideoCounts() {
    const VideoCounts c = m_pipeline.videoCounts();
    logMessage("video: %llu frames shown, %llu taken while hidden, %llu dropped (%llu late, %llu overwritten)",
               static_cast<unsigned long long>(m_framesShown), static_cast<unsigned long long>(m_framesHidden),
               static_cast<unsigned long long>(c.late + c.overwritten), static_cast<unsigned long long>(c.late),
               static_cast<unsigned long long>(c.overwritten));
}

void PipelinePlaybackGraph::run() {
    m_pipeline.run();
}

void PipelinePlaybackGraph::armStreams() {
    m_mp3.armSeek();
    m_ape.armSeek();
    m_flac.armSeek();
    m_vorbis.armSeek();
    m_tta.armSeek();
}

void PipelinePlaybackGraph::hold() {
    m_pipeline.stop();
    armStreams();
    m_transform.resetHistory();
}

void PipelinePlaybackGraph::stopAndRewind() {
    m_pipeline.stop();
    seek(0);
}

// A sound output keeps its stream through a flushing seek; a PulseAudio
// stream flushed after it has played now and then never starts again (the
// track says it plays, stays at its first instant, and is silent; pausing
// and playing do not help). A graph built afresh, prerolled and seeked before
// it first plays never does that: a graph that has played is built again for
// the seek, where it stood, playing or paused. Null sinks (tests, the
// terminal player's fake output) and the WAV writer have no such stream.
bool PipelinePlaybackGraph::rebuildForSeek() {
    if (!m_pipeline.hasPlayed() || !m_wavOutput.empty() || m_sinkKind == AudioSinkKind::Fake) {
        return true;
    }
    const bool playing = m_pipeline.playRequested();
    const bool videoShown = m_videoShown;
    const bool fullScreen = m_fullScreen;
    int videoRect[4];
    std::copy(std::begin(m_videoRect), std::end(m_videoRect), videoRect);
    const std::string path = m_path;
    if (!open(path)) {
        return false;
    }
    m_videoShown = videoShown && !m_audioOnly;
    m_fullScreen = fullScreen && !m_audioOnly;
    std::copy(std::begin(videoRect), std::end(videoRect), m_videoRect);
    m_runAfterSeek = playing;
    return true;
}

bool PipelinePlaybackGraph::seek(std::int64_t position) {
    if (!m_pipeline.exists() || !rebuildForSeek()) {
        return false;
    }
    const bool runAfter = std::exchange(m_runAfterSeek, false);
    armStreams();
    m_transform.resetHistory();
    const bool ok = m_pipeline.seekCapabilities().all() && m_pipeline.seek(position);
    if (runAfter) {
        m_pipeline.run();
    }
    return ok;
}

std::int64_t PipelinePlaybackGraph::currentPosition() {
    return m_pipeline.position();
}

bool PipelinePlaybackGraph::isRunning() {
    return m_pipeline.isRunning();
}

void PipelinePlaybackGraph::setVolume(int hundredthsOfDb) {
    m_volume = hundredthsOfDb < -10000 ? -10000 : hundredthsOfDb > 0 ? 0 : hundredthsOfDb;
    m_pipeline.setVolume(m_volume);
}

// The video window draws the frames itself; the pipeline scales them to the
// size it shows. The place is remembered for the next file even while an
// audio file plays, which makes no video calls.
void PipelinePlaybackGraph::placeVideo(int x, int y, int width, int height) {
    m_videoRect[0] = x;
    m_videoRect[1] = y;
    m_videoRect[2] = width;
    m_videoRect[3] = height;
    if (!m_audioOnly) {
        m_pipeline.setVideoSize(width, height);
    }
}

void PipelinePlaybackGraph::showVideo(bool show) {
    if (!m_audioOnly) {
        m_videoShown = show;
    }
}

void PipelinePlaybackGraph::toggleFullScreen() {
    if (!m_audioOnly) {
        m_fullScreen = !m_fullScreen;
    }
}

void PipelinePlaybackGraph::scopeSnapshot(ScopeSnapshot& destination) {
    if (!m_scopeElement) {
        destination.fill(0);
        return;
    }
    m_scope.scopeSnapshot(destination);
}
