// A 640 x 400 frame window with ten real controls (five buttons with Latin
// and CJK captions, three sliders, a vertical scroll slider and one with its
// thumb held) composed and presented into the offscreen backing store, in
// milliseconds per frame; and a popup menu of twelve items composed.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "platform/gui/text_rasterizer.h"
#include "platform/gui/window_application.h"
#include "toolkit/button.h"
#include "toolkit/frame_window.h"
#include "toolkit/popup_menu.h"
#include "toolkit/slider.h"
#include "toolkit/text.h"

namespace {

WindowApplication& application() {
    // Qt reads this variable when the application object is built, so it is set first; the 0 keeps
    // a value already present in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "bench_controls";
    static char* argv[] = {name, nullptr};
    // Built once and never deleted, with static arguments that live as long; the startup calls
    // below it run again for each benchmark.
    static WindowApplication* app = new WindowApplication(argc, argv);
    ui::InstallQtTextBackend();
    ToolkitStartup();
    TextStartup();
    return *app;
}

struct Scene {
    // Declared first and so destroyed last, after the controls that have it as parent.
    CFrameWindow frame;
    CButton buttons[5];
    CSlider sliders[5];
    Scene() {
        frame.SetRect(20, 20, 640, 400);
        frame.ShowFrame(nullptr, nullptr, 7);
        const char* captions[5] = {"确定", "取消", "Play", "播放列表", "Settings…"};
        for (int i = 0; i < 5; ++i) {
            buttons[i].text = captions[i];
            // Left edges run 20, 140 and so on up to 500, so the last button ends at 600, inside
            // the 640-pixel frame.
            buttons[i].SetRect(20 + i * 120, 340, 100, 21);
            buttons[i].CreateButton(&frame);
        }
        buttons[4].AddGlyph();
        for (int i = 0; i < 3; ++i) {
            sliders[i].SetRect(20, 60 + i * 40, 0, 0);
            sliders[i].CreateSlider(&frame, 400, true, 12 + 2 * i);
            sliders[i].SetValue(40 * (i + 1), false);
        }
        sliders[3].SetRect(600, 40, 0, 0);
        sliders[3].CreateSlider(&frame, 280, false, 10);
        sliders[3].SetPageProportion(1000, 200);
        sliders[4].SetRect(20, 200, 0, 0);
        sliders[4].CreateSlider(&frame, 300, true, 16);
        // Written straight into the slider, so the held thumb is drawn without pointer input.
        sliders[4].state = 2;
        // Messages queued while the windows were made are handled here, before the timed loop.
        CWindowBase::PumpMessages();
    }
};

void BM_ComposeAndPresentControls(benchmark::State& state) {
    application();
    Scene scene;
    for (auto _ : state) {
        scene.frame.RepaintAll();
    }
    state.SetLabel("640x400, 10 controls");
}
BENCHMARK(BM_ComposeAndPresentControls)->Unit(benchmark::kMillisecond);

void BM_PopupMenuPaint(benchmark::State& state) {
    application();
    CFrameWindow owner;
    owner.SetRect(20, 20, 300, 200);
    owner.ShowFrame(nullptr, nullptr, 4);
    CPopupMenu menu;
    for (int i = 0; i < 12; ++i) {
        // Rows 3, 7 and 11 become separators, which leaves nine text items with ids from 100 to
        // 110.
        if (i % 4 == 3) {
            menu.AddItem("", CPopupMenu::kSeparatorId);
        } else {
            menu.AddItem("菜单项 Menu item " + std::to_string(i), 100 + i);
        }
    }
    menu.checkedItem = 1;
    menu.SetPosition(40, 40);
    menu.Popup(&owner, owner.handle, 1);
    menu.hoverItem = 2;
    // Only the painting is timed; filling and opening the menu happen once, before the loop.
    for (auto _ : state) {
        menu.Paint();
    }
    menu.CloseMenu();
}
BENCHMARK(BM_PopupMenuPaint)->Unit(benchmark::kMillisecond);

}  // namespace
