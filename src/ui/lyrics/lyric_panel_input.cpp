#include "ui/lyrics/lyric_panel_input.h"

bool LyricPanelDrag::press(const LyricModel& model, int x, int contentLeft, int screenY) {
    if (model.entries().empty() || x < contentLeft + kLyricAreaIndent) {
        return false;
    }
    m_active = true;
    m_anchor = model.display().playheadX + screenY;
    return true;
}

bool LyricPanelDrag::tick(LyricModel& model, std::int32_t positionMs, int screenY) {
    if (m_active) {
        return dragPanel(model, m_anchor - screenY);
    }
    return updatePanel(model, positionMs);
}

std::int64_t LyricPanelDrag::release(LyricModel& model, int screenY, std::int64_t itemStart) {
    if (!m_active) {
        return -1;
    }
    m_active = false;
    if (model.entries().empty()) {
        return -1;  // the lyrics went away during the drag
    }
    // The time under the pointer where it was let go, also when no tick ran
    // since the press.
    dragPanel(model, m_anchor - screenY);
    return static_cast<std::int64_t>(model.display().lastPosition) * 10000 + itemStart;
}

bool wheelOffset(LyricModel& model, int notches) {
    if (notches == 0) {
        return false;
    }
    model.adjustOffset(notches);
    updatePanel(model, static_cast<std::int32_t>(static_cast<std::int64_t>(model.display().lastPosition) + notches));
    return true;
}
