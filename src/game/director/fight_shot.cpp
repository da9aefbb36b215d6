// The fight shot scene: an unattended CPU fight with real fighter views in the real arena.
#include "game/director/fight_shot.h"

#include <cstdio>

#include "game/arena/arena_layers.h"
#include "game/arena/seals.h"
#include "game/arena/vfx.h"
#include "game/director/game.h"
#include "game/hud/hud.h"
#include "game/sound/sfx.h"
#include "game/views/fighter_view.h"
#include "game/views/model_view.h"
#include "platform/app/app.h"
#include "platform/input/input.h"
#include "platform/io/files.h"
#include "platform/render/camera.h"

namespace velmora {

FightShot::FightShot(App& app, const Options& opt) : app_(app), input_(std::make_unique<Input>()) {
    input_->attach(app);
    GameServices layers;
    ArenaLayers::use(layers, app);
    if (!opt.assets.empty()) Files::set_asset_root(opt.assets);
    ModelView::use_tripo = true;
    layers.view = [greybox = opt.greybox](const std::string& fid) { return ModelView::make(fid, greybox); };
    layers.touch = []() -> std::unique_ptr<TouchService> { return nullptr; };
    if (opt.full) {
        App* a = &app;
        layers.hud = [] { return std::make_unique<Hud>(); };
        layers.seals = [] { return std::make_unique<Seals>(); };
        layers.sfx = [a] { return std::make_unique<Sfx>(*a); };
        layers.vfx = [a] { return std::make_unique<Vfx>(*a); };
    } else {
        // The picture is of the fight alone: no HUD.
        layers.hud = []() -> std::unique_ptr<HudService> { return nullptr; };
    }
    auto g = std::make_unique<Game>(app, *input_, std::move(layers));
    // An outside driver's run: seeded, default settings that are never saved, no vibration.
    g->test_mode = true;
    g->out = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
    game = static_cast<Game*>(app.scene().root()->add_child(std::move(g)));
    std::vector<std::string> args = {"--stage=" + opt.stage};
    args.insert(args.end(), opt.args.begin(), opt.args.end());
    if (opt.greybox) args.push_back("--greybox");
    game->start(args);
    if (game->cam) game->cam->look_at({0.f, LOOK_Y, 0.f});
    game->start_match(opt.teams[0], opt.teams[1], "watch");
    // No intro shots: the fight opens at once, with no view left posing for its shot.
    if (game->m) {
        game->screen = "fight";
        for (auto& [key, view] : game->views)
            if (view) view->act.clear();
    }
}

FightShot::~FightShot() {
    // The director goes before the input it listens to.
    if (game) app_.scene().root()->remove_child(game);
    input_->detach();
}

bool FightShot::fighting() const { return game && game->m; }

void FightShot::frame() { app_.step(App::TICK); }

}  // namespace velmora
