/*
 * Measures nothing itself: it sends 16-bit samples through a GStreamer chain of conversion,
 * resampling to 48000 Hz and a ten-band equaliser, and returns when the chain has finished. The
 * pipeline is built from a text description, fed block by block through its appsrc, then told that
 * the stream has ended. True means that the end-of-stream message came back, so every pushed block
 * has passed through. Each call builds and releases its own pipeline.
 */
#include "platform/media/gst_peer_bench.h"

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <string>

namespace {

bool initialiseGstreamer() {
    // Initialisation is tried once per process, and later calls get the same answer.
    static const bool ok = gst_init_check(nullptr, nullptr, nullptr) != FALSE;
    return ok;
}

std::string pipelineDescription(int channels, int rate, const std::array<float, 10>& bandDb, bool linear) {
    std::string d =
        "appsrc name=src format=time caps=audio/x-raw,format=S16LE,layout=interleaved,rate=" + std::to_string(rate) +
        ",channels=" + std::to_string(channels) + " ! audioconvert ! audioresample" +
        (linear ? std::string(" resample-method=linear") : std::string()) +
        " ! audio/x-raw,rate=48000 ! equalizer-10bands";
    for (std::size_t i = 0; i < bandDb.size(); ++i) {
        d += " band" + std::to_string(i) + "=" + std::to_string(bandDb[i]);
    }
    // Without clock synchronisation the sink discards buffers as they arrive, so the chain runs as
    // fast as it can and not at playback speed.
    d += " ! fakesink sync=false";
    return d;
}

// Waits for the end of the stream or an error.
bool waitForEnd(GstElement* pipeline) {
    GstBus* bus = gst_element_get_bus(pipeline);
    // Waits without a time limit; messages of other types are dropped from the bus on the way.
    GstMessage* message = gst_bus_timed_pop_filtered(bus, GST_CLOCK_TIME_NONE,
                                                     static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool ok = message != nullptr && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    if (message != nullptr) {
        gst_message_unref(message);
    }
    gst_object_unref(bus);
    return ok;
}

}  // namespace

bool runGstEqualizerChain(std::span<const std::int16_t> samples, int channels, int rate,
                          const std::array<float, 10>& bandDb, std::size_t blockFrames, bool linear) {
    if (!initialiseGstreamer() || channels <= 0 || rate <= 0 || blockFrames == 0) {
        return false;
    }
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(pipelineDescription(channels, rate, bandDb, linear).c_str(), &error);
    // The parser can return a pipeline and an error together, so each is released on its own.
    if (pipeline == nullptr || error != nullptr) {
        if (error != nullptr) {
            g_error_free(error);
        }
        if (pipeline != nullptr) {
            gst_object_unref(pipeline);
        }
        return false;
    }
    GstElement* source = gst_bin_get_by_name(GST_BIN(pipeline), "src");
    bool ok = source != nullptr && gst_element_set_state(pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
    const std::size_t frameSamples = static_cast<std::size_t>(channels);
    // An incomplete last frame is left out: 7 samples in 2 channels make 3 frames.
    const std::size_t totalFrames = samples.size() / frameSamples;
    for (std::size_t frame = 0; ok && frame < totalFrames; frame += blockFrames) {
        // The last block may be shorter: 1000 frames in blocks of 480 go as 480, 480 and 40.
        const std::size_t frames = std::min(blockFrames, totalFrames - frame);
        // The samples outlive the pipeline, so the buffers borrow them.
        auto* data = const_cast<std::int16_t*>(samples.data() + frame * frameSamples);
        const gsize bytes = frames * frameSamples * sizeof(std::int16_t);
        // With no release function given, GStreamer never frees the samples. The push below takes
        // over the buffer itself, so it is not released here.
        GstBuffer* buffer =
            gst_buffer_new_wrapped_full(GST_MEMORY_FLAG_READONLY, data, bytes, 0, bytes, nullptr, nullptr);
        // Times come from the frame index and not from adding up durations, so rounding does not
        // build up. Frame 480 at 48000 Hz starts at 10 ms.
        GST_BUFFER_PTS(buffer) = gst_util_uint64_scale(frame, GST_SECOND, static_cast<guint64>(rate));
        GST_BUFFER_DURATION(buffer) = gst_util_uint64_scale(frames, GST_SECOND, static_cast<guint64>(rate));
        ok = gst_app_src_push_buffer(GST_APP_SRC(source), buffer) == GST_FLOW_OK;
    }
    if (ok) {
        ok = gst_app_src_end_of_stream(GST_APP_SRC(source)) == GST_FLOW_OK && waitForEnd(pipeline);
    }
    // An element must be in the NULL state before its last reference goes. This also stops the
    // streaming threads, so none still reads the caller's samples after the return.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    if (source != nullptr) {
        gst_object_unref(source);
    }
    gst_object_unref(pipeline);
    return ok;
}
