// The video output of a media pipeline: frames scaled by GStreamer to the
// size the video window asks for, in the canvas's byte order, handed over
// through a one-frame mailbox. The appsink callbacks run on the streaming
// thread at each frame's presentation time.
#include <algorithm>

#include <gst/video/video.h>

#include "core/diag_log.h"
#include "platform/media/pipeline_state.h"

using namespace media_detail;

namespace {

// One element that both converts and scales was cheaper than the pair
// (videoconvert, then videoscale) for the sizes the window shows; see
// bench/video_scaling.sh.
constexpr const char* kScaler = "videoconvertscale";

// A frame later than this is dropped by the sink rather than shown late.
constexpr std::uint64_t kMaxLatenessNs = 20 * GST_MSECOND;

// A decoded frame mapped for reading, released with the last holder.
struct MappedFrame {
    GstSample* sample = nullptr;
    GstVideoFrame video{};
    ~MappedFrame() {
        gst_video_frame_unmap(&video);
        gst_sample_unref(sample);
    }
};

bool hasDecoderFor(GstPad* source) {
    GstCaps* caps = gst_pad_get_current_caps(source);
    if (caps == nullptr) {
        caps = gst_pad_query_caps(source, nullptr);
    }
    if (caps == nullptr) {
        return false;
    }
    GList* decoders = gst_element_factory_list_get_elements(GST_ELEMENT_FACTORY_TYPE_DECODER, GST_RANK_MARGINAL);
    GList* accepting = gst_element_factory_list_filter(decoders, caps, GST_PAD_SINK, FALSE);
    const bool found = accepting != nullptr;
    gst_plugin_feature_list_free(accepting);
    gst_plugin_feature_list_free(decoders);
    gst_caps_unref(caps);
    return found;
}

}  // namespace

void PipelineState::renderCompressedVideo(GstPad* source, const std::string& media) {
    if (!hasDecoderFor(source)) {
        logMessage("video: no decoder for the stream \"%s\"; only the sound plays", media.c_str());
        linkToNew(source, makeDiscard());
        return;
    }
    addDecoder(source, true);
}

GstCaps* PipelineState::videoCaps(int width, int height) {
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", "pixel-aspect-ratio",
                                        GST_TYPE_FRACTION, 1, 1, nullptr);
    if (width > 0 && height > 0) {
        gst_caps_set_simple(caps, "width", G_TYPE_INT, width, "height", G_TYPE_INT, height, nullptr);
    }
    return caps;
}

// The picture itself at the largest size the target holds: the window
// centres it on black, so the scaler neither converts nor the window copies
// the borders of every frame. Before the decoded size is known the target
// is asked for whole, and the scaler adds the borders.
GstCaps* PipelineState::fittedCaps() const {
    if (targetWidth <= 0 || targetHeight <= 0 || decodedWidth <= 0 || decodedHeight <= 0) {
        return videoCaps(targetWidth, targetHeight);
    }
    const std::int64_t displayW = static_cast<std::int64_t>(decodedWidth) * aspectNum;
    const std::int64_t displayH = static_cast<std::int64_t>(decodedHeight) * aspectDen;
    std::int64_t w = targetWidth;
    std::int64_t h = targetHeight;
    if (targetWidth * displayH > targetHeight * displayW) {
        w = (targetHeight * displayW + displayH / 2) / displayH;
    } else {
        h = (targetWidth * displayH + displayW / 2) / displayW;
    }
    return videoCaps(static_cast<int>(std::clamp<std::int64_t>(w, 1, targetWidth)),
                     static_cast<int>(std::clamp<std::int64_t>(h, 1, targetHeight)));
}

GstPadProbeReturn PipelineState::onScalerCaps(GstPad*, GstPadProbeInfo* info, gpointer data) {
    GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
    if (event == nullptr || GST_EVENT_TYPE(event) != GST_EVENT_CAPS) {
        return GST_PAD_PROBE_OK;
    }
    GstCaps* caps = nullptr;
    gst_event_parse_caps(event, &caps);
    auto* self = static_cast<PipelineState*>(data);
    GstVideoInfo decoded;
    if (caps == nullptr || !gst_video_info_from_caps(&decoded, caps)) {
        return GST_PAD_PROBE_OK;
    }
    GstElement* format = nullptr;
    GstCaps* fitted = nullptr;
    {
        std::lock_guard<std::mutex> guard(self->lock);
        self->decodedWidth = GST_VIDEO_INFO_WIDTH(&decoded);
        self->decodedHeight = GST_VIDEO_INFO_HEIGHT(&decoded);
        self->aspectNum = std::max(1, GST_VIDEO_INFO_PAR_N(&decoded));
        self->aspectDen = std::max(1, GST_VIDEO_INFO_PAR_D(&decoded));
        if (self->videoFormat != nullptr) {
            format = GST_ELEMENT(gst_object_ref(self->videoFormat));
            fitted = self->fittedCaps();
        }
    }
    // Set before the scaler sees the new caps, so it negotiates the fitted
    // size at once.
    if (format != nullptr) {
        g_object_set(format, "caps", fitted, nullptr);
        gst_caps_unref(fitted);
        gst_object_unref(format);
    }
    return GST_PAD_PROBE_OK;
}

GstElement* PipelineState::makeVideoOutput() {
    GstElement* sink = gst_element_factory_make("appsink", nullptr);
    GstElement* format = gst_element_factory_make("capsfilter", nullptr);
    GstElement* scaler = gst_element_factory_make(kScaler, nullptr);
    if (sink == nullptr || format == nullptr || scaler == nullptr) {
        for (GstElement* e : {sink, format, scaler}) {
            if (e != nullptr) {
                gst_object_unref(e);
            }
        }
        return nullptr;
    }
    // The scaler keeps the display aspect and fills the rest with black.
    // Chroma is taken as it lies and nothing is dithered: for a picture
    // scaled down into a window both cost a third of the conversion and
    // show no difference at 8 bits a channel.
    g_object_set(scaler, "add-borders", TRUE, nullptr);
    gst_util_set_object_arg(G_OBJECT(scaler), "chroma-mode", "none");
    gst_util_set_object_arg(G_OBJECT(scaler), "dither", "none");
    GstPad* scalerSink = gst_element_get_static_pad(scaler, "sink");
    if (scalerSink != nullptr) {
        gst_pad_add_probe(scalerSink, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, onScalerCaps, this, nullptr);
        gst_object_unref(scalerSink);
    }
    GstCaps* any = videoCaps(0, 0);
    g_object_set(sink, "caps", any, "sync", TRUE, "max-buffers", 1u, "drop", TRUE, "qos", TRUE, "max-lateness",
                 static_cast<gint64>(kMaxLatenessNs), nullptr);
    gst_caps_unref(any);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = onVideoSample;
    callbacks.new_preroll = onVideoPreroll;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
    {
        std::lock_guard<std::mutex> guard(lock);
        videoFormat = format;
        videoSink = sink;
        GstCaps* caps = fittedCaps();
        g_object_set(format, "caps", caps, nullptr);
        gst_caps_unref(caps);
    }
    // No queue of its own: the decoder's output already comes from one (the
    // demuxer's queue or decodebin's multiqueue).
    return makeChainBin(nullptr, {scaler, format, sink});
}

void PipelineState::applyVideoSize() {
    GstElement* format = nullptr;
    GstCaps* caps = nullptr;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (videoFormat == nullptr) {
            return;
        }
        format = GST_ELEMENT(gst_object_ref(videoFormat));
        caps = fittedCaps();
    }
    // The capsfilter asks upstream to renegotiate; the scaler answers at the
    // next frame.
    g_object_set(format, "caps", caps, nullptr);
    gst_caps_unref(caps);
    gst_object_unref(format);
}

GstFlowReturn PipelineState::onVideoSample(GstAppSink* sink, gpointer data) {
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (sample != nullptr) {
        static_cast<PipelineState*>(data)->frameArrived(sample);
    }
    return GST_FLOW_OK;
}

GstFlowReturn PipelineState::onVideoPreroll(GstAppSink* sink, gpointer data) {
    GstSample* sample = gst_app_sink_pull_preroll(sink);
    if (sample != nullptr) {
        static_cast<PipelineState*>(data)->frameArrived(sample);
    }
    return GST_FLOW_OK;
}

// Streaming thread: the frame replaces any frame still waiting; only a frame
// that finds the mailbox empty tells the listener.
void PipelineState::frameArrived(GstSample* sample) {
    int width = 0;
    int height = 0;
    if (GstCaps* caps = gst_sample_get_caps(sample); caps != nullptr && gst_caps_get_size(caps) > 0) {
        const GstStructure* s = gst_caps_get_structure(caps, 0);
        gst_structure_get_int(s, "width", &width);
        gst_structure_get_int(s, "height", &height);
    }
    GstSample* replaced = nullptr;
    std::function<void()> listener;
    {
        std::lock_guard<std::mutex> guard(videoLock);
        replaced = waitingFrame;
        waitingFrame = sample;
        // The paused pipeline's frame comes again as the first one played:
        // that is no new frame, and replacing it loses nothing.
        const bool again = replaced != nullptr && gst_sample_get_buffer(replaced) == gst_sample_get_buffer(sample);
        if (!again) {
            ++videoCounts.delivered;
        }
        if (replaced != nullptr && !again) {
            ++videoCounts.overwritten;
        } else if (replaced == nullptr) {
            listener = frameListener;
        }
        if (width != lastFrameWidth || height != lastFrameHeight) {
            lastFrameWidth = width;
            lastFrameHeight = height;
            ++videoCounts.sizes;
        }
    }
    if (replaced != nullptr) {
        gst_sample_unref(replaced);
    }
    if (listener) {
        listener();
    }
}

bool PipelineState::takeFrame(HeldVideoFrame& frame) {
    GstSample* sample = nullptr;
    {
        std::lock_guard<std::mutex> guard(videoLock);
        sample = waitingFrame;
        waitingFrame = nullptr;
    }
    if (sample == nullptr) {
        return false;
    }
    // The strides and plane offsets come from the caps and the buffer's own
    // video description, never from the width.
    GstVideoInfo info;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstCaps* caps = gst_sample_get_caps(sample);
    auto mapped = std::make_shared<MappedFrame>();
    if (buffer == nullptr || caps == nullptr || !gst_video_info_from_caps(&info, caps) ||
        GST_VIDEO_INFO_FORMAT(&info) != GST_VIDEO_FORMAT_BGRx ||
        !gst_video_frame_map(&mapped->video, &info, buffer, GST_MAP_READ)) {
        // Not mapped: the holder must not unmap it.
        mapped.reset();
        gst_sample_unref(sample);
        return false;
    }
    mapped->sample = sample;
    VideoFrame f;
    f.width = GST_VIDEO_FRAME_WIDTH(&mapped->video);
    f.height = GST_VIDEO_FRAME_HEIGHT(&mapped->video);
    f.stride = GST_VIDEO_FRAME_PLANE_STRIDE(&mapped->video, 0);
    f.pixels = static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&mapped->video, 0));
    frame = HeldVideoFrame(f, std::move(mapped));
    return true;
}

// Frames a decoder skipped to catch up with the clock (its QoS report, a
// running count per element). The sink's own drops are read from its
// statistics instead.
void PipelineState::countLate(GstMessage* message) {
    GstFormat format = GST_FORMAT_UNDEFINED;
    guint64 processed = 0;
    guint64 dropped = 0;
    gst_message_parse_qos_stats(message, &format, &processed, &dropped);
    GstObject* source = GST_MESSAGE_SRC(message);
    std::lock_guard<std::mutex> guard(lock);
    if (format != GST_FORMAT_BUFFERS || source == GST_OBJECT(videoSink) || dropped == static_cast<guint64>(-1)) {
        return;
    }
    for (auto& [element, count] : lateBy) {
        if (element == source) {
            count = std::max<std::uint64_t>(count, dropped);
            return;
        }
    }
    lateBy.emplace_back(source, dropped);
}

void PipelineState::logMissingPlugin(GstMessage* message) {
    const GstStructure* s = gst_message_get_structure(message);
    if (s == nullptr || !gst_structure_has_name(s, "missing-plugin")) {
        return;
    }
    const gchar* name = gst_structure_get_string(s, "name");
    const GValue* detail = gst_structure_get_value(s, "detail");
    gchar* caps =
        detail != nullptr && GST_VALUE_HOLDS_CAPS(detail) ? gst_caps_to_string(gst_value_get_caps(detail)) : nullptr;
    logMessage("no decoder for a stream (%s); the rest plays", caps != nullptr ? caps : (name != nullptr ? name : "?"));
    g_free(caps);
}

void PipelineState::releaseVideo() {
    GstSample* waiting = nullptr;
    {
        std::lock_guard<std::mutex> guard(videoLock);
        waiting = waitingFrame;
        waitingFrame = nullptr;
        videoCounts = {};
        lastFrameWidth = -1;
        lastFrameHeight = -1;
    }
    if (waiting != nullptr) {
        gst_sample_unref(waiting);
    }
    std::lock_guard<std::mutex> guard(lock);
    videoFormat = nullptr;
    videoSink = nullptr;
    decodedWidth = 0;
    decodedHeight = 0;
    aspectNum = 1;
    aspectDen = 1;
    lateBy.clear();
}

// ---------------------------------------------------------------- MediaPipeline's video operations

void MediaPipeline::setVideoSize(int width, int height) {
    {
        std::lock_guard<std::mutex> guard(m_impl->lock);
        if (width == m_impl->targetWidth && height == m_impl->targetHeight) {
            return;
        }
        m_impl->targetWidth = width > 0 && height > 0 ? width : 0;
        m_impl->targetHeight = width > 0 && height > 0 ? height : 0;
    }
    m_impl->applyVideoSize();
}

void MediaPipeline::setVideoListener(std::function<void()> frameWaiting) {
    std::lock_guard<std::mutex> guard(m_impl->videoLock);
    m_impl->frameListener = std::move(frameWaiting);
}

bool MediaPipeline::takeVideoFrame(HeldVideoFrame& frame) {
    return m_impl->takeFrame(frame);
}

VideoCounts MediaPipeline::videoCounts() const {
    m_impl->drainBus();
    VideoCounts counts;
    {
        std::lock_guard<std::mutex> guard(m_impl->videoLock);
        counts = m_impl->videoCounts;
    }
    GstElement* sink = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_impl->lock);
        for (const auto& [element, count] : m_impl->lateBy) {
            counts.late += count;
        }
        if (m_impl->videoSink != nullptr) {
            sink = GST_ELEMENT(gst_object_ref(m_impl->videoSink));
        }
    }
    if (sink != nullptr) {
        GstStructure* stats = nullptr;
        g_object_get(sink, "stats", &stats, nullptr);
        guint64 dropped = 0;
        if (stats != nullptr && gst_structure_get_uint64(stats, "dropped", &dropped)) {
            counts.late += dropped;
        }
        if (stats != nullptr) {
            gst_structure_free(stats);
        }
        gst_object_unref(sink);
    }
    return counts;
}
