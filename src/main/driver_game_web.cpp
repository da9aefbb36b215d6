// Driver "game" of the web build: the game in the page's canvas. The page's loop is the browser's
// animation frame, so App::run never returns and what the loop needs lives for the page's lifetime.
#ifdef __EMSCRIPTEN__

#include <emscripten/emscripten.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "game/arena/arena_layers.h"
#include "game/arena/seals.h"
#include "game/arena/vfx.h"
#include "game/director/game.h"
#include "game/director/settings.h"
#include "game/hud/hud.h"
#include "game/hud/scrolls.h"
#include "game/hud/touch.h"
#include "game/online/online.h"
#include "game/sound/sfx.h"
#include "game/views/model_view.h"
#include "main/driver_registry.h"
#include "platform/app/app.h"
#include "platform/app/web_bridge.h"
#include "platform/input/input.h"

namespace velmora {

namespace {

App* g_app = nullptr;
Game* g_game = nullptr;

int run_game(const std::vector<std::string>& args) {
    App& app = *new App(make_html5_backend());
    g_app = &app;
    AppConfig cfg;
    cfg.window.width = 1280;
    cfg.window.height = 720;
    cfg.window.title = "VELMORA";
    if (!app.start(cfg)) {
        std::fprintf(stderr, "velmora: the page's canvas could not be opened\n");
        return 3;
    }
    Input& input = *new Input;
    input.attach(app);
    GameServices& services = *new GameServices;
    ArenaLayers::use(services, app);
    services.hud = [] { return std::make_unique<Hud>(); };
    services.touch = [] { return std::make_unique<Touch>(); };
    services.seals = [] { return std::make_unique<Seals>(); };
    services.scrolls = std::make_shared<ScrollsContent>();
    services.sfx = [&app] { return std::make_unique<Sfx>(app); };
    // A fighter with a model file shows it; --greybox keeps the procedural bodies.
    // (the page outlives this call, so the director's slot lives on the heap like the rest).
    Game*& game = *new Game*(nullptr);
    services.view = [&game](const std::string& fid) { return ModelView::make(fid, game && game->greybox); };
    services.vfx = [&app] { return std::make_unique<Vfx>(app); };
    // The page sees the session as window.vlOnline, set from its JSON status and never from pasted
    // text (its rooms are at the page's own origin: Online::signal_url).
    services.online = [] {
        auto o = std::make_unique<Online>();
        Online* self = o.get();
        o->publish = [self](const std::string&) { WebBridge::instance().set_global("vlOnline", self->status_json()); };
        return o;
    };
    game = static_cast<Game*>(app.scene().root()->add_child(std::make_unique<Game>(app, input, services)));
    g_game = game;
    game->start(args);
    return app.run();
}

}  // namespace

VELMORA_DRIVER("game", run_game);

}  // namespace velmora

// What the page test reads of the UI scale: the settings' factor for the page's present size and the
// height of the 2D canvas the director laid out (0 before the game runs).
extern "C" {
EMSCRIPTEN_KEEPALIVE double vl_ui_factor() {
    return velmora::g_game && velmora::g_game->settings ? velmora::g_game->settings->ui_factor() : 0.0;
}
EMSCRIPTEN_KEEPALIVE int vl_ui_canvas_h() {
    return velmora::g_app ? static_cast<int>(velmora::g_app->canvas().logical_size().y) : 0;
}
}

#endif
