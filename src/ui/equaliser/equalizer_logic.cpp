/*
 * Holds the equaliser's state, moves its sliders and passes their gains to the playback graph.
 * Choosing a preset only sets `targets`; repeated calls of moveStep then bring `positions` there
 * through setPosition, which sends each change on, so the sound glides with the sliders. Rows hold
 * gains while sliders hold positions, and equalizerGain and equalizerPosition convert between
 * them. meterStep and displayStep advance the meter and the fades, and animating tells whether
 * steps are still needed.
 */
#include "ui/equaliser/equalizer_logic.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "playback/playback_graph.h"

void EqualizerLogic::selectPreset(int n) {
    selected = n;
    // Anything but a named preset shows the custom row (a stored select of
    // -1 or 23 included).
    const EqualizerRow& row = selectedRow();
    for (int i = 0; i < kSliders; ++i) {
        targets[static_cast<std::size_t>(i)] = equalizerPosition(row[static_cast<std::size_t>(i)]);
    }
    moving = true;
}

void EqualizerLogic::togglePower() {
    power = !power;
    applyPower();
}

void EqualizerLogic::applyPower() {
    // With power on, the meter then sinks from full by one a step to the real level; with power
    // off it stays full.
    level = kMeterFull;
    applyEqualizerSettings();
}

void EqualizerLogic::applyEqualizerSettings() {
    m_graph.setEqualizerEnabled(power);
    for (int i = 0; i < kSliders; ++i) {
        sendGain(i);
    }
}

void EqualizerLogic::sendGain(int slider) {
    // Slider 0 is the preamp, so the bands are shifted by one: slider 1 sets band 0.
    const float gain = equalizerGain(positions[static_cast<std::size_t>(slider)]);
    if (slider == 0) {
        m_graph.setPreamp(gain);
    } else {
        m_graph.setBandGain(slider - 1, gain);
    }
}

void EqualizerLogic::reset() {
    // Only the targets jump to zero; the sliders glide there in moveStep. The custom row is lost,
    // while power stays as it was.
    targets.fill(kEqualizerZeroPosition);
    custom.fill(0.0f);
    moving = true;
    selected = 0;
}

void EqualizerLogic::commit(int slider, int position) {
    if (slider < 0 || slider >= kSliders) {
        return;
    }
    // A named preset is first copied into the custom row, so that changing one slider keeps the
    // preset's values for the others.
    if (isNamedPreset(selected)) {
        custom = equalizerPresetValues(selected);
    }
    custom[static_cast<std::size_t>(slider)] = equalizerGain(std::clamp(position, 0, kEqualizerMaxPosition));
    selectPreset(0);
}

void EqualizerLogic::setPosition(int slider, int position) {
    if (slider < 0 || slider >= kSliders) {
        return;
    }
    position = std::clamp(position, 0, kEqualizerMaxPosition);
    int& p = positions[static_cast<std::size_t>(slider)];
    // An unchanged position sends nothing to the graph.
    if (p == position) {
        return;
    }
    p = position;
    sendGain(slider);
    if (slider == hovered) {
        flashChange();
    }
}

bool EqualizerLogic::presetCommand(int command) {
    // Commands 300 to 321 give presets 1 to 22, and switch the power on first. Command 330 picks
    // the custom row and leaves the power alone.
    if (command >= 300 && command <= 321) {
        if (!power) {
            togglePower();
        }
        selectPreset(command - 299);
        return true;
    }
    if (command == 330) {
        selectPreset(0);
        return true;
    }
    return false;
}

bool EqualizerLogic::moveStep() {
    if (!moving) {
        return false;
    }
    bool changed = false;
    bool arrived = true;
    for (int i = 0; i < kSliders; ++i) {
        const int p = positions[static_cast<std::size_t>(i)];
        const int t = targets[static_cast<std::size_t>(i)];
        // A held slider is left to the user and does not delay the arrival of the rest.
        if (p == t || i == held) {
            continue;
        }
        // A fifth of the way plus one, so the movement slows down but cannot stall: a distance of
        // 20 moves 5, then 15 moves 4.
        const int step = 1 + std::abs(t - p) / 5;
        const int next = p < t ? std::min(t, p + step) : std::max(t, p - step);
        setPosition(i, next);
        changed = true;
        if (next != t) {
            arrived = false;
        }
    }
    if (arrived) {
        applyEqualizerSettings();
        moving = false;
    }
    return changed;
}

bool EqualizerLogic::meterStep(int now, bool clipped, bool running) {
    if (!power) {
        return false;
    }
    const int oldLevel = level;
    const int oldPeak = peak;
    // A clip flag left over from the last block before a pause is not an
    // overload of what plays now.
    if (clipped && running) {
        // The peak rises by 3 and falls by 1 a step, so a single clip from 0 takes three steps to
        // fade.
        peak = std::min(kPeakMax, peak + 3);
    } else if (peak > 0) {
        --peak;
    }
    now = std::clamp(now, 0, kMeterFull);
    // The level jumps up at once but falls by one a step: from 10 to 4 takes six steps. While
    // nothing runs it can only fall.
    if (now > level && running) {
        level = now;
    } else if (level > now) {
        --level;
    }
    return level != oldLevel || peak != oldPeak;
}

bool EqualizerLogic::displayStep(bool pointerInside) {
    const int oldFade = displayFade;
    const int oldChange = changeFade;
    m_pointerInside = pointerInside;
    if (pointerInside) {
        // Fading in speeds up (0, 1, 2, 4, 7, 11) and fading out slows down (16, 13, 11, 9). The
        // added 1 gets it started from 0 and lets it reach 0 again.
        displayFade = std::min(kDisplayFadeMax, displayFade + displayFade / 2 + 1);
    } else if (displayFade > 0) {
        displayFade = std::max(0, displayFade - (displayFade / 8 + 1));
    }
    if (changeFade > 0) {
        changeFade = std::max(0, changeFade - (changeFade / 8 + 1));
    }
    return displayFade != oldFade || changeFade != oldChange;
}

bool EqualizerLogic::animating() const {
    // With power off the meter stands still, so only the other parts count.
    const bool meterSettling = power && (level > 0 || peak > 0);
    // Uses the pointer state that displayStep last stored, since it decides which end the fade is
    // heading for.
    const bool fading = m_pointerInside ? displayFade < kDisplayFadeMax : displayFade > 0;
    return moving || meterSettling || changeFade > 0 || fading;
}

std::string equalizerValueText(int position) {
    if (position == kEqualizerZeroPosition) {
        return "0";
    }
    const float gain = equalizerGain(position);
    char digits[16];
    // The digits are printed without a sign, which is put in front afterwards so that positive
    // gains get a "+": 3 gives "+3.0".
    std::snprintf(digits, sizeof digits, "%.1f", static_cast<double>(gain < 0 ? -gain : gain));
    return std::string(gain < 0 ? "-" : "+") + digits;
}

std::string equalizerSliderLabel(int slider) {
    // Indexed by slider, so "32" at 1 belongs to band 0.
    static const char* const kLabels[] = {"", "32", "64", "125", "250", "500", "1k", "2k", "4k", "8k", "16k"};
    return slider >= 0 && slider < EqualizerLogic::kSliders ? kLabels[slider] : "";
}

int smallTextWidth(const std::string& text) {
    // Widths differ by character: "+1.5" is 4 + 3 + 2 + 5 = 14.
    int width = 0;
    for (const char c : text) {
        if (c == '1') {
            width += 3;
        } else if (c >= '0' && c <= '9') {
            width += 5;
        } else if (c == '.') {
            width += 2;
        } else {
            width += 4;
        }
    }
    return width;
}
