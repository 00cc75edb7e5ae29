/*
 * Lets a non-empty platform value decide first, then a Wayland display with or without an X
 * display; with none of them set, the struct's defaults stand.
 */
#include "app/display_choice.h"

#include <string_view>

namespace {

bool set(const char* value) {
    return value != nullptr && value[0] != '\0';
}

}  // namespace

DisplayChoice chooseDisplay(const char* waylandDisplay, const char* display, const char* qpaPlatform) {
    DisplayChoice choice;
    if (set(qpaPlatform)) {
        // rfind from position 0 is a prefix test: "wayland-egl" turns snapping off too, "xcb"
        // keeps it.
        choice.snapping = std::string_view(qpaPlatform).rfind("wayland", 0) != 0;
        return choice;
    }
    if (set(waylandDisplay)) {
        if (set(display)) {
            choice.forceXcb = true;
        } else {
            choice.snapping = false;
        }
    }
    return choice;
}
