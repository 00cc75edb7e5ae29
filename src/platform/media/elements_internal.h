#pragma once

// Lumisto's own GStreamer elements, for media_pipeline.cpp only.

#include <gst/gst.h>

#include "platform/media/media_elements.h"

// Registers the three element types with GStreamer (once, after gst_init).
void registerLumistoElements();

// New elements serving the given object, which must outlive them.
GstElement* makePullSourceElement(PullSource& source);
GstElement* makeTransformElement(AudioBlockTransform& transform);
GstElement* makeTapElement(AudioTap& tap);

GType lumistoPullSrcType();
GType lumistoTransformType();
GType lumistoTapType();

// Caps of integer PCM to a PcmFormat; false for anything else.
bool pcmFormatFromCaps(GstCaps* caps, PcmFormat& format);
