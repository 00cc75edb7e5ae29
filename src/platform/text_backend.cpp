/*
 * Holds one global pointer to the text backend, not owned here.
 */
#include "platform/text_backend.h"

namespace ui {

namespace {
TextBackend* g_backend = nullptr;
}

TextBackend* textBackend() {
    return g_backend;
}

void setTextBackend(TextBackend* backend) {
    g_backend = backend;
}

}  // namespace ui
