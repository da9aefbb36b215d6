// Cost of the HUD: building one frame of the fight overlay (every canvas call and its text layout,
// no GL) as a share of the 16.67 ms frame, the title and select screens alike, and the frame rate of a
// whole fight frame with the overlay drawn offscreen at 1280x720 on the software rasteriser.
#include <benchmark/benchmark.h>

#include "game/director/game.h"
#include "game/hud/direct_canvas.h"
#include "game/hud/hud.h"
#include "game/hud/hud_staging.h"
#include "game/hud/recording_canvas.h"
#include "platform/render/render.h"
#include "platform/ui/canvas.h"
#include "sim/match.h"

namespace {

// Paints the staged scene into a canvas of its own, as the window game's canvas gets it every frame.
void paint_scene(benchmark::State& st, const char* scene) {
    velmora::HudStaging stage(false);
    if (!stage.ok() || !stage.stage(scene)) {
        st.SkipWithError("no headless director");
        return;
    }
    velmora::Canvas canvas;
    canvas.set_logical_size({1280, 720});
    velmora::DirectCanvas dc(canvas);
    stage.hud->set_canvas(&dc);
    stage.hud->draw();   // glyphs rasterised into the atlas once
    size_t verts = 0;
    for (auto _ : st) {
        canvas.clear();
        stage.hud->advance(1.0 / 60);
        stage.hud->draw();
        verts = canvas.vertices().size();
        benchmark::DoNotOptimize(canvas.vertices().data());
    }
    st.counters["vertices"] = double(verts);
    st.counters["zones"] = double(stage.hud->zones().size());
    // Seconds per iteration over the frame's 1/60 s, in percent: an inverted rate of 1/6000 per iteration.
    st.counters["frame_%"] = benchmark::Counter(1.0 / (60.0 * 100.0), benchmark::Counter::kIsIterationInvariantRate |
                                                                        benchmark::Counter::kInvert);
}

void BM_FightOverlayFrame(benchmark::State& st) { paint_scene(st, "fight"); }
void BM_TagOverlayFrame(benchmark::State& st) { paint_scene(st, "tag"); }
void BM_TitleFrame(benchmark::State& st) { paint_scene(st, "title"); }
void BM_SelectFrame(benchmark::State& st) { paint_scene(st, "select"); }
BENCHMARK(BM_FightOverlayFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TagOverlayFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TitleFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SelectFrame)->Unit(benchmark::kMicrosecond);
// The overlays with a whole controller picture: the mapping overlay and the move list beside it.
void BM_ControlsOverlayFrame(benchmark::State& st) { paint_scene(st, "controls_pad"); }
void BM_MoveListFrame(benchmark::State& st) { paint_scene(st, "movelist"); }
BENCHMARK(BM_ControlsOverlayFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveListFrame)->Unit(benchmark::kMicrosecond);

// A whole rendered frame of the staged fight: the loop step (tick, director, HUD), the 3D passes and
// the canvas, finished every frame. Run it under `taskset -c 0-7` for the eight-core figure. With
// argument 0 the HUD paints into a recorder instead of the canvas: the same frame without the overlay.
void BM_FightFrameWithOverlay(benchmark::State& st) {
    velmora::HudStaging stage(true, 1280, 720);
    if (!stage.ok() || !stage.stage("fight")) {
        st.SkipWithError("no offscreen GL context");
        return;
    }
    velmora::RecordingCanvas elsewhere;
    if (st.range(0) == 0) stage.hud->set_canvas(&elsewhere);
    for (int i = 0; i < 5; ++i) stage.app.step(velmora::App::TICK);
    stage.app.renderer()->finish();
    for (auto _ : st) {
        // The clock held, so a long run never times the round out.
        stage.game->m->timer = 47 * 60;
        stage.app.step(velmora::App::TICK);
        stage.app.renderer()->finish();
        elsewhere.clear();
    }
    st.counters["fps"] = benchmark::Counter(double(st.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FightFrameWithOverlay)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
