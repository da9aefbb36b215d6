// Driver "game": the window game. The root entry starts it when no other driver is asked for.
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/arena/arena_layers.h"
#include "game/arena/seals.h"
#include "game/arena/vfx.h"
#include "game/director/game.h"
#include "game/hud/hud.h"
#include "game/hud/scrolls.h"
#include "game/hud/touch.h"
#include "game/online/online.h"
#include "game/sound/sfx.h"
#include "game/views/model_view.h"
#include "main/driver_registry.h"
#include "platform/app/app.h"
#include "platform/app/backend_headless.h"
#include "platform/app/user_args.h"
#include "platform/input/input.h"

namespace velmora {

namespace {

// An online role taken at start-up: the run plays (or watches) by itself and quits by itself.
bool unattended_online(const std::vector<std::string>& args) {
    for (const auto& a : args)
        if (a.rfind("--online-enet=", 0) == 0 || a == "--online-rtc-host" || a.rfind("--online-rtc-join=", 0) == 0 ||
            a.rfind("--online-rtc-watch=", 0) == 0)
            return true;
    return false;
}

// The real session, with the local-network listener's port and address when given
// (--online-enet-port=N, --online-enet-addr=ADDRESS; 47011 on 127.0.0.1 by default).
std::unique_ptr<OnlineService> make_online(const std::vector<std::string>& args) {
    auto o = std::make_unique<Online>();
    for (const auto& a : args) {
        if (a.rfind("--online-enet-port=", 0) == 0) {
            char* end = nullptr;
            const long p = std::strtol(a.c_str() + 19, &end, 10);
            // The viewers listen one port above the players.
            if (end && !*end && p > 0 && p < 65535)
                o->enet_port = static_cast<uint16_t>(p);
            else
                std::fprintf(stderr, "online: --online-enet-port= wants a port from 1 to 65534; ignored\n");
        } else if (a.rfind("--online-enet-addr=", 0) == 0 && a.size() > 19) {
            o->enet_address = a.substr(19);
        }
    }
    return o;
}

// Without a window: the director with its stand-in layers and the real online session, one fixed
// tick per frame as fast as the peer allows (a millisecond's rest between frames).
int run_headless(const std::vector<std::string>& args) {
    App app(std::make_unique<BackendHeadless>());
    AppConfig cfg;
    cfg.headless = true;
    cfg.window.want_gl = false;
    if (!app.start(cfg)) {
        std::fprintf(stderr, "velmora: the headless loop could not start\n");
        return 3;
    }
    Input input;
    input.attach(app);
    GameServices services;
    services.online = [&args] { return make_online(args); };
    // Nothing is drawn: no shaders to warm.
    services.shader_keep = [] { return std::unique_ptr<ShaderKeepService>(); };
    auto* game = static_cast<Game*>(app.scene().root()->add_child(std::make_unique<Game>(app, input, services)));
    game->start(args);
    while (!app.quitting()) {
        app.step(App::TICK);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    app.scene().root()->remove_child(game);
    input.detach();
    return app.exit_code();
}

int run_game(const std::vector<std::string>& args) {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool display = (x11 && *x11) || (wayland && *wayland);
    if (unattended_online(args) && (!display || UserArgs::has(args, "--headless"))) return run_headless(args);
    // SDL would fall back to an invisible offscreen window: say so instead.
    if (!display) {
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
    services.touch = [] { return std::make_unique<Touch>(); };
    services.seals = [] { return std::make_unique<Seals>(); };
    services.scrolls = std::make_shared<ScrollsContent>();
    services.sfx = [&app] { return std::make_unique<Sfx>(app); };
    // A fighter with a model file is shown as that model, unless --greybox asks for the plain bodies.
    Game* game = nullptr;
    ModelView::use_tripo = true;
    services.view = [&game](const std::string& fid) { return ModelView::make(fid, game && game->greybox); };
    services.vfx = [&app] { return std::make_unique<Vfx>(app); };
    services.online = [&args] { return make_online(args); };
    game = static_cast<Game*>(app.scene().root()->add_child(std::make_unique<Game>(app, input, services)));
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
