#pragma once

#include <array>
#include <string>

#include "playback/equalizer_presets.h"

class PlaybackGraph;

// The equaliser window's state and rules without its pixels: power, the
// selected preset, the eleven slider positions (0..48, 24 = 0 dB) and the
// targets they move to, the custom row, the level meter with its overload
// counter and the value display's fades. Every position change reaches the
// graph at once (slider 0 the preamplifier, slider i band i - 1), so the
// sound follows the sliders. User-interface thread only.
class EqualizerLogic {
public:
    static constexpr int kSliders = kEqualizerValueCount;
    static constexpr int kMeterFull = 64;
    static constexpr int kPeakMax = 40;
    static constexpr int kDisplayFadeMax = 96;
    static constexpr int kChangeFlash = 128;

    explicit EqualizerLogic(PlaybackGraph& graph) : m_graph(graph) { positions.fill(24), targets.fill(24); }

    bool power = true;
    // As stored: values outside 1..22 stand for the custom row and are
    // kept as they are, so a file's "select" is written back unchanged.
    int selected = 0;
    std::array<int, kSliders> positions{};
    std::array<int, kSliders> targets{};
    bool moving = false;
    EqualizerRow custom{};
    int level = 0;  // the meter, 0..64
    int peak = 0;   // the overload counter, 0..40
    int displayFade = 0;
    int changeFade = 0;
    int hovered = -1;  // the slider the value display shows, -1 none
    int held = -1;     // the slider the user drags; the movement leaves it alone

    // The row the selection stands for (a named preset, else the custom row).
    const EqualizerRow& selectedRow() const { return selectedEqualizerRow(selected, custom); }
    // The name the preset button shows (an English message id).
    const char* selectedName() const { return equalizerPresetName(isNamedPreset(selected) ? selected : 0); }
    // "Save to File" is offered only while the sliders show the custom row.
    bool canSaveCustom() const { return !isNamedPreset(selected); }

    // The sliders head for row n's positions and move on the next ticks.
    void selectPreset(int n);
    void togglePower();
    // Sends the power state and makes the meter start from full.
    void applyPower();
    // Power, preamplifier and the ten bands from the slider positions.
    void applyEqualizerSettings();
    // The reset button: everything heads for 0 dB and the custom row is 0.
    void reset();
    // The custom row takes the gain of `position` for slider i (a named
    // preset's row is copied into it first) and becomes the selection.
    void commit(int slider, int position);
    // A double click: a commit of 0 dB.
    void resetSlider(int slider) { commit(slider, kEqualizerZeroPosition); }
    // The slider stands at `position` now (a drag): its gain is sent at once.
    void setPosition(int slider, int position);
    // A preset menu command: 300-321 a named preset (power comes on first),
    // 330 the custom row. False for any other command.
    bool presetCommand(int command);
    // The command whose item carries the check mark.
    int checkedCommand() const { return isNamedPreset(selected) ? 299 + selected : 330; }

    // One tick of the sliders' movement: each slider not at its target moves
    // 1 + |t - p| / 5 towards it, its gain sent at once; once all are there
    // the whole setting is sent again and the movement ends. True when a
    // position changed.
    bool moveStep();
    // One tick of the meter: `now` is the level of the latest snapshot
    // (scopeMeterLevel), `clipped` the transform's clip flag, `running`
    // whether playback runs. Only with power on. True when the level or the
    // peak changed.
    bool meterStep(int now, bool clipped, bool running);
    // One tick of the value display: it fades in while the pointer is over
    // the window and out once it left; a change flash decays. True when
    // either counter changed.
    bool displayStep(bool pointerInside);
    // The hovered slider's value changed: the display flashes.
    void flashChange() { changeFade = kChangeFlash; }

    // Whether a tick would change anything (for the quiet idle tick): the
    // sliders move, the meter or the overload lamp has not settled, or the
    // value display is fading.
    bool animating() const;

private:
    void sendGain(int slider);

    PlaybackGraph& m_graph;
    bool m_pointerInside = false;
};

// The value display's text for a position: "0" at 24, else the sign and
// the gain "%.1f" ("+0.5", "-12.0").
std::string equalizerValueText(int position);
// The label of slider i: empty for the preamplifier (shown by its own
// label image), else the band's frequency "32" ... "1k" ... "16k".
std::string equalizerSliderLabel(int slider);
// The width in pixels of a text in the small glyph strip ("1" 3, the other
// digits 5, "." 2, signs and "k" 4).
int smallTextWidth(const std::string& text);
