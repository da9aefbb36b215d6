// Driver "test/hud_shot": paints one staged screen of the HUD offscreen at 1280x720 and saves it.
//
//   build/velmora --run=test/hud_shot --scene=NAME [--out=FILE.png] [--frames=N]
//   NAME: title, select, fight, tag, seal, results, story, victory, souls, scrolls, scroll_page,
//   settings, howto, credits or movelist
//
// The scene is a headless director with the real HUD in a fixed state (game/hud/hud_staging.h).
// --frames=N draws N more frames after staging and reports their rate. Prints one line:
//   HUDSHOT scene=fight size=1280x720 frames=N fps=F out=FILE
// A bad option or an unwritable file prints one line naming it and exits 2; no GL context exits 1.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "game/hud/hud_staging.h"
#include "main/driver_registry.h"
#include "platform/io/image.h"
#include "platform/render/render.h"

namespace velmora {

namespace {

bool parse_count(const std::string& s, int& out) {
    if (s.empty() || s.size() > 6) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    out = std::stoi(s);
    return true;
}

int run_hud_shot(const std::vector<std::string>& args) {
    std::string scene, out;
    int frames = 0;
    for (const auto& a : args) {
        if (a.rfind("--scene=", 0) == 0) {
            scene = a.substr(8);
        } else if (a.rfind("--out=", 0) == 0) {
            out = a.substr(6);
        } else if (a.rfind("--frames=", 0) == 0) {
            if (!parse_count(a.substr(9), frames)) {
                std::fprintf(stderr, "hud_shot: bad frame count '%s'\n", a.substr(9).c_str());
                return 2;
            }
        } else if (a.rfind("--run=", 0) != 0) {
            std::fprintf(stderr, "hud_shot: unknown option '%s'\n", a.c_str());
            return 2;
        }
    }
    if (!HudStaging::known(scene)) {
        std::fprintf(stderr, "hud_shot: unknown scene '%s' (title, select, fight, tag, seal, results, story, victory, souls, scrolls, scroll_page, settings, howto, credits or movelist)\n", scene.c_str());
        return 2;
    }
    HudStaging st(true, 1280, 720);
    if (!st.ok()) {
        std::fprintf(stderr, "hud_shot: no GL context (window or offscreen)\n");
        return 1;
    }
    st.stage(scene);
    Image pic = st.picture();
    double fps = 0.0;
    if (frames > 0) {
        using clock = std::chrono::steady_clock;
        const auto t0 = clock::now();
        st.frames(frames);
        st.app.renderer()->finish();
        const double secs = std::chrono::duration<double>(clock::now() - t0).count();
        fps = secs > 0 ? frames / secs : 0.0;
    }
    if (!out.empty() && !pic.save_png(out)) {
        std::fprintf(stderr, "hud_shot: cannot write %s\n", out.c_str());
        return 2;
    }
    std::printf("HUDSHOT scene=%s size=%dx%d frames=%d fps=%.1f out=%s\n", scene.c_str(), pic.width(), pic.height(),
                frames, fps, out.empty() ? "-" : out.c_str());
    return 0;
}

}  // namespace

VELMORA_DRIVER("test/hud_shot", run_hud_shot);

}  // namespace velmora
