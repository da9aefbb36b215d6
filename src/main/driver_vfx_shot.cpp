// "test/vfx_shot": pictures of the effects layer over a courtyard from the fight camera: a heavy hit,
// a super landing and a projectile in flight, each saved as PNG with one line per picture.
//   --run=test/vfx_shot [--out=FOLDER] [--size=WxH]
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/arena/vfx.h"
#include "game/arena/vfx_showcase.h"
#include "main/driver_options.h"
#include "main/driver_registry.h"
#include "platform/app/app.h"
#include "platform/render/render.h"

namespace {

// Returns 2 for a bad option, and 1 when the folder, the GL context or a picture fails. The
// default output folder is the current directory.
int run_vfx_shot(const std::vector<std::string>& args) {
    std::string out = ".";
    int w = 1280, h = 720;
    for (const auto& o : velmora::DriverOptions::of(args)) {
        if (auto v = o.value_of("--out")) {
            out = std::string(*v);
        } else if (auto v = o.value_of("--size")) {
            const auto wh = velmora::DriverOptions::split(*v, 'x');
            // Each side is checked only when the text split into exactly two parts, so "640" or
            // "1x2x3" ends in the same error as a side outside 16 to 8192.
            const auto sw = wh.size() == 2 ? velmora::DriverOptions::whole(wh[0], 16, 8192) : std::nullopt;
            const auto sh = wh.size() == 2 ? velmora::DriverOptions::whole(wh[1], 16, 8192) : std::nullopt;
            if (!sw || !sh) {
                std::fprintf(stderr, "vfx_shot: bad size '%s' (want WxH)\n", o.value.c_str());
                return 2;
            }
            w = int(*sw);
            h = int(*sh);
        } else {
            std::fprintf(stderr, "vfx_shot: unknown option '%s'\n", o.text.c_str());
            return 2;
        }
    }
    // The error_code overload reports failure without throwing, and its code is not read. The
    // directory test below decides instead, which accepts a folder that already existed and
    // rejects a path that names a plain file.
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (!std::filesystem::is_directory(out)) {
        std::fprintf(stderr, "vfx_shot: cannot make the folder %s\n", out.c_str());
        return 1;
    }
    // Each name goes into both the file name and the report line, so "heavy_hit" is saved as
    // vfx_heavy_hit.png. The number a pose returns is printed as pieces.
    const struct {
        const char* name;
        std::function<int(velmora::VfxShowcase&)> pose;
    } shots[] = {
        {"heavy_hit", [](velmora::VfxShowcase& s) { return s.heavy_hit(); }},
        {"super_hit", [](velmora::VfxShowcase& s) { return s.super_hit(); }},
        {"projectile", [](velmora::VfxShowcase& s) { return s.projectile(); }},
    };
    // The first failure ends the run, so pictures saved by earlier passes stay on disk and their
    // lines are already printed.
    for (const auto& shot : shots) {
        // A fresh scene per picture, so one look never shows through another.
        velmora::App app;
        velmora::AppConfig cfg;
        cfg.headless = true;
        cfg.window.width = w;
        cfg.window.height = h;
        cfg.window.title = "VELMORA effects";
        if (!app.start(cfg) || !app.renderer()) {
            std::fprintf(stderr, "vfx_shot: no GL context (offscreen)\n");
            return 1;
        }
        // Declared after app, so it is destroyed before the app it was built on. The pose has to
        // run before save_png, since it sets up what the picture shows.
        velmora::VfxShowcase show(app);
        const int pieces = shot.pose(show);
        const std::string path = out + "/vfx_" + shot.name + ".png";
        if (!app.renderer()->save_png(path)) {
            std::fprintf(stderr, "vfx_shot: cannot write %s\n", path.c_str());
            return 1;
        }
        // The size printed is the requested one, while the burst count is read from the effects
        // layer after the pose has run.
        std::printf("VFX_SHOT %s %s pieces=%d bursts=%d size=%dx%d\n", shot.name, path.c_str(), pieces,
                    show.vfx->emitters, w, h);
    }
    return 0;
}

}  // namespace

VELMORA_DRIVER("test/vfx_shot", run_vfx_shot);
