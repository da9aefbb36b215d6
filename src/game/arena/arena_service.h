// What the director asks of the arena, the shader keeper, the effects layer and the finishing
// cinematics. Their own classes come later and derive from these; recording stand-ins fill in.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/node.h"
#include "platform/render/scene_math.h"
#include "sim/entity.h"
#include "sim/fight_event.h"

namespace velmora {

class Game;
class Match;
class Material;
class DirectionalLight;

using MaterialPtr = std::shared_ptr<Material>;

// The procedural arena of a fight (and the title backdrop).
class StageService : public Node {
public:
    using Node::Node;
    static constexpr std::array<std::string_view, 10> IDS = {
        "courtyard", "bamboo", "waterfall", "cloud_palace", "lantern_market",
        "dragon_palace", "flame_mountain", "snow_monastery", "river_pier", "great_wall"};
    static constexpr std::string_view FALLBACK = "courtyard";
    static const std::map<std::string, std::string>& NAMES();   // id -> display name
    static bool known(std::string_view id);

    // The id of the arena last built; "" before the first build. An id outside IDS builds the fallback,
    // and then this reads "courtyard".
    std::string id;

    virtual void build(const std::string& stage_id) = 0;
    // Hides every damage decal and chunk; the director calls it at every match start.
    virtual void reset_damage() = 0;
    // The arena's reaction at a world point: kind "hit", "floor", "wall" or "super"; power in 0..1.
    virtual void damage(const std::string& element, Vec3 pos, double power, const std::string& kind) = 0;
    // The damage pools' materials, for the shader warm-up (empty before the pools exist).
    virtual std::vector<MaterialPtr> warm_materials() = 0;
    // The arena's sun, whose shadows the quality governor may switch off; null when none.
    virtual DirectionalLight* _sun() { return nullptr; }
};

// Keeps every material it is shown so that the warm-up can compile it ahead of the fight.
class ShaderKeepService : public Node {
public:
    using Node::Node;
    bool shader_log = false;   // --shader-log: log newly kept materials
    // Keeps a material once per key, with its next passes.
    virtual void _keep(const MaterialPtr& material) = 0;
    // Draws every kept material new for this lighting at each spot; returns how many were new.
    virtual int prewarm(const std::vector<Vec3>& spots, const std::string& lighting) = 0;
    virtual void clear_warm() = 0;
};

// Hit and move effects, projectile views and landing dust.
class VfxService : public Node {
public:
    using Node::Node;
    Game* game = nullptr;
    // Called first for every event that the director presents.
    virtual void on_event(const FightEvent& e, const Match* m) = 0;
    // A move effect's start-up (phase 0) or impact (phase 1) half.
    virtual void play(const std::string& name, int phase, Vec3 pos, int dir, Color col, bool big) = 0;
    virtual void _part(const std::string& name, Vec3 pos, int dir, Color col, bool big) = 0;
    virtual void _flare(const std::string& tex, Vec3 pos, Color col, double size, double life, double s0,
                        double s1, double a) = 0;
    // One projectile view per "proj" entity; every rendered frame after the fighter views.
    virtual void sync(const std::vector<Entity>& ents, const Match* m, double delta) = 0;
    virtual void clear_projs() = 0;
    virtual std::vector<MaterialPtr> warm_materials() = 0;
};

// One finishing cinematic of the Legend Seal.
class SealsService : public Node {
public:
    using Node::Node;
    // kind "mountain", "gourd" or (anything else) "cloud"; dir +1 when the loser stands at or right of the winner.
    virtual void setup(const std::string& kind, Node* loser_view, double loser_x, int dir) = 0;
    // The cues due in this step of real seconds, each once.
    virtual std::vector<std::string> tick(double real) = 0;
    virtual double duration() const = 0;
};

}  // namespace velmora
