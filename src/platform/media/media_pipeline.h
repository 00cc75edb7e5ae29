#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/media/media_elements.h"

// The media pipeline services that playback is built on, over GStreamer.
// A pipeline holds named elements; `connect` links two of them (inserting a
// converter where their formats do not meet, and waiting for the pads of
// demuxers and decoders to appear); `render` builds whatever plays an
// element's remaining outputs. Positions are in 100-ns units. All operations
// are for the user-interface thread; GStreamer's streaming threads only run
// the elements and the pad callbacks inside this file.

// An element of a pipeline; valid while the pipeline holds it.
struct MediaElement {
    void* element = nullptr;
    explicit operator bool() const { return element != nullptr; }
    bool operator==(const MediaElement&) const = default;
};

enum class AudioSinkKind {
    Auto,   // the desktop's sound server (PipeWire, PulseAudio) or ALSA
    Pulse,  // PulseAudio directly
    Alsa,   // ALSA directly
    Fake,   // no device: buffers are consumed in real time
};

// Linear gain for hundredths of a decibel: -10000 and below is silence, 0 and
// above is unity, otherwise 10^(v / 2000).
double volumeGain(int hundredthsOfDb);

// "auto", "pulse", "alsa", "fake"; anything else is Auto.
AudioSinkKind audioSinkKind(std::string_view setting);

// Whether GStreamer has an element factory of this name (a decoder or
// demuxer a format needs), so that a caller can tell a missing plugin from a
// file that does not play.
bool hasMediaElement(std::string_view factory);

struct SeekCapabilities {
    bool absolute = false;
    bool forwards = false;
    bool backwards = false;
    bool all() const { return absolute && forwards && backwards; }
};

// One decoded video frame: rows of BGRx pixels (in memory blue, green, red
// and a padding byte, which is the byte order of a canvas pixel), top row
// first, `stride` bytes apart.
struct VideoFrame {
    int width = 0;
    int height = 0;
    int stride = 0;
    const std::uint8_t* pixels = nullptr;
};

// A frame taken from the video output. It keeps the decoded picture alive
// (the pipeline's own buffer, nothing is copied) until it is reset, replaced
// or destroyed. Any thread may release it.
class HeldVideoFrame {
public:
    HeldVideoFrame() = default;
    // `owner` keeps `frame.pixels` valid for as long as it lives.
    HeldVideoFrame(const VideoFrame& frame, std::shared_ptr<const void> owner)
        : m_frame(frame), m_owner(std::move(owner)) {}
    const VideoFrame& frame() const { return m_frame; }
    bool empty() const { return m_frame.pixels == nullptr; }
    void reset() {
        m_frame = {};
        m_owner.reset();
    }

private:
    VideoFrame m_frame;
    std::shared_ptr<const void> m_owner;
};

// What became of the frames of one pipeline.
struct VideoCounts {
    std::uint64_t delivered = 0;    // put into the mailbox
    std::uint64_t overwritten = 0;  // replaced in the mailbox before anyone took them
    std::uint64_t late = 0;         // dropped for lateness by the sink or skipped by a decoder to catch up
    std::uint64_t sizes = 0;        // frame sizes seen (1 + renegotiations)
};

class MediaPipeline {
public:
    // Initialises GStreamer once for the process; false when it cannot run.
    // A call while another thread initialises waits for it.
    static bool initialize();
    // Starts `initialize` on a thread of its own and returns at once. On a
    // first run GStreamer builds its plugin registry (about half a second,
    // more on a slow disk), which the windows need not wait for.
    static void initializeInBackground();
    // True once `initialize` has finished, whether it succeeded or not: a
    // call would not wait.
    static bool initialized();

    MediaPipeline();
    ~MediaPipeline();
    MediaPipeline(const MediaPipeline&) = delete;
    MediaPipeline& operator=(const MediaPipeline&) = delete;

    // A new, empty pipeline (destroying the old one).
    bool create();
    void destroy();
    bool exists() const;

    // The sink that `render` and `addAudioRenderer` use.
    void setAudioSinkKind(AudioSinkKind kind);

    // An element made by its factory name ("wavparse", "avidemux", ...), added
    // under `name`. Empty when the factory does not exist.
    MediaElement addElement(std::string_view factory, std::string_view name);
    // Lumisto's own elements around objects that must outlive the pipeline:
    // a pull-mode byte source (a virtual WAV file for "wavparse"), the audio
    // transform, and the tap that feeds the scope.
    MediaElement addPullSource(PullSource& source, std::string_view name);
    MediaElement addTransform(AudioBlockTransform& transform, std::string_view name);
    MediaElement addTap(AudioTap& tap, std::string_view name);
    MediaElement addFileSource(const std::string& path, std::string_view name);
    // The sound output: a volume stage and the sink of the chosen kind.
    MediaElement addAudioRenderer(std::string_view name);
    // A 16-bit PCM WAV file writer, consuming as fast as data comes.
    MediaElement addWavFileWriter(const std::string& path, std::string_view name);
    MediaElement findElement(std::string_view name) const;
    // Sets element properties from text, "name=value name=value"; false when
    // a property does not exist.
    bool configure(MediaElement element, std::string_view properties);
    // Takes an element out of the pipeline (its links go with it).
    void removeElement(MediaElement element);

    // Links the first free output of `up` to the first free input of `down`,
    // directly or through an audio converter. An output that appears later
    // (a demuxer's stream, a decoder's result) is linked when it appears,
    // through a decoder when it is compressed: then this returns true at once
    // and `prerolled` tells whether the link was made.
    bool connect(MediaElement up, MediaElement down);
    // Makes every free output of `up`, now and later, play: audio goes to the
    // element set with `setAudioEntry` while its input is free, otherwise to a
    // new sound output; the first video stream goes to the video output; other
    // streams are discarded.
    bool render(MediaElement up);
    void setAudioEntry(MediaElement entry);

    // Pauses the pipeline and waits until it is ready to play (every sink has
    // data). Parts of the pipeline that never receive a stream are removed on
    // the way. False on an error or after `timeoutMs`.
    bool preroll(int timeoutMs = 10000);

    void run();
    // Pauses; a later run resumes from the position.
    void stop();
    // Whether run was the last of run and stop, and whether the pipeline ran
    // at all since it was created.
    bool playRequested() const;
    bool hasPlayed() const;

    std::int64_t position() const;  // 100-ns units; 0 when unknown
    std::int64_t duration() const;  // 100-ns units; 0 when unknown
    SeekCapabilities seekCapabilities() const;
    // A flushing seek to an absolute position, leaving the stop position.
    bool seek(std::int64_t position);

    // The completion test with a zero wait: true while the pipeline plays and
    // has neither reached the end nor failed.
    bool isRunning();
    // The first error message since the pipeline was created, if any.
    std::string error() const;

    // Hundredths of a decibel, -10000 (silence) .. 0.
    void setVolume(int hundredthsOfDb);

    bool hasVideo() const;
    // The video stream's own size, as decoded.
    std::pair<int, int> videoSize() const;
    // The size the video output scales frames to, the picture fitted at its
    // display aspect and centred on black; 0 x 0 keeps the decoded size. Set
    // before the stream starts, it applies from the first frame; later the
    // output renegotiates at the next frame.
    void setVideoSize(int width, int height);
    // The video output keeps one decoded frame in a mailbox: a newer frame
    // replaces one nobody took. `frameWaiting` runs on a streaming thread
    // when a frame arrives in the empty mailbox (once per frame taken, so a
    // caller posting a message on it never queues more than one); it must
    // not block. Frames arrive at their presentation time, the paused
    // pipeline's first frame at once.
    void setVideoListener(std::function<void()> frameWaiting);
    // The waiting frame, if any (user-interface thread).
    bool takeVideoFrame(HeldVideoFrame& frame);
    VideoCounts videoCounts() const;

    // Every element in the pipeline as (name, factory), nested bins included.
    std::vector<std::pair<std::string, std::string>> elements() const;

private:
    MediaElement adoptElement(void* gstElement, std::string_view name);

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
