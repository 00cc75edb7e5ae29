// The dynamic linking of the media pipeline: where a demuxer's or decoder's
// new output goes, the video output, the bus, and the removal of chains that
// never receive a stream. Pad callbacks run on streaming threads.
#include "platform/media/pipeline_state.h"

using namespace media_detail;

// Extends a GStreamer graph while it runs. Elements whose outputs appear late are registered with
// watchDynamic, and padAdded sends their new source pads to a pending link or a rendered output.
// Compressed audio gets a decodebin that is watched in turn, so its raw output comes back through
// padAdded for a second round. The pipeline owns the elements; the lists hold plain pointers to
// them. `lock` is not recursive, so it is released before calling a method that takes it. Bus
// errors end up in errorText, and failed() reports whether that text is non-empty.
GstElement* PipelineState::add(GstElement* element) {
    if (element == nullptr) {
        return nullptr;
    }
    gst_bin_add(GST_BIN(pipeline), element);
    return element;
}

// The state sync matters because an element added to a running bin stays in the NULL state and
// refuses data until told otherwise. The returned pointer is borrowed from the pipeline.
GstElement* PipelineState::addLive(const char* factory) {
    GstElement* e = gst_element_factory_make(factory, nullptr);
    if (e == nullptr) {
        return nullptr;
    }
    gst_bin_add(GST_BIN(pipeline), e);
    gst_element_sync_state_with_parent(e);
    return e;
}

// An element is registered once. A second registration would connect the signals twice, and every
// new pad would then be routed twice.
void PipelineState::watchDynamic(GstElement* element) {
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

void PipelineState::onPadAdded(GstElement* element, GstPad* pad, gpointer data) {
    static_cast<PipelineState*>(data)->padAdded(element, pad);
}

void PipelineState::onNoMorePads(GstElement* element, gpointer data) {
    auto* self = static_cast<PipelineState*>(data);
    std::lock_guard<std::mutex> guard(self->lock);
    // An empty `dynamic` list is what lets dropStarvedChains go ahead.
    std::erase(self->dynamic, element);
}

void PipelineState::padAdded(GstElement* element, GstPad* pad) {
    if (GST_PAD_DIRECTION(pad) != GST_PAD_SRC) {
        return;
    }
    const std::string media = padMediaName(pad);
    const bool isAudio = startsWith(media, "audio/");
    GstElement* down = nullptr;
    bool render = false;
    {
        std::lock_guard<std::mutex> guard(lock);
        // One audio pad serves one pending link. With two links waiting on the same demuxer, its
        // first audio pad takes the first and its second pad the other; a third is played only if
        // the element is in `rendered`.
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
    // decodebin is left out because it already queues its outputs itself. If the queue cannot be
    // made or linked, `source` stays the original pad and is routed directly.
    if ((down != nullptr || render) && factoryName(element) != "decodebin") {
        GstElement* queue = addLive("queue");
        GstPad* queueSink = queue != nullptr ? gst_element_get_static_pad(queue, "sink") : nullptr;
        if (queueSink != nullptr && linkPads(source, queueSink)) {
            gst_object_unref(source);
            // From here on the queue's output stands in for the pad. `source` holds exactly one
            // reference either way, released at the end.
            source = gst_element_get_static_pad(queue, "src");
        }
        if (queueSink != nullptr) {
            gst_object_unref(queueSink);
        }
    }
    // A pending link goes before rendering; `render` is passed along so that a decoder added on
    // the way also has its other outputs played.
    if (down != nullptr) {
        routeAudio(source, media, down, render);
    } else if (render) {
        renderPad(source, media);
    }
    gst_object_unref(source);
}

void PipelineState::routeAudio(GstPad* source, const std::string& media, GstElement* down, bool renderRest) {
    if (media != "audio/x-raw") {
        GstElement* decoder = addDecoder(source, renderRest);
        if (decoder != nullptr) {
            std::lock_guard<std::mutex> guard(lock);
            // The decoder becomes the upstream end of a new link, so its raw audio pad arrives in
            // padAdded and is led to the same `down`.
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

GstElement* PipelineState::addDecoder(GstPad* source, bool renderRest) {
    GstElement* decoder = gst_element_factory_make("decodebin", nullptr);
    if (decoder == nullptr) {
        return nullptr;
    }
    gst_bin_add(GST_BIN(pipeline), decoder);
    // The signals are connected, and the decoder listed as rendered, before it changes state, so
    // none of its pads can appear unnoticed.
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

void PipelineState::renderPad(GstPad* source, const std::string& media) {
    if (media == "audio/x-raw") {
        GstElement* entry = nullptr;
        {
            std::lock_guard<std::mutex> guard(lock);
            entry = audioEntry;
        }
        GstPad* entrySink = entry != nullptr ? freePad(entry, GST_PAD_SINK, 0) : nullptr;
        if (entrySink != nullptr) {
            // The pad was only a test for a free input; routeAudio looks it up again.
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
        // Reached only when takeVideo above returned true and so claimed the single video output
        // for this stream.
        linkToNew(source, makeVideoOutput());
    } else if (startsWith(media, "video/") || startsWith(media, "image/")) {
        renderCompressedVideo(source, media);
    } else if (startsWith(media, "audio/")) {
        // The decoder is listed as rendered, so its raw output comes back to this method through
        // padAdded.
        addDecoder(source, true);
    } else {
        // Other streams, such as subtitles, still need a peer: pushing into an unlinked pad
        // returns a not-linked error that can stop the demuxer.
        linkToNew(source, makeDiscard());
    }
}

bool PipelineState::takeVideo(GstPad* source) {
    std::lock_guard<std::mutex> guard(lock);
    // Test and claim happen under one lock, so two streaming threads cannot both win.
    if (videoLinked) {
        return false;
    }
    videoLinked = true;
    GstCaps* caps = gst_pad_get_current_caps(source);
    // Without current caps the stream is still taken, and the size keeps its earlier values.
    if (caps != nullptr) {
        const GstStructure* s = gst_caps_get_structure(caps, 0);
        gst_structure_get_int(s, "width", &videoWidth);
        gst_structure_get_int(s, "height", &videoHeight);
        gst_caps_unref(caps);
    }
    return true;
}

GstElement* PipelineState::makeDiscard() {
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    if (sink != nullptr) {
        // Without `sync` the data is dropped as fast as it comes; without `async` the sink does
        // not hold up the pipeline's preroll when its stream is sparse.
        g_object_set(sink, "sync", FALSE, "async", FALSE, nullptr);
    }
    return sink;
}

void PipelineState::linkToNew(GstPad* source, GstElement* target) {
    if (target == nullptr) {
        return;
    }
    gst_bin_add(GST_BIN(pipeline), target);
    // The target is started before it is linked, since inactive pads refuse data.
    gst_element_sync_state_with_parent(target);
    GstPad* sink = freePad(target, GST_PAD_SINK, 0);
    if (sink != nullptr) {
        linkPads(source, sink);
        gst_object_unref(sink);
    }
}

void PipelineState::drainBus() {
    if (pipeline == nullptr) {
        return;
    }
    GstBus* bus = gst_element_get_bus(pipeline);
    // gst_bus_pop does not block, so the loop ends once the bus is empty.
    while (GstMessage* message = gst_bus_pop(bus)) {
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
            ended = true;
        } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_QOS) {
            countLate(message);
        } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ELEMENT) {
            logMissingPlugin(message);
        } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
            GError* err = nullptr;
            gst_message_parse_error(message, &err, nullptr);
            std::lock_guard<std::mutex> guard(lock);
            // The first error is kept, as later ones are often only its consequences.
            if (errorText.empty()) {
                errorText = err != nullptr && err->message != nullptr ? err->message : "unknown error";
                // An empty message is replaced because failed() would read it as no error.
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

void PipelineState::settleError(const char* fallback) {
    if (pipeline != nullptr && !failed()) {
        GstBus* bus = gst_element_get_bus(pipeline);
        // An error ends the wait at once; without one the caller is held for 200 ms at most.
        GstMessage* message = gst_bus_timed_pop_filtered(bus, 200 * GST_MSECOND, GST_MESSAGE_ERROR);
        if (message != nullptr) {
            gst_bus_post(bus, message);  // back on the bus for drainBus to read
        }
        gst_object_unref(bus);
        drainBus();
    }
    std::lock_guard<std::mutex> guard(lock);
    // Checked again because drainBus may have filled in the real reason. `fallback` must not be
    // empty, or failed() would stay false.
    if (errorText.empty()) {
        errorText = fallback;
    }
}

bool PipelineState::failed() const {
    std::lock_guard<std::mutex> guard(lock);
    return !errorText.empty();
}

void PipelineState::removeChain(GstElement* start) {
    GstElement* current = start;
    while (current != nullptr) {
        GstElement* next = nullptr;
        // The walk follows static "src" pads and ends at an element without one, such as a sink.
        // The neighbour is looked up first because gst_bin_remove unlinks the pads.
        GstPad* src = gst_element_get_static_pad(current, "src");
        if (src != nullptr) {
            GstPad* peer = gst_pad_get_peer(src);
            if (peer != nullptr) {
                next = gst_pad_get_parent_element(peer);
                gst_object_unref(peer);
            }
            gst_object_unref(src);
        }
        // `volume` lives inside this bin, so both pointers are cleared before it goes.
        if (current == volumeOwner) {
            volume = nullptr;
            volumeOwner = nullptr;
        }
        gst_element_set_state(current, GST_STATE_NULL);
        gst_bin_remove(GST_BIN(pipeline), current);
        if (next != nullptr) {
            // The pipeline's own reference keeps `next` alive for the following round.
            gst_object_unref(next);
        }
        current = next;
    }
}

void PipelineState::dropStarvedChains() {
    std::vector<GstElement*> starved;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (!dynamic.empty()) {
            return;
        }
        for (PendingLink& link : pending) {
            if (!link.done) {
                // Marked as done so that a later call does not collect the chain again.
                link.done = true;
                starved.push_back(link.down);
            }
        }
        // The entry is collected even if it already has a stream; the free-pad test below then
        // leaves it in place.
        if (audioEntry != nullptr && !rendered.empty()) {
            starved.push_back(audioEntry);
            audioEntry = nullptr;
        }
    }
    // Runs without the lock, since stopping an element can wait for a streaming thread that is
    // itself waiting for `lock` in a pad callback.
    for (GstElement* e : starved) {
        GstPad* sink = freePad(e, GST_PAD_SINK, 0);
        if (sink != nullptr) {
            gst_object_unref(sink);
            removeChain(e);
        }
    }
}

void PipelineState::reset() {
    if (pipeline != nullptr) {
        // Going to NULL stops the streaming threads before the state they use is cleared. The lock
        // is not held yet, as a callback may still need it to finish.
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
        pipeline = nullptr;
    }
    releaseVideo();
    volume = nullptr;
    volumeOwner = nullptr;
    playing = false;
    everPlayed = false;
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
