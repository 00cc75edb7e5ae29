#pragma once

#include "platform/text_backend.h"

namespace ui {

// The Qt text rasteriser: fontconfig matches the requested face, and the
// fallback order is pinned so that the locale never changes which face a
// Latin or CJK character is drawn in. Needs a QGuiApplication.
TextBackend& qtTextBackend();

// Installs qtTextBackend() as the toolkit's text backend.
void InstallQtTextBackend();

// For programs that draw text without showing windows (tests, benchmarks):
// creates a QGuiApplication when none exists (it lives until the process
// ends) and installs the text backend.
void InstallTextWithoutWindows();

}  // namespace ui
