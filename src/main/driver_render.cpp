// "test/render": draws the reference scene for N frames, saves the last as PNG and reports the frame rate.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "main/driver_registry.h"
#include "platform/app/app.h"
#include "platform/render/render.h"
#include "platform/render/render_reference.h"

namespace {

bool parse_int(const std::string& s, int& out) {
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    out = std::stoi(s);
    return true;
}

int run_render(const std::vector<std::string>& args) {
    std::string out;
    int frames = 60, w = 1280, h = 720;
    for (const auto& a : args) {
        if (a.rfind("--out=", 0) == 0) {
            out = a.substr(6);
        } else if (a.rfind("--frames=", 0) == 0) {
            if (!parse_int(a.substr(9), frames) || frames < 1) {
                std::fprintf(stderr, "render: bad frame count '%s'\n", a.substr(9).c_str());
                return 2;
            }
        } else if (a.rfind("--size=", 0) == 0) {
            std::string s = a.substr(7);
            auto x = s.find('x');
            if (x == std::string::npos || !parse_int(s.substr(0, x), w) || !parse_int(s.substr(x + 1), h) || w < 1 || h < 1 ||
                w > 8192 || h > 8192) {
                std::fprintf(stderr, "render: bad size '%s' (want WxH)\n", s.c_str());
                return 2;
            }
        } else if (a.rfind("--run=", 0) != 0) {
            std::fprintf(stderr, "render: unknown option '%s'\n", a.c_str());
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
    auto t1 = t0;
    for (int i = 0; i < frames && !app.quitting(); ++i) {
        app.step(velmora::App::TICK);
        if (i == 0) t1 = clock::now();  // the first frame compiles the programs
    }
    app.renderer()->finish();
    auto t2 = clock::now();
    double secs = std::chrono::duration<double>(frames > 1 ? t2 - t1 : t2 - t0).count();
    double fps = secs > 0 ? (frames > 1 ? frames - 1 : 1) / secs : 0.0;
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
