/*
 * Turns modifier keys and permitted effects into one drop effect, and gives drop targets default
 * handlers that refuse a drag until a subclass overrides them.
 */
#include "toolkit/drop_target.h"

#include "toolkit/window_messages.h"

std::uint32_t DropEffectFor(std::uint32_t keys, std::uint32_t allowed) {
    const auto only = [allowed](std::uint32_t effect) {
        return (allowed & effect) != 0 ? effect : ui::kDropEffectNone;
    };
    // Ctrl is tested first, so Ctrl with Shift copies. A held key never falls back to the other
    // effect: Shift on a copy-only drag gives none.
    if ((keys & kMkControl) != 0) {
        return only(ui::kDropEffectCopy);
    }
    if ((keys & kMkShift) != 0) {
        return only(ui::kDropEffectMove);
    }
    if ((allowed & ui::kDropEffectMove) != 0) {
        return ui::kDropEffectMove;
    }
    return only(ui::kDropEffectCopy);
}

// A plain target takes nothing.
void CDropTarget::OnDragEnter(DragEvent& event) {
    event.effect = ui::kDropEffectNone;
}
void CDropTarget::OnDragOver(DragEvent& event) {
    event.effect = ui::kDropEffectNone;
}
void CDropTarget::OnDragLeave() {}
void CDropTarget::OnDrop(DragEvent& event) {
    event.effect = ui::kDropEffectNone;
}
