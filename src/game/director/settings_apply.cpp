// Settings pushed into the running director: schemes, bindings, CPU level, volumes, UI scale,
// frame-rate cap and window mode, and the display facts they are judged by.
#include <cmath>
#include <cstdlib>
#include <string>

#include "game/director/game.h"
#include "game/director/settings.h"
#include "game/sound/sound_service.h"
#include "platform/app/app.h"
#include "platform/app/backend_sdl.h"
#include "platform/app/user_args.h"
#include "platform/app/web_bridge.h"
#include "platform/input/input.h"

namespace velmora {

Settings::Display Settings::display_of(const Game& game) {
    Display d;
    const WebBridge& web = WebBridge::instance();
    d.web = web.is_web();
    d.dpr = web.device_pixel_ratio();
    d.fps_display = d.web && web.query_has("fps=display");
    if (game.app) {
        Backend& b = game.app->backend();
        // SDL's offscreen driver has a window in name only: no display stands behind it.
#ifdef __EMSCRIPTEN__
        d.headless = !b.has_window();   // the web build has no SDL
#else
        auto* sdl = dynamic_cast<const BackendSdl*>(&b);
        d.headless = !b.has_window() || (sdl && std::string(sdl->video_driver()) == "offscreen");
#endif
        const Size2i size = b.drawable_size();
        d.window_w = size.w;
        d.window_h = size.h;
        d.dpi = b.screen_dpi();
    }
    if (auto v = UserArgs::value(game.args, "--dpi=")) {
        char* end = nullptr;
        const double dpi = std::strtod(v->c_str(), &end);
        if (end != v->c_str() && *end == '\0' && std::isfinite(dpi) && dpi > 0.0) d.dpi_arg = dpi;
    }
    for (const std::string& a : game.args)
        if (a == "--bench" || a == "--duel-test" || a == "--net-test" || a.rfind("--run=", 0) == 0) d.fps_blocked = true;
    return d;
}

void Settings::apply(Game& game) {
    display = display_of(game);
    // Player 2 and every CPU opponent play EASY; only player 1 follows the setting.
    game.easy[0] = easy;
    if (game.input)
        for (int p = 0; p < 2; ++p) Controls::apply_map(*game.input, p, pad_map[p], key_map[p]);
    game.cpu_level = cpu_level;
    if (game.sfx) {
        game.sfx->set_volume("Music", music);
        game.sfx->set_volume("SFX", sfx);
        game.sfx->set_volume("Voice", voice);
    }
    apply_ui(game);
    if (!game.app) return;
    if (fps_applies()) game.app->max_fps = display.web && display.fps_display ? 0 : fps_target();
    if (!display.headless && !display.web) {
        const bool is_full = game.app->window_mode() != WindowMode::Windowed;
        if (is_full != fullscreen) game.app->set_window_mode(fullscreen ? WindowMode::Fullscreen : WindowMode::Windowed);
    }
}

void Settings::apply_ui(Game& game) {
    if (!game.scene() || !game.app) return;
    display = display_of(game);
    const auto [w, h] = canvas_size();
    const Vec2 want(static_cast<float>(w), static_cast<float>(h));
    if (game.app->canvas().logical_size() != want) game.app->canvas().set_logical_size(want);
}

bool Settings::change(int row, int d, Game& game) {
    const bool back = adjust(row, d, game.stage_ids());
    apply(game);
    save_cfg();
    return back;
}

}  // namespace velmora
