// "test/render": draws the reference scene for N frames, saves the last as PNG and reports the frame rate.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "main/driver_options.h"
#include "main/driver_registry.h"
#include "platform/app/app.h"
#include "platform/render/render.h"
#include "platform/render/render_reference.h"

namespace {

// Returns 2 for a bad option, before anything is started, and 1 when start-up or the PNG write
// fails.
int run_render(const std::vector<std::string>& args) {
    std::string out;
    int frames = 60, w = 1280, h = 720;
    for (const auto& o : velmora::DriverOptions::of(args)) {
        if (auto v = o.value_of("--out")) {
            out = std::string(*v);
        } else if (auto v = o.value_of("--frames")) {
            // The upper bound fits a 32-bit int, so the narrowing cast below loses nothing.
            const auto n = velmora::DriverOptions::whole(*v, 1, 999999999);
            if (!n) {
                std::fprintf(stderr, "render: bad frame count '%s'\n", o.value.c_str());
                return 2;
            }
            frames = int(*n);
        } else if (auto v = o.value_of("--size")) {
            // "1920x1080" gives the two parts 1920 and 1080. Any other number of parts leaves sw
            // and sh empty, so a wrong shape and an out-of-range side share one error. w and h
            // change only once both sides are valid.
            const auto wh = velmora::DriverOptions::split(*v, 'x');
            const auto sw = wh.size() == 2 ? velmora::DriverOptions::whole(wh[0], 1, 8192) : std::nullopt;
            const auto sh = wh.size() == 2 ? velmora::DriverOptions::whole(wh[1], 1, 8192) : std::nullopt;
            if (!sw || !sh) {
                std::fprintf(stderr, "render: bad size '%s' (want WxH)\n", o.value.c_str());
                return 2;
            }
            w = int(*sw);
            h = int(*sh);
        } else {
            std::fprintf(stderr, "render: unknown option '%s'\n", o.text.c_str());
            return 2;
        }
    }
    velmora::App app;
    velmora::AppConfig cfg;
    cfg.window.width = w;
    cfg.window.height = h;
    cfg.window.title = "VELMORA render test";
    if (!app.start(cfg) || !app.renderer()) {
        std::fprintf(stderr, "render: no GL context (window or offscreen)\n");
        return 1;
    }
    velmora::build_reference_scene(app, velmora::reference_model_path());
    // A fixed step keeps the picture the same on every machine; the wall clock gives the rate.
    using clock = std::chrono::steady_clock;
    auto t0 = clock::now();
    // Starting t1 at t0 keeps it defined even if the loop body never runs.
    auto t1 = t0;
    for (int i = 0; i < frames && !app.quitting(); ++i) {
        app.step(velmora::App::TICK);
        if (i == 0) t1 = clock::now();  // the first frame compiles the programs
    }
    // The end time is read after finish(), so the time spent in that call counts towards the rate.
    app.renderer()->finish();
    auto t2 = clock::now();
    // With several frames the first is left out of both the time and the count: 60 frames give 59
    // divided by t2 - t1. A single frame has nothing else to measure, so it is timed from t0,
    // program compilation included. A zero duration reports 0.0 instead of dividing by it.
    double secs = std::chrono::duration<double>(frames > 1 ? t2 - t1 : t2 - t0).count();
    double fps = secs > 0 ? (frames > 1 ? frames - 1 : 1) / secs : 0.0;
    // Without --out no picture is written, but the report line is still printed.
    if (!out.empty() && !app.renderer()->save_png(out)) {
        std::fprintf(stderr, "render: cannot write %s\n", out.c_str());
        return 1;
    }
    auto img = app.renderer()->read_pixels();
    std::printf("RENDER frames=%d size=%dx%d fps=%.1f\n", frames, img.width(), img.height(), fps);
    return 0;
}

}  // namespace

VELMORA_DRIVER("test/render", run_render);
