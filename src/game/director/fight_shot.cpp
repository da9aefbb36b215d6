// The fight shot scene: an unattended CPU fight, real fighter views, and until the arenas exist a
// yard stand-in (the recording arena's sky with a stone floor and a shadowing sun).
#include "game/director/fight_shot.h"

#include <cstdio>

#include "game/arena/recording_arena.h"
#include "game/director/game.h"
#include "game/views/fighter_view.h"
#include "platform/app/app.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_instance.h"
#include "platform/render/scene.h"

namespace velmora {

namespace {

// The recording arena's backdrop with the floor the fighters stand on and a sun that shadows them.
class YardStage : public RecordingStage {
public:
    YardStage() : RecordingStage(nullptr) {}

    void build(const std::string& stage_id) override {
        RecordingStage::build(stage_id);   // frees the last build's nodes at the end of the frame
        if (Scene* s = scene()) {
            s->environment.ambient_energy = 0.45f;
            s->environment.reflection_energy = 0.2f;
            s->environment.tonemap = Environment::Tonemap::Filmic;
            s->environment.ground_horizon = s->environment.sky_horizon;   // no seam beyond the floor
        }
        sun_ = add<DirectionalLight>("sun");
        sun_->energy = 2.0f;
        sun_->shadow_enabled = true;
        sun_->shadow_max_distance = 16.f;
        sun_->shadow_size = 2048;
        sun_->position = {-3, 8, 5};
        sun_->look_at({0, 0, 0});

        auto stone = std::make_shared<StandardMaterial>();
        stone->albedo = {0.62f, 0.58f, 0.52f};
        stone->roughness = 0.95f;
        auto* floor = add<MeshInstance>(Mesh::plane({400, 400}), "floor");
        floor->material_override = stone;
        floor->cast_shadow = false;
    }
    DirectionalLight* _sun() override { return sun_; }

private:
    DirectionalLight* sun_ = nullptr;
};

}  // namespace

FightShot::FightShot(App& app, const Options& opt) : app_(app), input_(std::make_unique<Input>()) {
    input_->attach(app);
    GameServices layers;
    layers.stage = [] { return std::make_unique<YardStage>(); };
    layers.view = [](const std::string&) { return std::make_unique<FighterView>(); };
    // The picture is of the fight alone: no HUD, no touch controls.
    layers.hud = []() -> std::unique_ptr<HudService> { return nullptr; };
    layers.touch = []() -> std::unique_ptr<TouchService> { return nullptr; };
    auto g = std::make_unique<Game>(app, *input_, std::move(layers));
    // An outside driver's run: seeded, default settings that are never saved, no vibration.
    g->test_mode = true;
    g->out = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
    game = static_cast<Game*>(app.scene().root()->add_child(std::move(g)));
    game->start({"--stage=" + opt.stage});
    if (game->cam) game->cam->look_at({0.f, LOOK_Y, 0.f});
    game->start_match(opt.teams[0], opt.teams[1], "watch");
    // No intro shots: the fight opens at once.
    if (game->m) game->screen = "fight";
}

FightShot::~FightShot() {
    // The director goes before the input it listens to.
    if (game) app_.scene().root()->remove_child(game);
    input_->detach();
}

bool FightShot::fighting() const { return game && game->m; }

void FightShot::frame() { app_.step(App::TICK); }

}  // namespace velmora
