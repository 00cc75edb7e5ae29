/*
 * Finds a file's duration by loading it into a playbin whose audio and video go to fakesinks,
 * without playing it. probeMediaLength pauses the pipeline, waits on the bus for preroll to finish
 * or fail, then queries the duration. Failures and the timeout end in an empty result.
 */
#include "platform/media/media_length.h"

#include <mutex>

#include <gst/gst.h>

namespace {

// How long a file may take to preroll before its length counts as unknown.
constexpr GstClockTime kPrerollTimeout = 10 * GST_SECOND;

bool initialiseGstreamer() {
    static std::once_flag once;
    static bool ready = false;
    // A failed initialisation is remembered as well: later calls return the stored false without
    // trying again.
    std::call_once(once, [] { ready = gst_init_check(nullptr, nullptr, nullptr) != FALSE; });
    return ready;
}

}  // namespace

std::optional<std::int64_t> probeMediaLength(const std::string& path) {
    if (path.empty() || !initialiseGstreamer()) {
        return std::nullopt;
    }
    gchar* uri = gst_filename_to_uri(path.c_str(), nullptr);
    if (uri == nullptr) {
        return std::nullopt;
    }
    GstElement* pipeline = gst_element_factory_make("playbin", nullptr);
    GstElement* audioSink = gst_element_factory_make("fakesink", nullptr);
    GstElement* videoSink = gst_element_factory_make("fakesink", nullptr);
    if (pipeline == nullptr || audioSink == nullptr || videoSink == nullptr) {
        // The elements have no parent yet, so whichever were made must be released here.
        for (GstElement* element : {pipeline, audioSink, videoSink}) {
            if (element != nullptr) {
                gst_object_unref(element);
            }
        }
        g_free(uri);
        return std::nullopt;
    }
    // playbin takes ownership of the floating sinks.
    g_object_set(pipeline, "uri", uri, "audio-sink", audioSink, "video-sink", videoSink, nullptr);
    g_free(uri);

    std::optional<std::int64_t> length;
    if (gst_element_set_state(pipeline, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE) {
        GstBus* bus = gst_element_get_bus(pipeline);
        GstMessage* message = gst_bus_timed_pop_filtered(
            bus, kPrerollTimeout, static_cast<GstMessageType>(GST_MESSAGE_ASYNC_DONE | GST_MESSAGE_ERROR));
        if (message != nullptr && GST_MESSAGE_TYPE(message) == GST_MESSAGE_ASYNC_DONE) {
            gint64 nanoseconds = 0;
            if (gst_element_query_duration(pipeline, GST_FORMAT_TIME, &nanoseconds) && nanoseconds > 0) {
                // Nanoseconds become 100-ns units: a 3-second file reports 3,000,000,000 and
                // yields 30,000,000.
                length = nanoseconds / 100;
            }
        }
        if (message != nullptr) {
            gst_message_unref(message);
        }
        gst_object_unref(bus);
    }
    // GStreamer requires the NULL state before the last reference goes, also when pausing failed.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return length;
}
