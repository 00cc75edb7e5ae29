// The pipeline services over GStreamer. One file on purpose: the pad
// callbacks, the preroll loop and the link helpers share one small state
// record and its lock, and reading them together is what makes the dynamic
// linking understandable.
#include "platform/media/media_pipeline.h"

#include "platform/media/elements_internal.h"

#include <cmath>
#include <mutex>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

namespace {

GstElement* el(MediaElement e) {
    return static_cast<GstElement*>(e.element);
}

std::string factoryName(GstElement* element) {
    GstElementFactory* factory = gst_element_get_factory(element);
    return factory != nullptr ? GST_OBJECT_NAME(factory) : "";
}

std::string padMediaName(GstPad* pad) {
    GstCaps* caps = gst_pad_get_current_caps(pad);
    if (caps == nullptr) {
        caps = gst_pad_query_caps(pad, nullptr);
    }
    std::string name;
    if (caps != nullptr && !gst_caps_is_any(caps) && !gst_caps_is_empty(caps)) {
        name = gst_structure_get_name(gst_caps_get_structure(caps, 0));
    }
    if (caps != nullptr) {
        gst_caps_unref(caps);
    }
    return name;
}

bool startsWith(const std::string& s, std::string_view prefix) {
    return s.rfind(prefix, 0) == 0;
}

// The first `index`-th pad of the given direction that is not linked.
GstPad* freePad(GstElement* element, GstPadDirection direction, int index) {
    GstIterator* it =
        direction == GST_PAD_SRC ? gst_element_iterate_src_pads(element) : gst_element_iterate_sink_pads(element);
    GstPad* found = nullptr;
    GValue item = G_VALUE_INIT;
    bool done = false;
    while (!done) {
        switch (gst_iterator_next(it, &item)) {
        case GST_ITERATOR_OK: {
            auto* pad = GST_PAD(g_value_get_object(&item));
            if (!gst_pad_is_linked(pad) && index-- == 0) {
                found = GST_PAD(gst_object_ref(pad));
                done = true;
            }
            g_value_reset(&item);
            break;
        }
        case GST_ITERATOR_RESYNC:
            gst_iterator_resync(it);
            break;
        default:
            done = true;
            break;
        }
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    return found;
}

bool hasSometimesSource(GstElement* element) {
    for (const GList* t = gst_element_class_get_pad_template_list(GST_ELEMENT_GET_CLASS(element)); t != nullptr;
         t = t->next) {
        auto* templ = static_cast<GstPadTemplate*>(t->data);
        if (GST_PAD_TEMPLATE_DIRECTION(templ) == GST_PAD_SRC && GST_PAD_TEMPLATE_PRESENCE(templ) == GST_PAD_SOMETIMES) {
            return true;
        }
    }
    return false;
}

bool linkPads(GstPad* src, GstPad* sink) {
    return gst_pad_link(src, sink) == GST_PAD_LINK_OK;
}

void setStreamProperties(GstElement* sink) {
    GstStructure* props =
        gst_structure_new("props", "application.name", G_TYPE_STRING, "Lumisto", "media.role", G_TYPE_STRING, "music",
                          "application.icon_name", G_TYPE_STRING, "lumisto", nullptr);
    g_object_set(sink, "stream-properties", props, nullptr);
    gst_structure_free(props);
}

void onDeepElementAdded(GstBin*, GstBin*, GstElement* element, gpointer) {
    if (factoryName(element) == "pulsesink") {
        setStreamProperties(element);
    }
}

GstElement* makeAudioSink(AudioSinkKind kind) {
    GstElement* sink = nullptr;
    switch (kind) {
    case AudioSinkKind::Pulse:
        sink = gst_element_factory_make("pulsesink", nullptr);
        break;
    case AudioSinkKind::Alsa:
        sink = gst_element_factory_make("alsasink", nullptr);
        break;
    case AudioSinkKind::Fake:
        sink = gst_element_factory_make("fakesink", nullptr);
        if (sink != nullptr) {
            g_object_set(sink, "sync", TRUE, nullptr);
        }
        break;
    case AudioSinkKind::Auto:
        break;
    }
    if (sink == nullptr) {
        sink = gst_element_factory_make("autoaudiosink", nullptr);
    }
    return sink;
}

// A bin of the given elements linked in order, with ghost pads at its ends.
GstElement* makeChainBin(const char* name, std::initializer_list<GstElement*> elements) {
    GstElement* bin = gst_bin_new(name);
    GstElement* previous = nullptr;
    GstElement* first = nullptr;
    for (GstElement* e : elements) {
        if (e == nullptr) {
            gst_object_unref(bin);
            return nullptr;
        }
    }
    for (GstElement* e : elements) {
        gst_bin_add(GST_BIN(bin), e);
        if (previous != nullptr && !gst_element_link(previous, e)) {
            gst_object_unref(bin);
            return nullptr;
        }
        if (first == nullptr) {
            first = e;
        }
        previous = e;
    }
    GstPad* sink = gst_element_get_static_pad(first, "sink");
    gst_element_add_pad(bin, gst_ghost_pad_new("sink", sink));
    gst_object_unref(sink);
    return bin;
}

}  // namespace

double volumeGain(int hundredthsOfDb) {
    if (hundredthsOfDb <= -10000) {
        return 0.0;
    }
    if (hundredthsOfDb >= 0) {
        return 1.0;
    }
    return std::pow(10.0, hundredthsOfDb / 2000.0);
}

AudioSinkKind audioSinkKind(std::string_view setting) {
    if (setting == "pulse") {
        return AudioSinkKind::Pulse;
    }
    if (setting == "alsa") {
        return AudioSinkKind::Alsa;
    }
    if (setting == "fake") {
        return AudioSinkKind::Fake;
    }
    return AudioSinkKind::Auto;
}

struct MediaPipeline::Impl {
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
    VideoFrameHandler videoHandler;
    std::string errorText;

    GstElement* add(GstElement* element) {
        if (element == nullptr) {
            return nullptr;
        }
        gst_bin_add(GST_BIN(pipeline), element);
        return element;
    }

    // Adds an element from a pad callback, in the pipeline's current state.
    GstElement* addLive(const char* factory) {
        GstElement* e = gst_element_factory_make(factory, nullptr);
        if (e == nullptr) {
            return nullptr;
        }
        gst_bin_add(GST_BIN(pipeline), e);
        gst_element_sync_state_with_parent(e);
        return e;
    }

    void watchDynamic(GstElement* element) {
        {
            std::lock_guard<std::mutex> guard(lock);
            for (GstElement* e : dynamic) {
                if (e == element) {
                    return;
                }
            }
            dynamic.push_back(element);
        }
        g_signal_connect(element, "pad-added", G_CALLBACK(onPadAdded), this);
        g_signal_connect(element, "no-more-pads", G_CALLBACK(onNoMorePads), this);
    }

    static void onPadAdded(GstElement* element, GstPad* pad, gpointer data) {
        static_cast<Impl*>(data)->padAdded(element, pad);
    }
    static void onNoMorePads(GstElement* element, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        std::lock_guard<std::mutex> guard(self->lock);
        std::erase(self->dynamic, element);
    }

    // Routes a new output to where a pending connect or a render wants it.
    void padAdded(GstElement* element, GstPad* pad) {
        if (GST_PAD_DIRECTION(pad) != GST_PAD_SRC) {
            return;
        }
        const std::string media = padMediaName(pad);
        const bool isAudio = startsWith(media, "audio/");
        GstElement* down = nullptr;
        bool render = false;
        {
            std::lock_guard<std::mutex> guard(lock);
            for (PendingLink& link : pending) {
                if (link.up == element && !link.done && isAudio) {
                    link.done = true;
                    down = link.down;
                    break;
                }
            }
            for (GstElement* e : rendered) {
                render = render || e == element;
            }
        }
        // A demuxer feeds all its streams from one thread: each stream gets a
        // queue so that one prerolled sink does not starve the others.
        GstPad* source = GST_PAD(gst_object_ref(pad));
        if ((down != nullptr || render) && factoryName(element) != "decodebin") {
            GstElement* queue = addLive("queue");
            GstPad* queueSink = queue != nullptr ? gst_element_get_static_pad(queue, "sink") : nullptr;
            if (queueSink != nullptr && linkPads(source, queueSink)) {
                gst_object_unref(source);
                source = gst_element_get_static_pad(queue, "src");
            }
            if (queueSink != nullptr) {
                gst_object_unref(queueSink);
            }
        }
        if (down != nullptr) {
            routeAudio(source, media, down, render);
        } else if (render) {
            renderPad(source, media);
        }
        gst_object_unref(source);
    }

    // Audio from `source` into `down`: decoded first when compressed, then
    // through a converter.
    void routeAudio(GstPad* source, const std::string& media, GstElement* down, bool renderRest) {
        if (media != "audio/x-raw") {
            GstElement* decoder = addDecoder(source, renderRest);
            if (decoder != nullptr) {
                std::lock_guard<std::mutex> guard(lock);
                pending.push_back({decoder, down});
            }
            return;
        }
        GstElement* convert = addLive("audioconvert");
        GstPad* convertSink = convert != nullptr ? gst_element_get_static_pad(convert, "sink") : nullptr;
        GstPad* downSink = freePad(down, GST_PAD_SINK, 0);
        if (convertSink != nullptr && downSink != nullptr && linkPads(source, convertSink)) {
            GstPad* convertSrc = gst_element_get_static_pad(convert, "src");
            linkPads(convertSrc, downSink);
            gst_object_unref(convertSrc);
        }
        if (convertSink != nullptr) {
            gst_object_unref(convertSink);
        }
        if (downSink != nullptr) {
            gst_object_unref(downSink);
        }
    }

    GstElement* addDecoder(GstPad* source, bool renderRest) {
        GstElement* decoder = gst_element_factory_make("decodebin", nullptr);
        if (decoder == nullptr) {
            return nullptr;
        }
        gst_bin_add(GST_BIN(pipeline), decoder);
        watchDynamic(decoder);
        if (renderRest) {
            std::lock_guard<std::mutex> guard(lock);
            rendered.push_back(decoder);
        }
        gst_element_sync_state_with_parent(decoder);
        GstPad* sink = gst_element_get_static_pad(decoder, "sink");
        linkPads(source, sink);
        gst_object_unref(sink);
        return decoder;
    }

    // Plays one free output of a rendered element.
    void renderPad(GstPad* source, const std::string& media) {
        if (media == "audio/x-raw") {
            GstElement* entry = nullptr;
            {
                std::lock_guard<std::mutex> guard(lock);
                entry = audioEntry;
            }
            GstPad* entrySink = entry != nullptr ? freePad(entry, GST_PAD_SINK, 0) : nullptr;
            if (entrySink != nullptr) {
                gst_object_unref(entrySink);
                routeAudio(source, media, entry, true);
                return;
            }
            GstElement* output =
                makeChainBin(nullptr, {gst_element_factory_make("audioconvert", nullptr),
                                       gst_element_factory_make("audioresample", nullptr), makeAudioSink(sinkKind)});
            linkToNew(source, output);
        } else if (startsWith(media, "video/x-raw") && !takeVideo(source)) {
            linkToNew(source, makeDiscard());
        } else if (startsWith(media, "video/x-raw")) {
            linkToNew(source, makeVideoOutput());
        } else if (startsWith(media, "audio/") || startsWith(media, "video/") || startsWith(media, "image/")) {
            addDecoder(source, true);
        } else {
            linkToNew(source, makeDiscard());
        }
    }

    // True for the first video stream, which then goes to the video output.
    bool takeVideo(GstPad* source) {
        std::lock_guard<std::mutex> guard(lock);
        if (videoLinked) {
            return false;
        }
        videoLinked = true;
        GstCaps* caps = gst_pad_get_current_caps(source);
        if (caps != nullptr) {
            const GstStructure* s = gst_caps_get_structure(caps, 0);
            gst_structure_get_int(s, "width", &videoWidth);
            gst_structure_get_int(s, "height", &videoHeight);
            gst_caps_unref(caps);
        }
        return true;
    }

    static GstElement* makeDiscard() {
        GstElement* sink = gst_element_factory_make("fakesink", nullptr);
        if (sink != nullptr) {
            g_object_set(sink, "sync", FALSE, "async", FALSE, nullptr);
        }
        return sink;
    }

    GstElement* makeVideoOutput() {
        GstElement* sink = gst_element_factory_make("appsink", nullptr);
        if (sink == nullptr) {
            return nullptr;
        }
        GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "RGBx", nullptr);
        g_object_set(sink, "caps", caps, "sync", TRUE, "drop", TRUE, "max-buffers", 1u, nullptr);
        gst_caps_unref(caps);
        GstAppSinkCallbacks callbacks{};
        callbacks.new_sample = onVideoSample;
        gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
        return makeChainBin(nullptr, {gst_element_factory_make("videoconvert", nullptr),
                                      gst_element_factory_make("videoscale", nullptr), sink});
    }

    static GstFlowReturn onVideoSample(GstAppSink* sink, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        GstSample* sample = gst_app_sink_pull_sample(sink);
        if (sample == nullptr) {
            return GST_FLOW_OK;
        }
        std::lock_guard<std::mutex> guard(self->lock);
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        const GstStructure* s = gst_caps_get_structure(gst_sample_get_caps(sample), 0);
        VideoFrame frame;
        gst_structure_get_int(s, "width", &frame.width);
        gst_structure_get_int(s, "height", &frame.height);
        GstMapInfo map;
        if (self->videoHandler && buffer != nullptr && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            frame.stride = frame.width > 0 ? static_cast<int>(map.size) / (frame.height > 0 ? frame.height : 1) : 0;
            frame.pixels = map.data;
            self->videoHandler(frame);
            gst_buffer_unmap(buffer, &map);
        }
        gst_sample_unref(sample);
        return GST_FLOW_OK;
    }

    void linkToNew(GstPad* source, GstElement* target) {
        if (target == nullptr) {
            return;
        }
        gst_bin_add(GST_BIN(pipeline), target);
        gst_element_sync_state_with_parent(target);
        GstPad* sink = freePad(target, GST_PAD_SINK, 0);
        if (sink != nullptr) {
            linkPads(source, sink);
            gst_object_unref(sink);
        }
    }

    // Reads every waiting bus message; remembers the end and the first error.
    void drainBus() {
        if (pipeline == nullptr) {
            return;
        }
        GstBus* bus = gst_element_get_bus(pipeline);
        while (GstMessage* message = gst_bus_pop(bus)) {
            if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
                ended = true;
            } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
                GError* err = nullptr;
                gst_message_parse_error(message, &err, nullptr);
                std::lock_guard<std::mutex> guard(lock);
                if (errorText.empty()) {
                    errorText = err != nullptr && err->message != nullptr ? err->message : "unknown error";
                    if (errorText.empty()) {
                        errorText = "unknown error";
                    }
                }
                if (err != nullptr) {
                    g_error_free(err);
                }
            }
            gst_message_unref(message);
        }
        gst_object_unref(bus);
    }

    // After a failed start: waits briefly for the element's own error
    // message (posted from a streaming thread), else records a general one,
    // so a failure always has a reason.
    void settleError(const char* fallback) {
        if (pipeline != nullptr && !failed()) {
            GstBus* bus = gst_element_get_bus(pipeline);
            GstMessage* message = gst_bus_timed_pop_filtered(bus, 200 * GST_MSECOND, GST_MESSAGE_ERROR);
            if (message != nullptr) {
                gst_bus_post(bus, message);  // back on the bus for drainBus to read
            }
            gst_object_unref(bus);
            drainBus();
        }
        std::lock_guard<std::mutex> guard(lock);
        if (errorText.empty()) {
            errorText = fallback;
        }
    }

    bool failed() const {
        std::lock_guard<std::mutex> guard(lock);
        return !errorText.empty();
    }

    // Removes `start` and everything downstream of it.
    void removeChain(GstElement* start) {
        GstElement* current = start;
        while (current != nullptr) {
            GstElement* next = nullptr;
            GstPad* src = gst_element_get_static_pad(current, "src");
            if (src != nullptr) {
                GstPad* peer = gst_pad_get_peer(src);
                if (peer != nullptr) {
                    next = gst_pad_get_parent_element(peer);
                    gst_object_unref(peer);
                }
                gst_object_unref(src);
            }
            if (current == volumeOwner) {
                volume = nullptr;
                volumeOwner = nullptr;
            }
            gst_element_set_state(current, GST_STATE_NULL);
            gst_bin_remove(GST_BIN(pipeline), current);
            if (next != nullptr) {
                gst_object_unref(next);
            }
            current = next;
        }
    }

    // Once no element has outputs still to come, chains that wait for a stream
    // that never came are taken out, so the rest can preroll.
    void dropStarvedChains() {
        std::vector<GstElement*> starved;
        {
            std::lock_guard<std::mutex> guard(lock);
            if (!dynamic.empty()) {
                return;
            }
            for (PendingLink& link : pending) {
                if (!link.done) {
                    link.done = true;
                    starved.push_back(link.down);
                }
            }
            if (audioEntry != nullptr && !rendered.empty()) {
                starved.push_back(audioEntry);
                audioEntry = nullptr;
            }
        }
        for (GstElement* e : starved) {
            GstPad* sink = freePad(e, GST_PAD_SINK, 0);
            if (sink != nullptr) {
                gst_object_unref(sink);
                removeChain(e);
            }
        }
    }

    void reset() {
        if (pipeline != nullptr) {
            gst_element_set_state(pipeline, GST_STATE_NULL);
            gst_object_unref(pipeline);
            pipeline = nullptr;
        }
        volume = nullptr;
        volumeOwner = nullptr;
        playing = false;
        ended = false;
        std::lock_guard<std::mutex> guard(lock);
        pending.clear();
        rendered.clear();
        dynamic.clear();
        audioEntry = nullptr;
        videoLinked = false;
        videoWidth = 0;
        videoHeight = 0;
        errorText.clear();
    }
};

bool MediaPipeline::initialize() {
    static const bool ok = [] {
        GError* error = nullptr;
        const bool initialised = gst_init_check(nullptr, nullptr, &error);
        if (error != nullptr) {
            g_error_free(error);
        }
        if (initialised) {
            registerLumistoElements();
        }
        return initialised;
    }();
    return ok;
}

MediaPipeline::MediaPipeline() : m_impl(std::make_unique<Impl>()) {}

MediaPipeline::~MediaPipeline() {
    destroy();
}

bool MediaPipeline::create() {
    destroy();
    if (!initialize()) {
        return false;
    }
    m_impl->pipeline = gst_pipeline_new("Lumisto");
    if (m_impl->pipeline == nullptr) {
        return false;
    }
    g_signal_connect(m_impl->pipeline, "deep-element-added", G_CALLBACK(onDeepElementAdded), nullptr);
    return true;
}

void MediaPipeline::destroy() {
    m_impl->reset();
}

bool MediaPipeline::exists() const {
    return m_impl->pipeline != nullptr;
}

void MediaPipeline::setAudioSinkKind(AudioSinkKind kind) {
    m_impl->sinkKind = kind;
}

MediaElement MediaPipeline::addElement(std::string_view factory, std::string_view name) {
    if (m_impl->pipeline == nullptr) {
        return {};
    }
    const std::string f(factory);
    const std::string n(name);
    return {m_impl->add(gst_element_factory_make(f.c_str(), n.c_str()))};
}

MediaElement MediaPipeline::adoptElement(void* gstElement, std::string_view name) {
    if (m_impl->pipeline == nullptr || gstElement == nullptr) {
        return {};
    }
    const std::string n(name);
    gst_object_set_name(GST_OBJECT(gstElement), n.c_str());
    return {m_impl->add(static_cast<GstElement*>(gstElement))};
}

void registerLumistoElements() {
    gst_element_register(nullptr, "lumistopullsrc", GST_RANK_NONE, lumistoPullSrcType());
    gst_element_register(nullptr, "lumistotransform", GST_RANK_NONE, lumistoTransformType());
    gst_element_register(nullptr, "lumistotap", GST_RANK_NONE, lumistoTapType());
}

MediaElement MediaPipeline::addPullSource(PullSource& source, std::string_view name) {
    return adoptElement(makePullSourceElement(source), name);
}

MediaElement MediaPipeline::addTransform(AudioBlockTransform& transform, std::string_view name) {
    return adoptElement(makeTransformElement(transform), name);
}

MediaElement MediaPipeline::addTap(AudioTap& tap, std::string_view name) {
    return adoptElement(makeTapElement(tap), name);
}

MediaElement MediaPipeline::addFileSource(const std::string& path, std::string_view name) {
    MediaElement source = addElement("filesrc", name);
    if (source) {
        g_object_set(el(source), "location", path.c_str(), nullptr);
    }
    return source;
}

MediaElement MediaPipeline::addAudioRenderer(std::string_view name) {
    if (m_impl->pipeline == nullptr) {
        return {};
    }
    const std::string n(name);
    GstElement* volume = gst_element_factory_make("volume", nullptr);
    GstElement* bin = makeChainBin(n.c_str(), {volume, makeAudioSink(m_impl->sinkKind)});
    if (bin == nullptr) {
        return {};
    }
    m_impl->add(bin);
    m_impl->volume = volume;
    m_impl->volumeOwner = bin;
    return {bin};
}

MediaElement MediaPipeline::addWavFileWriter(const std::string& path, std::string_view name) {
    if (m_impl->pipeline == nullptr) {
        return {};
    }
    const std::string n(name);
    GstElement* file = gst_element_factory_make("filesink", nullptr);
    if (file != nullptr) {
        g_object_set(file, "location", path.c_str(), "sync", FALSE, nullptr);
    }
    GstElement* format = gst_element_factory_make("capsfilter", nullptr);
    if (format != nullptr) {
        GstCaps* caps = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "S16LE", nullptr);
        g_object_set(format, "caps", caps, nullptr);
        gst_caps_unref(caps);
    }
    GstElement* bin = makeChainBin(n.c_str(), {gst_element_factory_make("audioconvert", nullptr), format,
                                               gst_element_factory_make("wavenc", nullptr), file});
    return {m_impl->add(bin)};
}

MediaElement MediaPipeline::findElement(std::string_view name) const {
    if (m_impl->pipeline == nullptr) {
        return {};
    }
    const std::string n(name);
    GstElement* e = gst_bin_get_by_name(GST_BIN(m_impl->pipeline), n.c_str());
    if (e != nullptr) {
        gst_object_unref(e);  // the pipeline keeps it alive
    }
    return {e};
}

bool MediaPipeline::configure(MediaElement element, std::string_view properties) {
    if (!element) {
        return false;
    }
    std::size_t start = 0;
    while (start < properties.size()) {
        std::size_t end = properties.find(' ', start);
        if (end == std::string_view::npos) {
            end = properties.size();
        }
        const std::string item(properties.substr(start, end - start));
        start = end + 1;
        if (item.empty()) {
            continue;
        }
        const auto equals = item.find('=');
        if (equals == std::string::npos) {
            return false;
        }
        const std::string key = item.substr(0, equals);
        if (g_object_class_find_property(G_OBJECT_GET_CLASS(el(element)), key.c_str()) == nullptr) {
            return false;
        }
        gst_util_set_object_arg(G_OBJECT(el(element)), key.c_str(), item.c_str() + equals + 1);
    }
    return true;
}

void MediaPipeline::removeElement(MediaElement element) {
    if (m_impl->pipeline == nullptr || !element) {
        return;
    }
    if (el(element) == m_impl->volumeOwner) {
        m_impl->volume = nullptr;
        m_impl->volumeOwner = nullptr;
    }
    {
        std::lock_guard<std::mutex> guard(m_impl->lock);
        if (m_impl->audioEntry == el(element)) {
            m_impl->audioEntry = nullptr;
        }
        std::erase_if(m_impl->pending,
                      [&](const Impl::PendingLink& l) { return l.up == el(element) || l.down == el(element); });
    }
    gst_element_set_state(el(element), GST_STATE_NULL);
    gst_bin_remove(GST_BIN(m_impl->pipeline), el(element));
}

bool MediaPipeline::connect(MediaElement up, MediaElement down) {
    if (m_impl->pipeline == nullptr || !up || !down) {
        return false;
    }
    // Outputs 0 and 1 of `up` against inputs 0 and 1 of `down`, directly first.
    bool linked = false;
    for (int out = 0; out < 2 && !linked; ++out) {
        GstPad* src = freePad(el(up), GST_PAD_SRC, out);
        if (src == nullptr) {
            break;
        }
        for (int in = 0; in < 2 && !linked; ++in) {
            GstPad* sink = freePad(el(down), GST_PAD_SINK, in);
            if (sink == nullptr) {
                break;
            }
            linked = linkPads(src, sink);
            if (!linked) {
                GstElement* convert = m_impl->add(gst_element_factory_make("audioconvert", nullptr));
                GstPad* convertSink = convert != nullptr ? gst_element_get_static_pad(convert, "sink") : nullptr;
                GstPad* convertSrc = convert != nullptr ? gst_element_get_static_pad(convert, "src") : nullptr;
                linked = convertSink != nullptr && linkPads(src, convertSink) && linkPads(convertSrc, sink);
                if (convertSink != nullptr) {
                    gst_object_unref(convertSink);
                    gst_object_unref(convertSrc);
                }
                if (!linked && convert != nullptr) {
                    gst_element_set_state(convert, GST_STATE_NULL);
                    gst_bin_remove(GST_BIN(m_impl->pipeline), convert);
                }
            }
            gst_object_unref(sink);
        }
        gst_object_unref(src);
    }
    if (linked) {
        return true;
    }
    if (!hasSometimesSource(el(up))) {
        return false;
    }
    {
        std::lock_guard<std::mutex> guard(m_impl->lock);
        m_impl->pending.push_back({el(up), el(down)});
    }
    m_impl->watchDynamic(el(up));
    return true;
}

bool MediaPipeline::render(MediaElement up) {
    if (m_impl->pipeline == nullptr || !up) {
        return false;
    }
    {
        std::lock_guard<std::mutex> guard(m_impl->lock);
        m_impl->rendered.push_back(el(up));
    }
    bool any = false;
    while (GstPad* src = freePad(el(up), GST_PAD_SRC, 0)) {
        const std::string media = padMediaName(src);
        if (media.empty()) {
            // A byte stream of unknown kind (a file source): let a decoder find out.
            m_impl->addDecoder(src, true);
        } else {
            m_impl->renderPad(src, media);
        }
        const bool nowLinked = gst_pad_is_linked(src);
        gst_object_unref(src);
        if (!nowLinked) {
            return any;
        }
        any = true;
    }
    if (hasSometimesSource(el(up))) {
        m_impl->watchDynamic(el(up));
        any = true;
    }
    return any;
}

void MediaPipeline::setAudioEntry(MediaElement entry) {
    std::lock_guard<std::mutex> guard(m_impl->lock);
    m_impl->audioEntry = el(entry);
}

bool MediaPipeline::preroll(int timeoutMs) {
    if (m_impl->pipeline == nullptr) {
        return false;
    }
    if (gst_element_set_state(m_impl->pipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
        m_impl->settleError("the pipeline could not start");
        return false;
    }
    for (int waited = 0; waited < timeoutMs; waited += 20) {
        GstState state = GST_STATE_NULL;
        const GstStateChangeReturn result = gst_element_get_state(m_impl->pipeline, &state, nullptr, 20 * GST_MSECOND);
        m_impl->drainBus();
        if (m_impl->failed() || result == GST_STATE_CHANGE_FAILURE) {
            m_impl->settleError("the pipeline could not start");
            return false;
        }
        if (result == GST_STATE_CHANGE_SUCCESS || result == GST_STATE_CHANGE_NO_PREROLL) {
            return true;
        }
        m_impl->dropStarvedChains();
    }
    m_impl->settleError("the pipeline did not become ready in time");
    return false;
}

void MediaPipeline::run() {
    if (m_impl->pipeline != nullptr) {
        gst_element_set_state(m_impl->pipeline, GST_STATE_PLAYING);
        m_impl->playing = true;
    }
}

void MediaPipeline::stop() {
    if (m_impl->pipeline != nullptr) {
        gst_element_set_state(m_impl->pipeline, GST_STATE_PAUSED);
        m_impl->playing = false;
    }
}

std::int64_t MediaPipeline::position() const {
    gint64 ns = 0;
    if (m_impl->pipeline == nullptr || !gst_element_query_position(m_impl->pipeline, GST_FORMAT_TIME, &ns) || ns < 0) {
        return 0;
    }
    return ns / 100;
}

std::int64_t MediaPipeline::duration() const {
    gint64 ns = 0;
    if (m_impl->pipeline == nullptr || !gst_element_query_duration(m_impl->pipeline, GST_FORMAT_TIME, &ns) || ns < 0) {
        return 0;
    }
    return ns / 100;
}

SeekCapabilities MediaPipeline::seekCapabilities() const {
    SeekCapabilities caps;
    if (m_impl->pipeline == nullptr) {
        return caps;
    }
    GstQuery* query = gst_query_new_seeking(GST_FORMAT_TIME);
    if (gst_element_query(m_impl->pipeline, query)) {
        gboolean seekable = FALSE;
        gst_query_parse_seeking(query, nullptr, &seekable, nullptr, nullptr);
        // A seekable stream here takes absolute positions in both directions.
        caps.absolute = caps.forwards = caps.backwards = seekable != FALSE;
    }
    gst_query_unref(query);
    return caps;
}

bool MediaPipeline::seek(std::int64_t position) {
    if (m_impl->pipeline == nullptr || position < 0) {
        return false;
    }
    const bool ok = gst_element_seek_simple(m_impl->pipeline, GST_FORMAT_TIME,
                                            static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                                            position * 100);
    if (ok) {
        m_impl->ended = false;
    }
    return ok;
}

bool MediaPipeline::isRunning() {
    if (m_impl->pipeline == nullptr) {
        return false;
    }
    m_impl->drainBus();
    return m_impl->playing && !m_impl->ended && !m_impl->failed();
}

std::string MediaPipeline::error() const {
    m_impl->drainBus();
    std::lock_guard<std::mutex> guard(m_impl->lock);
    return m_impl->errorText;
}

void MediaPipeline::setVolume(int hundredthsOfDb) {
    if (m_impl->volume == nullptr) {
        return;
    }
    g_object_set(m_impl->volume, "volume", volumeGain(hundredthsOfDb), nullptr);
}

bool MediaPipeline::hasVideo() const {
    std::lock_guard<std::mutex> guard(m_impl->lock);
    return m_impl->videoLinked;
}

std::pair<int, int> MediaPipeline::videoSize() const {
    std::lock_guard<std::mutex> guard(m_impl->lock);
    return {m_impl->videoWidth, m_impl->videoHeight};
}

void MediaPipeline::setVideoFrameHandler(VideoFrameHandler handler) {
    std::lock_guard<std::mutex> guard(m_impl->lock);
    m_impl->videoHandler = std::move(handler);
}

namespace {

void collectElements(GstBin* bin, std::vector<std::pair<std::string, std::string>>& out) {
    GstIterator* it = gst_bin_iterate_sorted(bin);
    GValue item = G_VALUE_INIT;
    bool done = false;
    std::vector<std::pair<std::string, std::string>> level;
    while (!done) {
        switch (gst_iterator_next(it, &item)) {
        case GST_ITERATOR_OK: {
            auto* e = GST_ELEMENT(g_value_get_object(&item));
            out.emplace_back(GST_OBJECT_NAME(e), factoryName(e));
            if (GST_IS_BIN(e)) {
                collectElements(GST_BIN(e), out);
            }
            g_value_reset(&item);
            break;
        }
        case GST_ITERATOR_RESYNC:
            gst_iterator_resync(it);
            out.clear();
            break;
        default:
            done = true;
            break;
        }
    }
    g_value_unset(&item);
    gst_iterator_free(it);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> MediaPipeline::elements() const {
    std::vector<std::pair<std::string, std::string>> out;
    if (m_impl->pipeline != nullptr) {
        collectElements(GST_BIN(m_impl->pipeline), out);
    }
    return out;
}
