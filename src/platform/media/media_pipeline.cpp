// The pipeline services over GStreamer: the public operations. The state
// they share with the streaming threads, and the dynamic linking, are in
// pipeline_state.cpp.
#include "platform/media/media_pipeline.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "platform/media/elements_internal.h"
#include "platform/media/pipeline_state.h"

using namespace media_detail;

namespace {

GstElement* el(MediaElement e) {
    return static_cast<GstElement*>(e.element);
}

}  // namespace

// For example, -2000 gives 10^-1 = 0.1 and -600 gives about 0.5. At -10000 the formula would still
// give 0.00001, so the first test makes it exactly zero.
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

namespace {

// Atomic because the background thread sets it while other threads read it without waiting.
std::atomic<bool> g_initialized{false};

}  // namespace

bool MediaPipeline::initialize() {
    // The function-local static runs the lambda once and makes concurrent callers wait for it. The
    // result is kept, so a failure is not retried.
    static const bool ok = [] {
        GError* error = nullptr;
        const bool initialised = gst_init_check(nullptr, nullptr, &error);
        if (error != nullptr) {
            g_error_free(error);
        }
        if (initialised) {
            // Needs an initialised GStreamer, and comes before the flag is set so that whoever
            // sees the flag after a success can already create these elements.
            registerLumistoElements();
        }
        g_initialized = true;
        return initialised;
    }();
    return ok;
}

void MediaPipeline::initializeInBackground() {
    // Just a shortcut: two early calls may both start a thread, and the second one then waits
    // inside initialize.
    if (g_initialized) {
        return;
    }
    // Detached: a quit during the registry build must not wait for it
    // (GStreamer writes the registry to a temporary file and renames it).
    std::thread([] { initialize(); }).detach();
}

bool MediaPipeline::initialized() {
    return g_initialized;
}

bool hasMediaElement(std::string_view factory) {
    if (!MediaPipeline::initialize()) {
        return false;
    }
    // The copy supplies the terminating null that a string_view does not guarantee. The lookup
    // returns a reference, which is released below.
    GstElementFactory* found = gst_element_factory_find(std::string(factory).c_str());
    if (found == nullptr) {
        return false;
    }
    gst_object_unref(found);
    return true;
}

MediaPipeline::MediaPipeline() : m_impl(std::make_unique<Impl>()) {}

MediaPipeline::~MediaPipeline() {
    destroy();
}

bool MediaPipeline::create() {
    // The old pipeline goes first, so it is lost even when creating the new one fails.
    destroy();
    if (!initialize()) {
        return false;
    }
    m_impl->pipeline = gst_pipeline_new("Lumisto");
    if (m_impl->pipeline == nullptr) {
        return false;
    }
    // This signal also reports elements added inside nested bins, such as a decoder that a
    // decoding bin picks for itself, which the pipeline's plain element-added signal would miss.
    g_signal_connect(m_impl->pipeline, "deep-element-added", G_CALLBACK(onDeepElementAdded), nullptr);
    return true;
}

void MediaPipeline::destroy() {
    m_impl->reset();
}

bool MediaPipeline::exists() const {
    return m_impl->pipeline != nullptr;
}

// Read when a sink is made, so it has to be set before addAudioRenderer or render; existing sinks
// stay as they are.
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
    // Naming comes before adding, because GStreamer refuses to rename an object that already has a
    // parent.
    gst_object_set_name(GST_OBJECT(gstElement), n.c_str());
    return {m_impl->add(static_cast<GstElement*>(gstElement))};
}

// Rank NONE keeps automatic element selection from picking these; they are created explicitly. The
// null plugin registers them for this process without a plugin file.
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
    // The list is in the order of the data flow: samples pass the volume stage before they reach
    // the sink.
    GstElement* bin = makeChainBin(n.c_str(), {volume, makeAudioSink(m_impl->sinkKind)});
    if (bin == nullptr) {
        return {};
    }
    m_impl->add(bin);
    // setVolume needs the inner volume element, while removeElement is handed the bin around it,
    // so both are kept. A further renderer replaces the pair.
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
        // Without sync the sink writes data as it arrives instead of waiting for its presentation
        // time.
        g_object_set(file, "location", path.c_str(), "sync", FALSE, nullptr);
    }
    GstElement* format = gst_element_factory_make("capsfilter", nullptr);
    if (format != nullptr) {
        // The caps fix just the sample format, so audioconvert delivers 16-bit samples while rate
        // and channel count stay as the source has them.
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
    // The search includes nested bins, so elements inside a renderer or decoder can be found too.
    GstElement* e = gst_bin_get_by_name(GST_BIN(m_impl->pipeline), n.c_str());
    if (e != nullptr) {
        gst_object_unref(e);  // the pipeline keeps it alive
    }
    return {e};
}

// Splits at spaces, so a value cannot contain one, and cuts each item at its first equals sign. In
// "sync=false  location=a=b" the doubled space gives an empty item that is skipped, and location
// becomes "a=b". Properties set before a bad item keep their new values.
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
        // Checked beforehand because gst_util_set_object_arg returns nothing and so cannot report
        // an unknown name. A true result therefore says that the properties exist, not that their
        // values could be parsed.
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
    // The bin may be freed below and its volume element with it, so setVolume must not find the
    // old pointer.
    if (el(element) == m_impl->volumeOwner) {
        m_impl->volume = nullptr;
        m_impl->volumeOwner = nullptr;
    }
    {
        // Streaming threads share this state through the pad callbacks. The guard ends before the
        // state change below, which waits for streaming threads and could deadlock if one of them
        // wanted this lock.
        std::lock_guard<std::mutex> guard(m_impl->lock);
        if (m_impl->audioEntry == el(element)) {
            m_impl->audioEntry = nullptr;
        }
        // A waiting link holds plain pointers, so it is dropped whichever end the element is;
        // otherwise a pad appearing later would be linked to a removed element.
        std::erase_if(m_impl->pending,
                      [&](const Impl::PendingLink& l) { return l.up == el(element) || l.down == el(element); });
    }
    // The state change must precede the removal, which drops the bin's reference and may destroy
    // the element.
    gst_element_set_state(el(element), GST_STATE_NULL);
    gst_bin_remove(GST_BIN(m_impl->pipeline), el(element));
}

bool MediaPipeline::connect(MediaElement up, MediaElement down) {
    if (m_impl->pipeline == nullptr || !up || !down) {
        return false;
    }
    // Outputs 0 and 1 of `up` against inputs 0 and 1 of `down`, directly first.
    bool linked = false;
    // The pairs are tried as 0-0, 0-1, 1-0, 1-1, first directly and then through a converter,
    // until one links. A missing pad ends its loop, since a higher index would find none either.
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
                // The converter joins the pipeline before linking, because GStreamer links pads
                // only between elements under a common parent.
                GstElement* convert = m_impl->add(gst_element_factory_make("audioconvert", nullptr));
                GstPad* convertSink = convert != nullptr ? gst_element_get_static_pad(convert, "sink") : nullptr;
                GstPad* convertSrc = convert != nullptr ? gst_element_get_static_pad(convert, "src") : nullptr;
                linked = convertSink != nullptr && linkPads(src, convertSink) && linkPads(convertSrc, sink);
                if (convertSink != nullptr) {
                    gst_object_unref(convertSink);
                    gst_object_unref(convertSrc);
                }
                // Removing the converter also undoes a link made to its input, which frees the
                // source pad for the next attempt.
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
    // Without outputs that can appear later there is nothing to wait for, so the connection has
    // failed for good.
    if (!hasSometimesSource(el(up))) {
        return false;
    }
    {
        std::lock_guard<std::mutex> guard(m_impl->lock);
        // Recorded before the watch begins, so that a pad appearing immediately finds its link
        // waiting.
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
    // Index 0 is enough: once a pad is linked it no longer counts as free, and the next free one
    // takes its place.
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
        // A pad that stayed unlinked would be returned by freePad again and again, so the loop has
        // to stop here. The result still tells whether an earlier output was linked.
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
    // Streaming threads may be placing a new audio stream at this moment. An empty entry clears
    // the setting.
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
    // Counts waiting slices of 20 ms rather than measured time. A timeout of 50 gives three rounds
    // (0, 20, 40), up to 60 ms of waiting; zero or less fails without a round.
    for (int waited = 0; waited < timeoutMs; waited += 20) {
        GstState state = GST_STATE_NULL;
        const GstStateChangeReturn result = gst_element_get_state(m_impl->pipeline, &state, nullptr, 20 * GST_MSECOND);
        // Errors from streaming threads arrive as bus messages, so the bus is read before failed()
        // is asked.
        m_impl->drainBus();
        if (m_impl->failed() || result == GST_STATE_CHANGE_FAILURE) {
            m_impl->settleError("the pipeline could not start");
            return false;
        }
        // NO_PREROLL is what live sources answer: they give no data while paused, so waiting
        // longer would not help.
        if (result == GST_STATE_CHANGE_SUCCESS || result == GST_STATE_CHANGE_NO_PREROLL) {
            return true;
        }
        // A sink that never gets data would keep the whole pipeline from completing its change to
        // PAUSED, so such branches are looked for in each round that is still pending.
        m_impl->dropStarvedChains();
    }
    m_impl->settleError("the pipeline did not become ready in time");
    return false;
}

// Does not wait for the state change. The flag records the request, which is what playRequested
// reports, and a later failure shows up through isRunning.
void MediaPipeline::run() {
    if (m_impl->pipeline != nullptr) {
        gst_element_set_state(m_impl->pipeline, GST_STATE_PLAYING);
        m_impl->playing = true;
        m_impl->everPlayed = true;
    }
}

bool MediaPipeline::playRequested() const {
    return m_impl->pipeline != nullptr && m_impl->playing;
}

bool MediaPipeline::hasPlayed() const {
    return m_impl->pipeline != nullptr && m_impl->everPlayed;
}

void MediaPipeline::stop() {
    if (m_impl->pipeline != nullptr) {
        // PAUSED rather than NULL keeps the position and the loaded stream, so run can continue
        // from there.
        gst_element_set_state(m_impl->pipeline, GST_STATE_PAUSED);
        m_impl->playing = false;
    }
}

std::int64_t MediaPipeline::position() const {
    gint64 ns = 0;
    if (m_impl->pipeline == nullptr || !gst_element_query_position(m_impl->pipeline, GST_FORMAT_TIME, &ns) || ns < 0) {
        return 0;
    }
    // GStreamer counts nanoseconds: 2,500,000,000 becomes 25,000,000, which is 2.5 seconds.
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
    // If nothing in the pipeline answers the query, the three capabilities stay false.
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
    // The flush discards data already queued, so the new position takes effect without playing the
    // old data out, and ACCURATE asks for the exact position rather than a nearby keyframe. Units
    // are turned back into nanoseconds by the factor 100.
    const bool ok = gst_element_seek_simple(m_impl->pipeline, GST_FORMAT_TIME,
                                            static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                                            position * 100);
    if (ok) {
        // After reaching the end, an accepted seek lets isRunning return true again if play is
        // still requested; a refused one leaves the end in force.
        m_impl->ended = false;
    }
    return ok;
}

bool MediaPipeline::isRunning() {
    if (m_impl->pipeline == nullptr) {
        return false;
    }
    // The end and failures are learnt from bus messages, so they are collected before the flags
    // are read.
    m_impl->drainBus();
    return m_impl->playing && !m_impl->ended && !m_impl->failed();
}

std::string MediaPipeline::error() const {
    // Reading the bus first includes an error that has been posted but not yet collected.
    m_impl->drainBus();
    std::lock_guard<std::mutex> guard(m_impl->lock);
    return m_impl->errorText;
}

void MediaPipeline::setVolume(int hundredthsOfDb) {
    // Without a renderer the value is not stored, so the volume has to be set after the sound
    // output exists.
    if (m_impl->volume == nullptr) {
        return;
    }
    // At a gain of exactly 0 the volume element marks its buffers as gaps.
    // An audio sink whose first buffers after a flushing seek are all gaps
    // renders nothing and waits on its own clock, which only runs while
    // samples play: the pipeline stays at the seek target for good (a fade-in
    // starts from silence, so every seek to another track of a CUE image
    // risked it). -100 dB keeps real samples flowing and is still silence:
    // at 16 bits it rounds to zero.
    constexpr double kSilentGain = 1e-5;
    // At this floor a full-scale sample of 32767 becomes about 0.33. The floor matters for -10000
    // and below; -9999 already gives slightly more than 0.00001.
    g_object_set(m_impl->volume, "volume", std::max(volumeGain(hundredthsOfDb), kSilentGain), nullptr);
}

bool MediaPipeline::hasVideo() const {
    std::lock_guard<std::mutex> guard(m_impl->lock);
    return m_impl->videoLinked;
}

std::pair<int, int> MediaPipeline::videoSize() const {
    // One lock covers both values, so the width and height belong to the same update.
    std::lock_guard<std::mutex> guard(m_impl->lock);
    return {m_impl->videoWidth, m_impl->videoHeight};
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
            // A bin is listed before its contents, so a sound output appears first and its volume
            // stage and sink follow.
            if (GST_IS_BIN(e)) {
                collectElements(GST_BIN(e), out);
            }
            // Drops the reference the iterator put into the value, which must be empty before it
            // is filled again.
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
