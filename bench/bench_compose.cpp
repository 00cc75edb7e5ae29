// Composing and presenting a toolkit frame window on Qt's offscreen
// platform: a 640 x 400 frame with ten child controls, repainted whole and
// shown through the window system's backing store; and the present alone.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/gui/window_application.h"
#include "toolkit/frame_window.h"

namespace {

// A control-sized child that composes its own canvas (a gradient face with
// an outline) and shows it through the frame's canvas, as controls do.
struct BoxControl : CWindowBase {
    MessageResult WindowProc(std::uint32_t m, std::uintptr_t w, std::intptr_t l) override {
        if (m == kMsgPaint && !canvas.empty()) {
            canvas.Fill(0xFF303030);
            canvas.GradientFill(0, 0, width, height / 2, 0x40FFFFFF, 0x10FFFFFF, true);
            canvas.SetPen(0x20FFFFFF);
            canvas.DrawRect(0, 0, width, height);
            Present();
        }
        return CWindowBase::WindowProc(m, w, l);
    }
};

struct Scene {
    CFrameWindow frame;
    BoxControl controls[10];
    Scene() {
        frame.SetRect(20, 20, 640, 400);
        frame.ShowFrame(nullptr, nullptr, 7);
        for (int i = 0; i < 10; ++i) {
            BoxControl& c = controls[i];
            c.SetRect(20 + (i % 5) * 120, 60 + (i / 5) * 60, 100, 24);
            c.CreateChild(&frame);
            c.ResizeCanvas();
            c.Show();
        }
        CWindowBase::PumpMessages();
    }
};

WindowApplication& application() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "bench_compose";
    static char* argv[] = {name, nullptr};
    static WindowApplication* app = new WindowApplication(argc, argv);
    ToolkitStartup();
    return *app;
}

void BM_ComposeAndPresentFrame(benchmark::State& state) {
    application();
    Scene scene;
    for (auto _ : state) {
        scene.frame.RepaintAll();
    }
    state.SetLabel("640x400, 10 controls");
}
BENCHMARK(BM_ComposeAndPresentFrame)->Unit(benchmark::kMillisecond);

void BM_PresentOnly(benchmark::State& state) {
    application();
    Scene scene;
    for (auto _ : state) {
        scene.frame.Present();
    }
}
BENCHMARK(BM_PresentOnly)->Unit(benchmark::kMillisecond);

void BM_ComposeOnly(benchmark::State& state) {
    application();
    Scene scene;
    for (auto _ : state) {
        scene.frame.PaintBackground();
        scene.frame.DrawSystemButtons();
        benchmark::DoNotOptimize(scene.frame.canvas.rows);
    }
}
BENCHMARK(BM_ComposeOnly)->Unit(benchmark::kMillisecond);

}  // namespace
