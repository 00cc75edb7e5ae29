// The audio transform element: integer PCM of any rate in, 16-bit 48 kHz PCM
// with the same channels out, computed by an AudioBlockTransform. The output
// is smaller or larger than the input, so it is not an in-place element.
#include <gst/audio/audio.h>
#include <gst/base/gstbasetransform.h>

#include "platform/media/elements_internal.h"

// Wraps an AudioBlockTransform as a GStreamer filter whose output buffers differ in size from its
// input. Negotiation comes first: transformCaps tells each side what the other may carry, and
// setCaps hands the input format to the transform. For each buffer, transformSize gives the room
// to allocate, and transform fills it and cuts it to the bytes written. A transform that carries
// state gets its output times from stamp, and sinkEvent drains it at the end of the stream and
// resets it after a flush. pcmFormatFromCaps turns caps into the plain PCM description.
G_BEGIN_DECLS
#define LUMISTO_TYPE_TRANSFORM (lumisto_transform_get_type())
G_DECLARE_FINAL_TYPE(LumistoTransform, lumisto_transform, LUMISTO, TRANSFORM, GstBaseTransform)
G_END_DECLS

struct _LumistoTransform {
    GstBaseTransform parent;
    // Borrowed: it must outlive the element.
    AudioBlockTransform* transform;
    // The last accepted input format. Its channel count also gives the output frame size, since
    // channels pass through unchanged.
    PcmFormat input;
    // For a transform that carries its state across blocks: where the output
    // began (the first input time after a start or a flush) and the frames
    // delivered since.
    gboolean stamping;
    // GST_CLOCK_TIME_NONE if that input had no time; the output then gets no times from stamp.
    GstClockTime base;
    // Counted in output frames at 48 kHz, not in input frames.
    guint64 delivered;
};

G_DEFINE_TYPE(LumistoTransform, lumisto_transform, GST_TYPE_BASE_TRANSFORM)

namespace {

// The same text as in sinkTemplate below, as kOutputCaps is in srcTemplate. Change them together,
// or transformCaps would offer formats that the pads refuse.
constexpr const char* kInputCaps =
    "audio/x-raw, format = (string) { U8, S16LE, S24LE, S32LE }, layout = (string) interleaved, "
    "rate = (int) [ 1, MAX ], channels = (int) [ 1, MAX ]";
constexpr const char* kOutputCaps =
    "audio/x-raw, format = (string) S16LE, layout = (string) interleaved, rate = (int) 48000, "
    "channels = (int) [ 1, MAX ]";

GstStaticPadTemplate sinkTemplate = GST_STATIC_PAD_TEMPLATE(
    "sink", GST_PAD_SINK, GST_PAD_ALWAYS,
    GST_STATIC_CAPS("audio/x-raw, format = (string) { U8, S16LE, S24LE, S32LE }, layout = (string) interleaved, "
                    "rate = (int) [ 1, MAX ], channels = (int) [ 1, MAX ]"));
GstStaticPadTemplate srcTemplate = GST_STATIC_PAD_TEMPLATE(
    "src", GST_PAD_SRC, GST_PAD_ALWAYS,
    GST_STATIC_CAPS("audio/x-raw, format = (string) S16LE, layout = (string) interleaved, rate = (int) 48000, "
                    "channels = (int) [ 1, MAX ]"));

// Either direction keeps the channels and replaces format and rate with what
// the other side accepts.
GstCaps* transformCaps(GstBaseTransform*, GstPadDirection direction, GstCaps* caps, GstCaps* filter) {
    // Stereo S24LE at 44100 Hz on the sink side, for example, becomes stereo S16LE at 48000 Hz on
    // the source side. The other way, stereo S16LE at 48000 Hz becomes stereo in all four input
    // formats at any rate.
    GstCaps* other = gst_caps_from_string(direction == GST_PAD_SINK ? kOutputCaps : kInputCaps);
    GstCaps* result = gst_caps_new_empty();
    for (guint i = 0; i < gst_caps_get_size(caps); ++i) {
        const GValue* channels = gst_structure_get_value(gst_caps_get_structure(caps, i), "channels");
        GstCaps* one = gst_caps_copy(other);
        // Without a channels field the full range from the caps text stays.
        if (channels != nullptr) {
            gst_caps_set_value(one, "channels", channels);
        }
        // gst_caps_merge takes over both arguments and drops structures already covered, so
        // neither is released here.
        result = gst_caps_merge(result, one);
    }
    gst_caps_unref(other);
    if (filter != nullptr) {
        // The filter comes first so that its order of preference is kept.
        GstCaps* filtered = gst_caps_intersect_full(filter, result, GST_CAPS_INTERSECT_FIRST);
        gst_caps_unref(result);
        result = filtered;
    }
    return result;
}

gboolean setCaps(GstBaseTransform* base, GstCaps* incaps, GstCaps*) {
    auto* self = LUMISTO_TRANSFORM(base);
    PcmFormat format;
    // Unlike the tap, this element cannot let an unknown format through, so a refusal fails the
    // negotiation. `input` then keeps its previous value.
    if (self->transform == nullptr || !pcmFormatFromCaps(incaps, format) || !self->transform->setInputFormat(format)) {
        return FALSE;
    }
    self->input = format;
    return TRUE;
}

gboolean transformSize(GstBaseTransform* base, GstPadDirection direction, GstCaps*, gsize size, GstCaps*,
                       gsize* othersize) {
    auto* self = LUMISTO_TRANSFORM(base);
    // Only the output size for a given input is answered. It is a capacity, which transform later
    // trims.
    if (direction != GST_PAD_SINK || self->transform == nullptr) {
        return FALSE;
    }
    *othersize = self->transform->maxOutputBytes(size);
    return TRUE;
}

// Must equal the rate in kOutputCaps, as stamp turns frames into time with it.
constexpr int kOutputRate = 48000;

// Output that is not one-for-one with its input block carries the time of
// the frames it holds: the first input time plus what was delivered since.
void stamp(LumistoTransform* self, GstBuffer* buffer, guint64 frames, GstClockTime inputTime) {
    if (!self->stamping) {
        self->stamping = TRUE;
        self->base = inputTime;
        self->delivered = 0;
    }
    if (GST_CLOCK_TIME_IS_VALID(self->base)) {
        // Both ends are computed from the running total, so rounding does not add up. Blocks of
        // 1024 frames last 21333333, 21333333 and 21333334 ns, together exactly 64 ms.
        const GstClockTime begin = gst_util_uint64_scale_int(self->delivered, GST_SECOND, kOutputRate);
        const GstClockTime end = gst_util_uint64_scale_int(self->delivered + frames, GST_SECOND, kOutputRate);
        GST_BUFFER_PTS(buffer) = self->base + begin;
        GST_BUFFER_DURATION(buffer) = end - begin;
    }
    GST_BUFFER_OFFSET(buffer) = GST_BUFFER_OFFSET_NONE;
    GST_BUFFER_OFFSET_END(buffer) = GST_BUFFER_OFFSET_NONE;
    // Counted even when no times are written.
    self->delivered += frames;
}

// At the end of the stream, what the transform still holds goes out before
// the end itself.
void drainHeld(LumistoTransform* self, GstBaseTransform* base) {
    // Output samples take 2 bytes, so a stereo frame takes 4. Without a channel count there is no
    // frame size to divide by below.
    const int frameBytes = 2 * self->input.channels;
    const std::size_t capacity = self->transform->maxDrainBytes();
    if (frameBytes <= 0 || capacity == 0) {
        return;
    }
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, capacity, nullptr);
    GstMapInfo map;
    if (buffer == nullptr || !gst_buffer_map(buffer, &map, GST_MAP_WRITE)) {
        if (buffer != nullptr) {
            gst_buffer_unref(buffer);
        }
        return;
    }
    const std::size_t written = self->transform->drain(map.data, map.size);
    gst_buffer_unmap(buffer, &map);
    if (written == 0) {
        gst_buffer_unref(buffer);
        return;
    }
    gst_buffer_set_size(buffer, static_cast<gssize>(written));
    // The missing time matters only if nothing was stamped before; otherwise the held frames
    // continue from the existing base.
    stamp(self, buffer, written / static_cast<std::size_t>(frameBytes), GST_CLOCK_TIME_NONE);
    gst_pad_push(GST_BASE_TRANSFORM_SRC_PAD(base), buffer);
}

gboolean sinkEvent(GstBaseTransform* base, GstEvent* event) {
    auto* self = LUMISTO_TRANSFORM(base);
    // After a flush the old audio no longer leads into the new, so the transform is told of the
    // break and the next stamped output sets a new base.
    if (GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_STOP && self->transform != nullptr) {
        self->transform->discontinuity();
        self->stamping = FALSE;
    }
    if (GST_EVENT_TYPE(event) == GST_EVENT_EOS && self->transform != nullptr && self->transform->carriesState()) {
        // Must come before the event is passed on, because no buffer may follow the end of the
        // stream on a pad.
        drainHeld(self, base);
        self->stamping = FALSE;
    }
    // The parent handler takes over the event and forwards it, so the event must not be used
    // afterwards.
    return GST_BASE_TRANSFORM_CLASS(lumisto_transform_parent_class)->sink_event(base, event);
}

// One input buffer (whole frames) becomes one output buffer; the transform
// itself deals with blocks longer than its working area.
GstFlowReturn transform(GstBaseTransform* base, GstBuffer* inbuf, GstBuffer* outbuf) {
    auto* self = LUMISTO_TRANSFORM(base);
    const int frameBytes = self->input.frameBytes();
    if (self->transform == nullptr || frameBytes <= 0) {
        return GST_FLOW_NOT_NEGOTIATED;
    }
    GstMapInfo in;
    GstMapInfo out;
    if (!gst_buffer_map(inbuf, &in, GST_MAP_READ)) {
        return GST_FLOW_ERROR;
    }
    if (!gst_buffer_map(outbuf, &out, GST_MAP_WRITE)) {
        gst_buffer_unmap(inbuf, &in);
        return GST_FLOW_ERROR;
    }
    // A partial frame at the end is left out: with 6-byte frames, 1000 bytes give 996.
    const std::size_t whole = in.size - in.size % static_cast<std::size_t>(frameBytes);
    const std::size_t written = whole > 0 ? self->transform->transform(in.data, whole, out.data, out.size) : 0;
    gst_buffer_unmap(outbuf, &out);
    gst_buffer_unmap(inbuf, &in);
    gst_buffer_set_size(outbuf, static_cast<gssize>(written));
    if (self->transform->carriesState()) {
        // The transform has kept the whole block for later. Dropping the empty buffer is not an
        // error, and the stream goes on.
        if (written == 0) {
            return GST_BASE_TRANSFORM_FLOW_DROPPED;
        }
        // For stereo, 4096 bytes written are 1024 frames. A transform without state skips this and
        // keeps the times the base class copied from the input.
        stamp(self, outbuf, written / (2 * static_cast<std::size_t>(self->input.channels)), GST_BUFFER_PTS(inbuf));
    }
    return GST_FLOW_OK;
}

}  // namespace

static void lumisto_transform_class_init(LumistoTransformClass* klass) {
    GstElementClass* element = GST_ELEMENT_CLASS(klass);
    gst_element_class_set_static_metadata(element, "Lumisto audio transform", "Filter/Effect/Audio",
                                          "Resamples to 48 kHz and equalises", "Lumisto");
    gst_element_class_add_static_pad_template(element, &sinkTemplate);
    gst_element_class_add_static_pad_template(element, &srcTemplate);
    GstBaseTransformClass* base = GST_BASE_TRANSFORM_CLASS(klass);
    base->transform_caps = transformCaps;
    base->set_caps = setCaps;
    base->transform_size = transformSize;
    base->transform = transform;
    base->sink_event = sinkEvent;
    // Input that is already S16LE at 48 kHz must still pass through the transform, which the base
    // class would otherwise bypass.
    base->passthrough_on_same_caps = FALSE;
}

static void lumisto_transform_init(LumistoTransform* self) {
    self->transform = nullptr;
    self->input = PcmFormat{};
    self->stamping = FALSE;
    self->base = GST_CLOCK_TIME_NONE;
    self->delivered = 0;
}

GstElement* makeTransformElement(AudioBlockTransform& transform) {
    // The element comes back with a floating reference, which the bin it is added to takes over.
    auto* element = static_cast<LumistoTransform*>(g_object_new(LUMISTO_TYPE_TRANSFORM, nullptr));
    element->transform = &transform;
    return GST_ELEMENT(element);
}

GType lumistoTransformType() {
    return LUMISTO_TYPE_TRANSFORM;
}

// Also decides what the tap element looks at. On false, `format` is left untouched.
bool pcmFormatFromCaps(GstCaps* caps, PcmFormat& format) {
    GstAudioInfo info;
    if (caps == nullptr || !gst_audio_info_from_caps(&info, caps) || !GST_AUDIO_INFO_IS_INTEGER(&info) ||
        GST_AUDIO_INFO_LAYOUT(&info) != GST_AUDIO_LAYOUT_INTERLEAVED) {
        return false;
    }
    const int width = GST_AUDIO_INFO_WIDTH(&info);
    // 8-bit samples have no byte order, so they count as little-endian.
    const bool little = GST_AUDIO_INFO_ENDIANNESS(&info) == G_LITTLE_ENDIAN || width == 8;
    // 8-bit must be unsigned and wider samples signed, so S8 and U16LE are both refused.
    const bool signedOk = width == 8 ? !GST_AUDIO_INFO_IS_SIGNED(&info) : GST_AUDIO_INFO_IS_SIGNED(&info);
    // Depth must equal width, which refuses 24-bit samples padded to 32 bits (S24_32LE) but
    // accepts packed S24LE.
    if (!little || !signedOk || GST_AUDIO_INFO_DEPTH(&info) != width ||
        (width != 8 && width != 16 && width != 24 && width != 32)) {
        return false;
    }
    format.sampleRate = GST_AUDIO_INFO_RATE(&info);
    format.channels = GST_AUDIO_INFO_CHANNELS(&info);
    format.bitsPerSample = width;
    return true;
}
