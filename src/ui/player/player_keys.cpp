// The main window's keys: which command a key stands for, and the window
// carrying it out.
#include "ui/player/player_keys.h"

#include <algorithm>

#include "toolkit/window_messages.h"
#include "ui/player/player_window.h"

namespace {

constexpr int kSeekStep = 25;  // 5 s in slider units of 0.2 s

}  // namespace

PlayerKey playerKeyCommand(int virtualKey, bool control) {
    if (control) {
        return virtualKey == 'O' ? PlayerKey::OpenFiles : PlayerKey::None;
    }
    switch (virtualKey) {
    case kVkSpace:
        return PlayerKey::PlayPause;
    case kVkLeft:
        return PlayerKey::SeekBack;
    case kVkRight:
        return PlayerKey::SeekOn;
    case kVkUp:
        return PlayerKey::VolumeUp;
    case kVkDown:
        return PlayerKey::VolumeDown;
    default:
        return PlayerKey::None;
    }
}

int seekKeyTarget(int position, int maximum, bool on) {
    return std::clamp(position + (on ? kSeekStep : -kSeekStep), 0, std::max(maximum, 0));
}

void PlayerWindow::onKey(int virtualKey, bool down) {
    if (virtualKey == kVkControl) {
        m_controlHeld = down;
        return;
    }
    if (!down) {
        return;
    }
    switch (playerKeyCommand(virtualKey, m_controlHeld)) {
    case PlayerKey::PlayPause:
        mediaCommand(kMediaPlayPause);
        break;
    case PlayerKey::SeekBack:
    case PlayerKey::SeekOn:
        // As a release of the slider there: the same fade and seek.
        if (m_controller.sliderEnabled() && m_controller.sliderMaximum() > 0) {
            // A key held down steps on from the seek still waiting for its
            // fade, so each repeat moves another 5 s.
            const bool pending = m_controller.fadeState == PlayerController::kFadeToSeek;
            const int from = pending ? m_controller.pendingSeekPosition : m_controller.sliderPosition();
            const int target = seekKeyTarget(from, m_controller.sliderMaximum(), virtualKey == kVkRight);
            m_controller.seekFraction(target, m_controller.sliderMaximum());
        }
        break;
    case PlayerKey::VolumeUp:
        onWheel(120);
        break;
    case PlayerKey::VolumeDown:
        onWheel(-120);
        break;
    case PlayerKey::OpenFiles:
        // The dialog takes the keys from here on; Ctrl is let go there.
        m_controlHeld = false;
        openMediaFiles(false);
        break;
    case PlayerKey::None:
        return;
    }
    m_dirty = true;
}
