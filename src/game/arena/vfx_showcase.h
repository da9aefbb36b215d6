// A stage for looking at the effects layer without the director: an arena, the fight camera, fighter
// views, and the director's way of presenting events (recipes, parts, limb trails), so the shot driver,
// the picture tests and the benchmark show the effects as a fight does.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/arena/vfx_fight.h"
#include "platform/render/scene_math.h"
#include "sim/match.h"

namespace velmora {

class App;
class Camera;
class FightEvent;
class FighterView;
class ShaderKeep;
class Stage;
class Vfx;

class VfxShowcase {
public:
    // Builds the shader keeper, the arena of stage_id (a bare floor and a sun for ""), the camera (40
    // degrees at (0, 1.7, 7.0)) and the layer in app's scene.
    explicit VfxShowcase(App& app, const std::string& stage_id = "courtyard");
    ~VfxShowcase();

    App& app;
    ShaderKeep* keep = nullptr;
    Stage* stage = nullptr;
    Vfx* vfx = nullptr;
    Camera* cam = nullptr;

    // A posed pair: the match's active fighters standing at x0 and x1, their views settled in guard.
    void stand(const std::vector<std::string>& t0, const std::vector<std::string>& t1, double x0, double x1);
    // The three looks: a heavy hit, a super landing, a projectile in flight. Each leaves the scene at the
    // moment worth a picture; the return is the number of live pieces then.
    int heavy_hit();
    int super_hit();
    int projectile();

    // A busy CPU-against-CPU tag fight, one fixed tick and one rendered frame per call (the director's
    // order: the step's events presented, the views synced, the projectiles synced, then the frame).
    void fight_begin(uint64_t seed);
    void fight_frame(double dt = 1.0 / 60.0);
    // The last fight frame's step and event presentation, without the frame itself.
    void fight_step();
    std::unique_ptr<Match> m;
    size_t last_events = 0;

private:
    void _sync_views(double dt);
    void _frames(int n);
    std::vector<FighterView*> views_;
    VfxFight fight_;
};

}  // namespace velmora
