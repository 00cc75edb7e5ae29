#pragma once

#include "platform/text_backend.h"

namespace ui {

// The Qt text rasteriser: fontconfig matches the requested face, and the
// fallback order is pinned so that the locale never changes which face a
// Latin or CJK character is drawn in. Needs a QGuiApplication.
TextBackend& qtTextBackend();

// Installs qtTextBackend() as the toolkit's text backend.
void InstallQtTextBackend();

}  // namespace ui
