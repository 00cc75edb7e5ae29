/*
 * Offers a list's rows as one drag in three formats and runs it through the window's surface.
 * DoDragDrop makes a token, collects the bytes of each format and publishes itself through Current
 * while the drag runs, so that targets in this process can reach the rows.
 */
#include "toolkit/drag_source.h"

#include <unistd.h>

#include "io/uri_list_format.h"
#include "toolkit/window_base.h"

namespace {

const CDragSource* g_current = nullptr;
std::uint32_t g_dragCount = 0;

}  // namespace

std::vector<std::string> CDragSource::Formats() {
    return {kRowsFormat, "text/uri-list", "text/plain"};
}

std::optional<std::string> CDragSource::Data(std::string_view format) const {
    if (format == kRowsFormat) {
        return m_token;
    }
    if (format == "text/uri-list") {
        return formatUriList(paths);
    }
    if (format == "text/plain") {
        return formatPathList(paths);
    }
    return std::nullopt;
}

std::uint32_t CDragSource::DoDragDrop(CWindowBase& window) {
    if (window.surface == nullptr || g_current != nullptr) {
        return ui::kDropEffectNone;
    }
    // Another process's drag carries another process id; this process's
    // earlier drags carry other numbers.
    m_token = "lumisto-rows pid=" + std::to_string(::getpid()) + " drag=" + std::to_string(++g_dragCount) +
              " rows=" + std::to_string(rows.size());
    ui::DragOffer offer;
    offer.internalFormat = kRowsFormat;
    offer.internalEffects = allowed;
    // The token must be set by now, since Data returns it for the first format. Each name in
    // Formats needs a branch in Data, or this dereferences an empty optional.
    for (const std::string& format : Formats()) {
        offer.formats.emplace_back(format, *Data(format));
    }
    g_current = this;
    const std::uint32_t effect = window.surface->startDrag(offer);
    g_current = nullptr;
    return effect;
}

const CDragSource* CDragSource::Current() {
    return g_current;
}
