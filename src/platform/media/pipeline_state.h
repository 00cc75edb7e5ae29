#pragma once

// The state of one MediaPipeline and the GStreamer helpers around it, for the
// files of src/platform/media only. The state is shared between the
// user-interface thread (the public operations) and the streaming threads
// (the pad callbacks); the fields after `lock` are guarded by it.

#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include "platform/media/media_pipeline.h"

namespace media_detail {

std::string factoryName(GstElement* element);
// The media type name of a pad's caps ("audio/x-raw", ...); empty for any.
std::string padMediaName(GstPad* pad);
bool startsWith(const std::string& s, std::string_view prefix);
// The `index`-th pad of the given direction that is not linked (a reference).
GstPad* freePad(GstElement* element, GstPadDirection direction, int index);
bool hasSometimesSource(GstElement* element);
bool linkPads(GstPad* src, GstPad* sink);
// Sets PulseAudio's stream properties on every pulsesink added anywhere.
void onDeepElementAdded(GstBin* bin, GstBin* sub, GstElement* element, gpointer data);
GstElement* makeAudioSink(AudioSinkKind kind);
// A bin of the given elements linked in order, with a ghost sink pad.
GstElement* makeChainBin(const char* name, std::initializer_list<GstElement*> elements);

}  // namespace media_detail

struct PipelineState {
    struct PendingLink {
        GstElement* up;
        GstElement* down;
        bool done = false;
    };

    GstElement* pipeline = nullptr;
    AudioSinkKind sinkKind = AudioSinkKind::Auto;
    GstElement* volume = nullptr;
    GstElement* volumeOwner = nullptr;  // the renderer bin that holds `volume`
    bool playing = false;
    bool everPlayed = false;
    bool ended = false;

    // Shared with the pad callbacks on streaming threads.
    mutable std::mutex lock;
    std::vector<PendingLink> pending;
    std::vector<GstElement*> rendered;  // elements whose free outputs are rendered
    std::vector<GstElement*> dynamic;   // elements with outputs still to come
    GstElement* audioEntry = nullptr;
    bool videoLinked = false;
    int videoWidth = 0;
    int videoHeight = 0;
    std::string errorText;
    GstElement* videoFormat = nullptr;  // the capsfilter that sets the output size
    GstElement* videoSink = nullptr;
    int targetWidth = 0;  // 0: the decoded size
    int targetHeight = 0;
    // The decoded picture's size and pixel aspect, from the caps that reach
    // the scaler (0 until they do).
    int decodedWidth = 0;
    int decodedHeight = 0;
    int aspectNum = 1;
    int aspectDen = 1;
    // Frames skipped for lateness, by the element that reported them (its
    // count is cumulative).
    std::vector<std::pair<GstObject*, std::uint64_t>> lateBy;

    // The video mailbox, apart from `lock` so that a frame never waits for
    // the dynamic linking.
    mutable std::mutex videoLock;
    GstSample* waitingFrame = nullptr;
    std::function<void()> frameListener;
    VideoCounts videoCounts;
    int lastFrameWidth = -1;
    int lastFrameHeight = -1;

    GstElement* add(GstElement* element);

    // Adds an element from a pad callback, in the pipeline's current state.
    GstElement* addLive(const char* factory);

    void watchDynamic(GstElement* element);

    static void onPadAdded(GstElement* element, GstPad* pad, gpointer data);
    static void onNoMorePads(GstElement* element, gpointer data);

    // Routes a new output to where a pending connect or a render wants it.
    void padAdded(GstElement* element, GstPad* pad);

    // Audio from `source` into `down`: decoded first when compressed, then
    // through a converter.
    void routeAudio(GstPad* source, const std::string& media, GstElement* down, bool renderRest);

    GstElement* addDecoder(GstPad* source, bool renderRest);

    // Plays one free output of a rendered element.
    void renderPad(GstPad* source, const std::string& media);

    // True for the first video stream, which then goes to the video output.
    bool takeVideo(GstPad* source);

    static GstElement* makeDiscard();

    // A compressed video stream without a decoder goes to a discard (and the
    // log says why), so the sound still plays.
    void renderCompressedVideo(GstPad* source, const std::string& media);

    GstElement* makeVideoOutput();
    static GstCaps* videoCaps(int width, int height);
    // The caps for the picture fitted into the target at its display
    // aspect (guarded by `lock`).
    GstCaps* fittedCaps() const;
    void applyVideoSize();
    static GstPadProbeReturn onScalerCaps(GstPad* pad, GstPadProbeInfo* info, gpointer data);

    static GstFlowReturn onVideoSample(GstAppSink* sink, gpointer data);
    static GstFlowReturn onVideoPreroll(GstAppSink* sink, gpointer data);
    void frameArrived(GstSample* sample);
    bool takeFrame(HeldVideoFrame& frame);
    void countLate(GstMessage* message);
    // Notes a missing decoder that decodebin met in the log.
    static void logMissingPlugin(GstMessage* message);
    void releaseVideo();

    void linkToNew(GstPad* source, GstElement* target);

    // Reads every waiting bus message; remembers the end and the first error.
    void drainBus();

    // After a failed start: waits briefly for the element's own error
    // message (posted from a streaming thread), else records a general one,
    // so a failure always has a reason.
    void settleError(const char* fallback);

    bool failed() const;

    // Removes `start` and everything downstream of it.
    void removeChain(GstElement* start);

    // Once no element has outputs still to come, chains that wait for a stream
    // that never came are taken out, so the rest can preroll.
    void dropStarvedChains();

    void reset();
};

struct MediaPipeline::Impl : PipelineState {};
