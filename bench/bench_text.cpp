// DrawText of a 40-character mixed CJK and Latin line (a typical lyric or
// playlist row) into a surface-backed canvas, against Qt drawing the same
// string straight into a premultiplied image with QPainter.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "platform/gui/text_peer_bench.h"
#include "platform/gui/text_rasterizer.h"
#include "toolkit/text.h"

namespace {

// 40 characters: 15 CJK, 25 Latin (spaces and digits included).
const std::string kLine = "周杰伦 Jay Chou - 晴天 (Live 2004) 歌词同步显示中文字幕";
constexpr int kWidth = 480;
constexpr int kHeight = 20;

void setUp() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ui::InstallTextWithoutWindows();
}

void BM_DrawText(benchmark::State& state) {
    setUp();
    CFont font;
    if (!CreateMainFont(font)) {
        state.SkipWithError("no font");
        return;
    }
    CImage32 canvas;
    canvas.SetSurfaceBacked(true);
    canvas.CreateImage(kWidth, kHeight, false);
    canvas.Fill(0xFF000000);
    canvas.SetPen(0xFFC0C0C0);
    for (auto _ : state) {
        DrawText(canvas, font, kLine, 0, 0, kWidth, kHeight, kDtCaption);
        benchmark::DoNotOptimize(canvas.Row(10)[kWidth / 2]);
    }
}
BENCHMARK(BM_DrawText);

void BM_MeasureText(benchmark::State& state) {
    setUp();
    CFont font;
    if (!CreateMainFont(font)) {
        state.SkipWithError("no font");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(MeasureText(font, kLine));
    }
}
BENCHMARK(BM_MeasureText);

void BM_QPainterDrawText(benchmark::State& state) {
    setUp();
    QtTextPeer peer(kWidth, kHeight);
    for (auto _ : state) {
        benchmark::DoNotOptimize(peer.draw(kLine));
    }
}
BENCHMARK(BM_QPainterDrawText);

}  // namespace
