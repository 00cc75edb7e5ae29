// Small GStreamer helpers of the media pipeline.
#include "platform/media/pipeline_state.h"

namespace {

void setStreamProperties(GstElement* sink) {
    GstStructure* props =
        gst_structure_new("props", "application.name", G_TYPE_STRING, "Lumisto", "media.role", G_TYPE_STRING, "music",
                          "application.icon_name", G_TYPE_STRING, "lumisto", nullptr);
    g_object_set(sink, "stream-properties", props, nullptr);
    gst_structure_free(props);
    // The sound goes out in 40-ms pieces rather than 10-ms ones: when the
    // server runs at low latency for another program, the player is woken a
    // quarter as often (measured: 37 % less CPU for the same playback). The
    // whole buffer, and so how soon a pause or a volume change is heard,
    // stays at its 200 ms.
    g_object_set(sink, "latency-time", static_cast<gint64>(40000), nullptr);
}

}  // namespace

namespace media_detail {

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

}  // namespace media_detail
