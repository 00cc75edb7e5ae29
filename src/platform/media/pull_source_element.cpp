// A pull-mode byte source over a PullSource: the virtual WAV files of the own
// decoders reach `wavparse` through it, which reads them by byte position.
#include <gst/base/gstbasesrc.h>

#include "platform/media/elements_internal.h"

// Offers the bytes of a PullSource to GStreamer as a seekable source element. The base class asks
// getSize for the length and calls fill with a byte offset for each block, and fill passes the
// request to readAt. An element without a source reports no size and fails each read, so
// makePullSourceElement attaches one straight after creation.
G_BEGIN_DECLS
#define LUMISTO_TYPE_PULL_SRC (lumisto_pull_src_get_type())
G_DECLARE_FINAL_TYPE(LumistoPullSrc, lumisto_pull_src, LUMISTO, PULL_SRC, GstBaseSrc)
G_END_DECLS

struct _LumistoPullSrc {
    GstBaseSrc parent;
    // Borrowed: the PullSource must outlive the element.
    PullSource* source;
};

G_DEFINE_TYPE(LumistoPullSrc, lumisto_pull_src, GST_TYPE_BASE_SRC)

namespace {

GstStaticPadTemplate srcTemplate =
    GST_STATIC_PAD_TEMPLATE("src", GST_PAD_SRC, GST_PAD_ALWAYS, GST_STATIC_CAPS("audio/x-wav"));

gboolean isSeekable(GstBaseSrc*) {
    // Being seekable is what lets the base class offer random access to the parser downstream.
    return TRUE;
}

gboolean getSize(GstBaseSrc* base, guint64* size) {
    auto* self = LUMISTO_PULL_SRC(base);
    if (self->source == nullptr) {
        return FALSE;
    }
    const std::int64_t bytes = self->source->size();
    // A negative size means the length is not known.
    if (bytes < 0) {
        return FALSE;
    }
    *size = static_cast<guint64>(bytes);
    return TRUE;
}

// Serves one request; a short read ends the stream there, a failed one
// ends it with an error.
GstFlowReturn fill(GstBaseSrc* base, guint64 offset, guint length, GstBuffer* buffer) {
    auto* self = LUMISTO_PULL_SRC(base);
    if (self->source == nullptr) {
        return GST_FLOW_ERROR;
    }
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_WRITE)) {
        return GST_FLOW_ERROR;
    }
    const std::size_t wanted = length < map.size ? length : map.size;
    const std::size_t got = self->source->readAt(static_cast<std::int64_t>(offset), map.data, wanted);
    gst_buffer_unmap(buffer, &map);
    // Tested before the zero-byte case, so that a failure is not taken for a normal end.
    if (self->source->failed()) {
        GST_ELEMENT_ERROR(self, STREAM, DECODE, ("the file decodes to no audio"), (nullptr));
        return GST_FLOW_ERROR;
    }
    if (got == 0) {
        return GST_FLOW_EOS;
    }
    // Cut to what was read: 1000 bytes at offset 4096 give a buffer that ends at offset 5096.
    gst_buffer_set_size(buffer, static_cast<gssize>(got));
    GST_BUFFER_OFFSET(buffer) = offset;
    GST_BUFFER_OFFSET_END(buffer) = offset + got;
    return GST_FLOW_OK;
}

}  // namespace

static void lumisto_pull_src_class_init(LumistoPullSrcClass* klass) {
    GstElementClass* element = GST_ELEMENT_CLASS(klass);
    gst_element_class_set_static_metadata(element, "Lumisto pull source", "Source/File",
                                          "Serves a decoded stream as a virtual WAV file", "Lumisto");
    gst_element_class_add_static_pad_template(element, &srcTemplate);
    GstBaseSrcClass* base = GST_BASE_SRC_CLASS(klass);
    base->is_seekable = isSeekable;
    base->get_size = getSize;
    base->fill = fill;
}

static void lumisto_pull_src_init(LumistoPullSrc* self) {
    self->source = nullptr;
    // With the byte format, the offsets given to fill are byte positions, not times.
    gst_base_src_set_format(GST_BASE_SRC(self), GST_FORMAT_BYTES);
}

// The new element has a floating reference, which the bin it is added to takes over.
GstElement* makePullSourceElement(PullSource& source) {
    auto* element = static_cast<LumistoPullSrc*>(g_object_new(LUMISTO_TYPE_PULL_SRC, nullptr));
    element->source = &source;
    return GST_ELEMENT(element);
}

GType lumistoPullSrcType() {
    return LUMISTO_TYPE_PULL_SRC;
}
