// The equaliser's rules without a window, against a graph that records
// every call it receives.
#include <gtest/gtest.h>

#include <vector>

#include "support/fake_playback_graph.h"
#include "ui/equaliser/equalizer_logic.h"

namespace {

// Ticks until the sliders stand; the number of ticks it took.
int settle(EqualizerLogic& eq) {
    int ticks = 0;
    while (eq.moving && ticks < 100) {
        eq.moveStep();
        ++ticks;
    }
    return ticks;
}

TEST(EqualizerLogic, RockHeadsForItsPositionsAndEveryStepIsHeard) {
    FakeGraph graph;
    EqualizerLogic eq(graph);
    eq.selectPreset(17);
    EXPECT_EQ(eq.targets[4], 21);  // 250 Hz, 1.5 dB
    EXPECT_EQ(eq.targets[5], 24);  // 500 Hz, -0.3 dB truncates to 0
    settle(eq);
    EXPECT_EQ(eq.positions, eq.targets);
    // The moves of the 250 Hz slider were sent as they happened, then the
    // whole setting once more at the end.
    std::vector<float> band3;
    for (const EqualizerCall& call : graph.equalizerCalls) {
        if (call.kind == 'B' && call.band == 3) {
            band3.push_back(call.value);
        }
    }
    EXPECT_EQ(band3, (std::vector<float>{0.5f, 1.0f, 1.5f, 1.5f}));  // 23, 22, 21, then the full send
    ASSERT_GE(graph.equalizerCalls.size(), 12u);
    const std::vector<EqualizerCall> last(graph.equalizerCalls.end() - 12, graph.equalizerCalls.end());
    EXPECT_EQ(last[0], (EqualizerCall{'E', -1, 1.0f}));
    EXPECT_EQ(last[1], (EqualizerCall{'P', -1, 0.0f}));
    EXPECT_EQ(last[11], (EqualizerCall{'B', 9, 4.5f}));  // 4.6 dB at 16 kHz
}

TEST(EqualizerLogic, MovementFromTopToBottom) {
    FakeGraph graph;
    EqualizerLogic eq(graph);
    eq.positions[0] = 0;
    eq.targets[0] = 48;
    eq.moving = true;
    std::vector<int> steps;
    while (eq.moving) {
        eq.moveStep();
        if (eq.moving || steps.empty() || steps.back() != eq.positions[0]) {
            steps.push_back(eq.positions[0]);
        }
    }
    EXPECT_EQ(steps, (std::vector<int>{10, 18, 25, 30, 34, 37, 40, 42, 44, 45, 46, 47, 48}));
    // A slider the user holds is left where the user has it.
    eq.targets[1] = 0;
    eq.held = 1;
    eq.moving = true;
    eq.moveStep();
    EXPECT_EQ(eq.positions[1], 24);
    EXPECT_FALSE(eq.moving);
}

TEST(EqualizerLogic, CommitsTurnAPresetIntoTheCustomRow) {
    FakeGraph graph;
    EqualizerLogic eq(graph);
    // Hip-hop, then the 2 kHz slider dragged to +3 dB.
    eq.selectPreset(9);
    settle(eq);
    EXPECT_FALSE(eq.canSaveCustom());
    eq.setPosition(7, 18);
    eq.commit(7, 18);
    EqualizerRow expected = equalizerPresetValues(9);
    expected[7] = 3.0f;
    EXPECT_EQ(eq.custom, expected);
    EXPECT_EQ(eq.selected, 0);
    EXPECT_STREQ(eq.selectedName(), "Custom");
    EXPECT_TRUE(eq.canSaveCustom());
    EXPECT_EQ(eq.checkedCommand(), 330);

    // A double click under a preset: that row with the band at 0 dB.
    eq.selectPreset(9);
    settle(eq);
    eq.resetSlider(3);
    expected = equalizerPresetValues(9);
    expected[3] = 0.0f;
    EXPECT_EQ(eq.custom, expected);
    EXPECT_EQ(eq.selected, 0);
    EXPECT_EQ(eq.targets[3], 24);

    // Reset: every slider heads for 0 dB and the custom row is cleared.
    eq.reset();
    EXPECT_EQ(eq.custom, EqualizerRow{});
    settle(eq);
    for (const int p : eq.positions) {
        EXPECT_EQ(p, 24);
    }
}

TEST(EqualizerLogic, PresetCommandsTurnThePowerOnFirst) {
    FakeGraph graph;
    EqualizerLogic eq(graph);
    eq.power = false;
    EXPECT_TRUE(eq.presetCommand(301));  // bass booster
    ASSERT_FALSE(graph.equalizerCalls.empty());
    EXPECT_EQ(graph.equalizerCalls.front(), (EqualizerCall{'E', -1, 1.0f}));
    EXPECT_TRUE(eq.power);
    EXPECT_EQ(eq.selected, 2);
    EXPECT_EQ(eq.checkedCommand(), 301);
    EXPECT_EQ(eq.level, EqualizerLogic::kMeterFull);
    EXPECT_FALSE(eq.presetCommand(331));
    EXPECT_FALSE(eq.presetCommand(299));
    EXPECT_TRUE(eq.presetCommand(330));
    EXPECT_EQ(eq.selected, 0);
}

TEST(EqualizerLogic, StoredSelectsOutsideThePresets) {
    // A stored select of -1 or 23 is kept (and written back) but shows the
    // custom row; a custom value beyond +-12 dB stays while its slider clamps.
    for (const int select : {-1, 23, 2147483647}) {
        FakeGraph graph;
        EqualizerLogic eq(graph);
        eq.custom[0] = 21474836.47f;
        eq.custom[1] = -5.0f;
        eq.selectPreset(select);
        EXPECT_EQ(eq.selected, select);
        EXPECT_STREQ(eq.selectedName(), "Custom");
        EXPECT_TRUE(eq.canSaveCustom());
        EXPECT_EQ(eq.checkedCommand(), 330);
        EXPECT_EQ(eq.targets[0], 0);
        EXPECT_EQ(eq.targets[1], 34);
        settle(eq);
        EXPECT_FLOAT_EQ(eq.custom[0], 21474836.47f);
        for (const EqualizerCall& call : graph.equalizerCalls) {
            EXPECT_LE(call.value, 12.0f);
            EXPECT_GE(call.value, -12.0f);
        }
        // A commit under it does not copy a preset into the custom row.
        eq.commit(2, 20);
        EXPECT_FLOAT_EQ(eq.custom[1], -5.0f);
        EXPECT_EQ(eq.selected, 0);
    }
}

TEST(EqualizerLogic, MeterAndOverloadCounter) {
    FakeGraph graph;
    EqualizerLogic eq(graph);
    struct Case {
        int b;
        int level;
    };
    for (const Case c : {Case{1, 0}, Case{2, 4}, Case{32767, 63}, Case{32768, 64}}) {
        ScopeSnapshot s{};
        s[100] = static_cast<std::int16_t>(c.b == 32768 ? -32768 : c.b);
        eq.level = 0;
        eq.meterStep(scopeMeterLevel(s), false, true);
        EXPECT_EQ(eq.level, c.level) << c.b;
    }
    // The level falls by one per tick, and does not rise while nothing runs.
    eq.level = 10;
    eq.meterStep(0, false, true);
    EXPECT_EQ(eq.level, 9);
    eq.meterStep(40, false, false);
    EXPECT_EQ(eq.level, 9);

    for (int i = 0; i < 20; ++i) {
        eq.meterStep(0, true, true);
    }
    EXPECT_EQ(eq.peak, 40);
    eq.meterStep(0, false, true);
    EXPECT_EQ(eq.peak, 39);
    eq.meterStep(0, true, false);  // a flag left from before a pause
    EXPECT_EQ(eq.peak, 38);

    // With power off the meter stands still and keeps nothing moving.
    eq.power = false;
    eq.level = 64;
    eq.peak = 0;
    EXPECT_FALSE(eq.meterStep(0, true, true));
    EXPECT_EQ(eq.level, 64);
    EXPECT_FALSE(eq.animating());
}

TEST(EqualizerLogic, ValueDisplayFadesAndTexts) {
    FakeGraph graph;
    EqualizerLogic eq(graph);
    std::vector<int> in;
    for (int i = 0; i < 8; ++i) {
        eq.displayStep(true);
        in.push_back(eq.displayFade);
    }
    EXPECT_EQ(in, (std::vector<int>{1, 2, 4, 7, 11, 17, 26, 40}));
    while (eq.displayFade < EqualizerLogic::kDisplayFadeMax) {
        eq.displayStep(true);
    }
    eq.displayStep(false);
    EXPECT_EQ(eq.displayFade, 96 - 13);
    // A change of the hovered slider flashes the display.
    eq.hovered = 4;
    eq.setPosition(4, 20);
    EXPECT_EQ(eq.changeFade, EqualizerLogic::kChangeFlash);
    eq.displayStep(false);
    EXPECT_EQ(eq.changeFade, 128 - 17);

    struct Text {
        int position;
        const char* text;
    };
    for (const Text t : {Text{24, "0"}, Text{23, "+0.5"}, Text{48, "-12.0"}, Text{0, "+12.0"}, Text{25, "-0.5"}}) {
        EXPECT_EQ(equalizerValueText(t.position), t.text) << t.position;
    }
    EXPECT_EQ(equalizerSliderLabel(6), "1k");
    EXPECT_EQ(equalizerSliderLabel(10), "16k");
    EXPECT_EQ(smallTextWidth("-12.0"), 4 + 3 + 5 + 2 + 5);
}

}  // namespace
