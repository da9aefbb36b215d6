// "test/arena_shot": an arena from the fight camera with two standing figures, saved as PNG.
//   --stage=ID (one of the ten arena ids; default courtyard) --out=FILE.png --size=WxH (1280x720)
//   --frames=N (30): frames drawn at the fixed step before the picture is kept.
// One line: ARENA_SHOT stage=ID size=WxH frames=N fps=F
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "game/arena/arena_shot.h"
#include "game/arena/stage.h"
#include "main/driver_registry.h"
#include "platform/app/app.h"
#include "platform/render/render.h"

namespace velmora {

namespace {

bool parse_int(const std::string& s, int& out) {
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    out = std::stoi(s);
    return true;
}

int run_arena_shot(const std::vector<std::string>& args) {
    std::string out, stage_id = "courtyard";
    int frames = 30, w = 1280, h = 720;
    for (const auto& a : args) {
        if (a.rfind("--stage=", 0) == 0) {
            stage_id = a.substr(8);
            // An id names one of the ten arenas, never a file.
            if (!StageService::known(stage_id)) {
                std::fprintf(stderr, "arena_shot: unknown arena id '%s'\n", stage_id.c_str());
                return 2;
            }
        } else if (a.rfind("--out=", 0) == 0) {
            out = a.substr(6);
        } else if (a.rfind("--frames=", 0) == 0) {
            if (!parse_int(a.substr(9), frames) || frames < 1) {
                std::fprintf(stderr, "arena_shot: bad frame count '%s'\n", a.substr(9).c_str());
                return 2;
            }
        } else if (a.rfind("--size=", 0) == 0) {
            const std::string s = a.substr(7);
            const auto x = s.find('x');
            if (x == std::string::npos || !parse_int(s.substr(0, x), w) || !parse_int(s.substr(x + 1), h) || w < 16 ||
                h < 16 || w > 8192 || h > 8192) {
                std::fprintf(stderr, "arena_shot: bad size '%s' (want WxH)\n", s.c_str());
                return 2;
            }
        } else if (a.rfind("--run=", 0) != 0) {
            std::fprintf(stderr, "arena_shot: unknown option '%s'\n", a.c_str());
            return 2;
        }
    }
    App app;
    AppConfig cfg;
    cfg.window.width = w;
    cfg.window.height = h;
    cfg.window.title = "VELMORA arena shot";
    if (!app.start(cfg) || !app.renderer()) {
        std::fprintf(stderr, "arena_shot: no GL context (window or offscreen)\n");
        return 1;
    }
    ArenaShot shot(app, stage_id);
    using clock = std::chrono::steady_clock;
    auto t0 = clock::now(), t1 = t0;
    for (int i = 0; i < frames && !app.quitting(); ++i) {
        app.step(App::TICK);
        if (i == 0) t1 = clock::now();  // the first frame compiles what the keeper did not
    }
    app.renderer()->finish();
    const auto t2 = clock::now();
    const double secs = std::chrono::duration<double>(frames > 1 ? t2 - t1 : t2 - t0).count();
    const double fps = secs > 0 ? (frames > 1 ? frames - 1 : 1) / secs : 0.0;
    if (!out.empty() && !app.renderer()->save_png(out)) {
        std::fprintf(stderr, "arena_shot: cannot write %s\n", out.c_str());
        return 1;
    }
    const Image img = app.renderer()->read_pixels();
    std::printf("ARENA_SHOT stage=%s size=%dx%d frames=%d fps=%.1f\n", shot.stage->id.c_str(), img.width(), img.height(),
                frames, fps);
    return 0;
}

}  // namespace

VELMORA_DRIVER("test/arena_shot", run_arena_shot);

}  // namespace velmora
