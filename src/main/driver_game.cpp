// Driver "game": the window game. The root entry starts it when no other driver is asked for.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "game/arena/arena_layers.h"
#include "game/arena/seals.h"
#include "game/arena/vfx.h"
#include "game/director/game.h"
#include "game/hud/hud.h"
#include "game/hud/scrolls.h"
#include "game/sound/sfx.h"
#include "game/views/fighter_view.h"
#include "main/driver_registry.h"
#include "platform/app/app.h"
#include "platform/input/input.h"

namespace velmora {

namespace {

int run_game(const std::vector<std::string>& args) {
    // SDL would fall back to an invisible offscreen window: say so instead.
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x11 || !*x11) && (!wayland || !*wayland)) {
        std::fprintf(stderr, "velmora: no display here, so no window can open; the headless drivers run: "
                             "--duel-test, --net-test, --run=test/...\n");
        return 3;
    }
    App app(make_sdl_backend());
    AppConfig cfg;
    cfg.window.width = 1280;
    cfg.window.height = 720;
    cfg.window.title = "VELMORA";
    if (!app.start(cfg)) {
        std::fprintf(stderr, "velmora: the window could not be opened\n");
        return 3;
    }
    Input input;
    input.attach(app);
    // The real layers; any slot left empty is the director's recording stand-in.
    GameServices services;
    ArenaLayers::use(services, app);
    services.hud = [] { return std::make_unique<Hud>(); };
    services.seals = [] { return std::make_unique<Seals>(); };
    services.scrolls = std::make_shared<ScrollsContent>();
    services.sfx = [&app] { return std::make_unique<Sfx>(app); };
    services.view = [](const std::string&) { return std::make_unique<FighterView>(); };
    services.vfx = [&app] { return std::make_unique<Vfx>(app); };
    auto* game = static_cast<Game*>(app.scene().root()->add_child(std::make_unique<Game>(app, input, services)));
    game->start(args);
    const int code = app.run();
    // The director goes before the input it listens to.
    app.scene().root()->remove_child(game);
    input.detach();
    return code;
}

}  // namespace

VELMORA_DRIVER("game", run_game);

}  // namespace velmora
