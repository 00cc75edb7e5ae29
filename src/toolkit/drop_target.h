#pragma once

#include <cstdint>
#include <string_view>

#include "platform/window_system.h"

// A drag as a drop target sees it, in the target window's coordinates.
struct DragEvent {
    int x = 0;
    int y = 0;
    std::uint32_t keys = 0;     // kMk… flags
    std::uint32_t allowed = 0;  // the effects the drag allows (ui::kDropEffect…)
    // Started by this process: CDragSource::Current() says what is dragged.
    bool internal = false;
    std::string_view uriList;  // raw "text/uri-list" bytes, empty when none
    // The handler's answer: the effect it takes (none refuses the drop
    // there). An effect the drag does not allow counts as none.
    std::uint32_t effect = ui::kDropEffectNone;
};

// The effect of a drop from the modifier keys and the effects allowed: with
// Ctrl copy, with Shift move (each only if allowed, else none); with neither,
// move if allowed, else copy if allowed, else none.
std::uint32_t DropEffectFor(std::uint32_t keys, std::uint32_t allowed);

// What a window registered with CWindowBase::RegisterDropTarget hears of
// drags over it: enter and over for every position (the handler sets the
// effect), leave when the drag goes elsewhere, is cancelled or leaves the
// top-level window, and drop. The windows under the pointer are asked from
// the innermost outwards, so a list inside a panel takes drags before the
// panel. A target that stops existing mid-drag hears nothing more.
class CDropTarget {
public:
    virtual ~CDropTarget() = default;
    virtual void OnDragEnter(DragEvent& event);
    virtual void OnDragOver(DragEvent& event);
    virtual void OnDragLeave();
    virtual void OnDrop(DragEvent& event);
};
