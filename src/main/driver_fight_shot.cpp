// "test/fight_shot": a CPU fight rendered offscreen from the fight camera, the last frame saved as PNG.
//   --out=FILE.png (none: no file) --size=WxH (1280x720) --frames=N (60 fixed-step frames)
//   --teams=a,b:c,d (kapi:bao; up to three a side) --stage=ID (courtyard; one of the ten arena ids)
//   --full (the HUD, the effects layer and the sound player too: the fight as the player sees it)
//   --quality=N (the quality level pinned, 0 to 3) --prof (a second line: the frame profiler's report)
//   --assets=DIR (a packaged tree to read instead, such as the model fixtures) --greybox (no models)
// One line: FIGHT_SHOT size=WxH fps=F, the frames per second drawn after the first frame.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "game/arena/arena_service.h"
#include "game/director/fight_shot.h"
#include "game/director/prof.h"
#include "main/driver_options.h"
#include "main/driver_registry.h"
#include "platform/app/app.h"
#include "platform/io/files.h"
#include "platform/render/render.h"

namespace velmora {

namespace {

constexpr size_t MAX_TEAM = 3;

int run_fight_shot(const std::vector<std::string>& args) {
    FightShot::Options opt;
    std::string out;
    int frames = 60, w = 1280, h = 720;
    bool prof = false;
    for (const auto& o : DriverOptions::of(args)) {
        if (auto v = o.value_of("--out")) {
            out = std::string(*v);
        } else if (auto v = o.value_of("--frames")) {
            const auto n = DriverOptions::whole(*v, 1, 1000000);
            if (!n) {
                std::fprintf(stderr, "fight_shot: bad frame count '%s'\n", o.value.c_str());
                return 2;
            }
            frames = int(*n);
        } else if (auto v = o.value_of("--size")) {
            const auto wh = DriverOptions::split(*v, 'x');
            const auto sw = wh.size() == 2 ? DriverOptions::whole(wh[0], 16, 8192) : std::nullopt;
            const auto sh = wh.size() == 2 ? DriverOptions::whole(wh[1], 16, 8192) : std::nullopt;
            if (!sw || !sh) {
                std::fprintf(stderr, "fight_shot: bad size '%s' (want WxH, 16 to 8192 each)\n", o.value.c_str());
                return 2;
            }
            w = int(*sw);
            h = int(*sh);
        } else if (auto v = o.value_of("--teams")) {
            DriverOptions::TeamsError e;
            const auto teams = DriverOptions::teams(*v, MAX_TEAM, &e);
            if (!teams) {
                if (e.fault == DriverOptions::TeamsFault::unknown_id)
                    std::fprintf(stderr, "fight_shot: unknown fighter id '%s'\n", e.id.c_str());
                else if (e.fault == DriverOptions::TeamsFault::too_many)
                    std::fprintf(stderr, "fight_shot: side %d names %zu fighters; a team holds at most %zu\n", e.side,
                                 e.count, MAX_TEAM);
                else
                    std::fprintf(stderr, "fight_shot: bad --teams value '%s' (expected a,b:c,d)\n", o.value.c_str());
                return 2;
            }
            opt.teams = *teams;
        } else if (auto v = o.value_of("--stage")) {
            // An id names one of the ten arenas, never a file.
            if (!StageService::known(*v)) {
                std::fprintf(stderr, "fight_shot: unknown arena id '%s'\n", o.value.c_str());
                return 2;
            }
            opt.stage = std::string(*v);
        } else if (o.text == "--full") {
            opt.full = true;
        } else if (o.text == "--prof") {
            prof = true;
        } else if (auto v = o.value_of("--quality")) {
            const auto n = DriverOptions::whole(*v, 0, 3);
            if (!n) {
                std::fprintf(stderr, "fight_shot: bad quality level '%s' (want 0 to 3)\n", o.value.c_str());
                return 2;
            }
            opt.args.push_back("--quality=" + std::to_string(*n));
        } else if (auto v = o.value_of("--assets")) {
            if (v->empty() || !Files::is_dir(std::string(*v))) {
                std::fprintf(stderr, "fight_shot: no asset folder at '%s'\n", o.value.c_str());
                return 2;
            }
            opt.assets = std::string(*v);
        } else if (o.key == "--greybox" && !o.has_value) {
            opt.greybox = true;
        } else {
            std::fprintf(stderr, "fight_shot: unknown option '%s'\n", o.text.c_str());
            return 2;
        }
    }

    App app(make_headless_backend());
    AppConfig cfg;
    cfg.headless = true;
    cfg.window.width = w;
    cfg.window.height = h;
    if (!app.start(cfg) || !app.renderer()) {
        std::fprintf(stderr, "fight_shot: no offscreen GL context\n");
        return 1;
    }
    FightShot shot(app, opt);
    if (!shot.fighting()) {
        std::fprintf(stderr, "fight_shot: the fight could not be set up\n");
        return 1;
    }
    // A fixed step keeps the picture the same on every machine; the wall clock gives the rate.
    using clock = std::chrono::steady_clock;
    auto t0 = clock::now(), t1 = t0;
    for (int i = 0; i < frames; ++i) {
        shot.frame();
        if (i == 0) {
            t1 = clock::now();   // the first frame compiles the programs
            if (prof) {
                Prof::reset();
                Prof::on = true;
            }
        }
    }
    app.renderer()->finish();
    const auto t2 = clock::now();
    const double secs = std::chrono::duration<double>(frames > 1 ? t2 - t1 : t2 - t0).count();
    const double fps = secs > 0 ? (frames > 1 ? frames - 1 : 1) / secs : 0.0;
    if (!out.empty() && !app.renderer()->save_png(out)) {
        std::fprintf(stderr, "fight_shot: cannot write %s\n", out.c_str());
        return 1;
    }
    const Image img = app.renderer()->read_pixels();
    std::printf("FIGHT_SHOT size=%dx%d fps=%.1f\n", img.width(), img.height(), fps);
    if (prof) std::printf("%s\n", Prof::report().c_str());
    return 0;
}

}  // namespace

VELMORA_DRIVER("test/fight_shot", run_fight_shot);

}  // namespace velmora
