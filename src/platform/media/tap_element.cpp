// The tap element: passes every buffer on unchanged and shows it to an
// AudioTap (the scope) first, mapped read-only.
#include <gst/base/gstbasetransform.h>

#include "platform/media/elements_internal.h"

G_BEGIN_DECLS
#define LUMISTO_TYPE_TAP (lumisto_tap_get_type())
G_DECLARE_FINAL_TYPE(LumistoTap, lumisto_tap, LUMISTO, TAP, GstBaseTransform)
G_END_DECLS

struct _LumistoTap {
    GstBaseTransform parent;
    AudioTap* tap;
    bool formatAccepted;
};

G_DEFINE_TYPE(LumistoTap, lumisto_tap, GST_TYPE_BASE_TRANSFORM)

namespace {

GstStaticPadTemplate sinkTemplate = GST_STATIC_PAD_TEMPLATE(
    "sink", GST_PAD_SINK, GST_PAD_ALWAYS,
    GST_STATIC_CAPS("audio/x-raw, format = (string) { U8, S16LE, S24LE, S32LE }, layout = (string) interleaved"));
GstStaticPadTemplate srcTemplate = GST_STATIC_PAD_TEMPLATE(
    "src", GST_PAD_SRC, GST_PAD_ALWAYS,
    GST_STATIC_CAPS("audio/x-raw, format = (string) { U8, S16LE, S24LE, S32LE }, layout = (string) interleaved"));

gboolean setCaps(GstBaseTransform* base, GstCaps* incaps, GstCaps*) {
    auto* self = LUMISTO_TAP(base);
    PcmFormat format;
    // A format the tap does not take still flows through; it is just not looked at.
    self->formatAccepted = self->tap != nullptr && pcmFormatFromCaps(incaps, format) && self->tap->setFormat(format);
    return TRUE;
}

GstFlowReturn transformIp(GstBaseTransform* base, GstBuffer* buffer) {
    auto* self = LUMISTO_TAP(base);
    if (!self->formatAccepted) {
        return GST_FLOW_OK;
    }
    GstMapInfo map;
    if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        self->tap->inspect(map.data, map.size);
        gst_buffer_unmap(buffer, &map);
    }
    return GST_FLOW_OK;
}

}  // namespace

static void lumisto_tap_class_init(LumistoTapClass* klass) {
    GstElementClass* element = GST_ELEMENT_CLASS(klass);
    gst_element_class_set_static_metadata(element, "Lumisto audio tap", "Filter/Analyzer/Audio",
                                          "Shows passing audio to the scope", "Lumisto");
    gst_element_class_add_static_pad_template(element, &sinkTemplate);
    gst_element_class_add_static_pad_template(element, &srcTemplate);
    GstBaseTransformClass* base = GST_BASE_TRANSFORM_CLASS(klass);
    base->set_caps = setCaps;
    base->transform_ip = transformIp;
    base->passthrough_on_same_caps = FALSE;
    // Called in passthrough too; the buffer is only read, so it need not be writable.
    base->transform_ip_on_passthrough = TRUE;
}

static void lumisto_tap_init(LumistoTap* self) {
    self->tap = nullptr;
    self->formatAccepted = false;
    gst_base_transform_set_passthrough(GST_BASE_TRANSFORM(self), TRUE);
}

GstElement* makeTapElement(AudioTap& tap) {
    auto* element = static_cast<LumistoTap*>(g_object_new(LUMISTO_TYPE_TAP, nullptr));
    element->tap = &tap;
    return GST_ELEMENT(element);
}

GType lumistoTapType() {
    return LUMISTO_TYPE_TAP;
}
