// Recording stand-ins of the arena layer.
#include "game/arena/recording_arena.h"

#include <algorithm>

#include "game/director/call_log.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/scene.h"

namespace velmora {

namespace {


// The one way into the call log for all the recorders here. Without a log the call is dropped, so
// they also work unrecorded.
void note(const std::shared_ptr<CallLog>& log, const char* service, const char* op, Json args = Json::array()) {
    if (log) log->add(service, op, std::move(args));
}

// Makes a new material on each call. The name matters more than the object, since
// RecordingShaderKeep counts materials by name.
MaterialPtr named_material(const std::string& name) {
    auto m = std::make_shared<StandardMaterial>();
    m->name = name;
    return m;
}

// A backdrop colour per arena, so the title shows which one is built.
struct Sky { Color top, horizon; };
Sky sky_of(const std::string& id) {
    if (id == "bamboo") return {{0.32f, 0.5f, 0.36f}, {0.7f, 0.8f, 0.62f}};
    if (id == "waterfall") return {{0.25f, 0.45f, 0.7f}, {0.7f, 0.82f, 0.9f}};
    if (id == "cloud_palace") return {{0.5f, 0.62f, 0.85f}, {0.92f, 0.93f, 0.97f}};
    if (id == "lantern_market") return {{0.05f, 0.05f, 0.14f}, {0.3f, 0.16f, 0.14f}};
    if (id == "dragon_palace") return {{0.02f, 0.12f, 0.25f}, {0.1f, 0.35f, 0.45f}};
    if (id == "flame_mountain") return {{0.3f, 0.08f, 0.04f}, {0.85f, 0.4f, 0.12f}};
    if (id == "snow_monastery") return {{0.55f, 0.62f, 0.72f}, {0.9f, 0.92f, 0.95f}};
    if (id == "river_pier") return {{0.35f, 0.25f, 0.45f}, {0.95f, 0.6f, 0.35f}};
    if (id == "great_wall") return {{0.45f, 0.55f, 0.75f}, {0.95f, 0.8f, 0.6f}};
    // Also the answer for any id not listed above, so a new arena needs its own line to be told
    // apart.
    return {{0.38f, 0.52f, 0.72f}, {0.92f, 0.84f, 0.68f}};   // courtyard
}

// Arenas lit by lamps at night carry an omni light, as the real ones do.
bool has_lamps(const std::string& id) {
    return id == "lantern_market" || id == "dragon_palace" || id == "flame_mountain";
}

}  // namespace

// The log gets the id as asked for, while `id` holds the one really used, so a fallback can be
// seen by comparing them. Everything after that line works from `id`.
void RecordingStage::build(const std::string& stage_id) {
    note(log_, "stage", "build", Json::array({stage_id}));
    id = known(stage_id) ? stage_id : std::string(FALLBACK);
    ++builds;
    // Has to come before the lamp is added: run afterwards, this loop would release the new lamp
    // together with the old children.
    for (const auto& c : children()) c->queue_free();
    if (has_lamps(id)) {
        auto* lamp = add<OmniLight>("lamp");
        lamp->position = {-2.5f, 2.6f, -1.5f};
    }
    // A stage that is not in a scene skips the sky, but still gets its materials below.
    if (Scene* s = scene()) {
        const Sky sky = sky_of(id);
        s->environment.background = Environment::Background::Sky;
        s->environment.sky = Environment::Sky::Gradient;
        s->environment.sky_top = sky.top;
        s->environment.sky_horizon = sky.horizon;
    }
    // Replaces the pool of the previous build. Only the third name changes with the arena, such as
    // "bamboo_burst", so after a switch to another arena the keeper meets just one new name from
    // here.
    pool_ = {named_material("stage_decal"), named_material("stage_chunk"), named_material(id + "_burst")};
}

void RecordingStage::reset_damage() { note(log_, "stage", "reset_damage"); }

void RecordingStage::damage(const std::string& element, Vec3 pos, double power, const std::string& kind) {
    // Power is limited to 0..1 before it is logged, so 1.7 is recorded as 1.0.
    note(log_, "stage", "damage", Json::array({element, json_of(pos), std::clamp(power, 0.0, 1.0), kind}));
}

std::vector<MaterialPtr> RecordingStage::warm_materials() { return pool_; }

// Keeps each key once, in order of first arrival, and ignores null. Unnamed materials go by their
// id, so two of them stay distinct, while two materials sharing a name count as one.
void RecordingShaderKeep::_keep(const MaterialPtr& material) {
    if (!material) return;
    const std::string key = material->name.empty() ? std::to_string(material->id()) : material->name;
    if (std::find(kept_.begin(), kept_.end(), key) == kept_.end()) kept_.push_back(key);
}

// Returns how many kept materials were not yet warm under this lighting. With three kept, the
// first call gives 3 and a repeat gives 0; another lighting gives 3 again, as each has its own
// set. The spots are only logged and do not affect the count.
int RecordingShaderKeep::prewarm(const std::vector<Vec3>& spots, const std::string& lighting) {
    auto& done = warm_[lighting];
    int n = 0;
    for (const auto& k : kept_)
        if (done.insert(k).second) ++n;
    Json sp = Json::array();
    for (const auto& s : spots) sp.push_back(json_of(s));
    note(log_, "shader_keep", "prewarm", Json::array({sp, lighting, n}));
    return n;
}

void RecordingShaderKeep::clear_warm() { note(log_, "shader_keep", "clear_warm"); }

void RecordingVfx::on_event(const FightEvent& e, const Match*) {
    note(log_, "vfx", "on_event", Json::array({e.to_text()}));
}

void RecordingVfx::play(const std::string& name, int phase, Vec3 pos, int dir, Color c, bool big) {
    note(log_, "vfx", "play", Json::array({name, phase, json_of(pos), dir, json_of(c), big}));
}

void RecordingVfx::_part(const std::string& name, Vec3 pos, int dir, Color c, bool big) {
    note(log_, "vfx", "_part", Json::array({name, json_of(pos), dir, json_of(c), big}));
}

void RecordingVfx::_flare(const std::string& tex, Vec3 pos, Color c, double size, double life, double s0,
                          double s1, double a) {
    note(log_, "vfx", "_flare", Json::array({tex, json_of(pos), json_of(c), size, life, s0, s1, a}));
}

void RecordingVfx::sync(const std::vector<Entity>& ents, const Match*, double delta) {
    // Logs the number of entities, not their contents, which keeps a call made over and over short
    // in the log.
    note(log_, "vfx", "sync", Json::array({ents.size(), delta}));
}

void RecordingVfx::clear_projs() { note(log_, "vfx", "clear_projs"); }

std::vector<MaterialPtr> RecordingVfx::warm_materials() {
    // Made on first use and then handed out again, so callers get the same two objects each time.
    if (mats_.empty()) mats_ = {named_material("vfx_spark"), named_material("vfx_smoke")};
    return mats_;
}

void RecordingSeals::setup(const std::string& kind, Node*, double loser_x, int dir) {
    // An unknown kind plays as "cloud", which keeps kind_ to the three keys of the cue table in
    // tick(); the log below still shows the kind as given.
    kind_ = (kind == "mountain" || kind == "gourd") ? kind : "cloud";
    t_ = 0.0;
    next_cue_ = 0;
    note(log_, "seals", "setup", Json::array({kind, loser_x, dir}));
}

// Advances the clock by `real` seconds and returns the cues passed since the last call, each one
// once and in order. For "gourd", tick(1.6) returns "lift" and "seal", and a following tick(0.5)
// returns "gulp". After the last cue the list is empty.
std::vector<std::string> RecordingSeals::tick(double real) {
    // The cue order of each cinematic, spread over its length.
    static const std::map<std::string, std::vector<std::pair<double, std::string>>> CUES = {
        {"mountain", {{0.9, "impact"}, {1.6, "seal"}}},
        {"gourd", {{0.4, "lift"}, {1.5, "seal"}, {2.0, "gulp"}}},
        {"cloud", {{0.4, "lift"}, {1.8, "twinkle"}}},
    };
    t_ += real;
    std::vector<std::string> due;
    // at() throws for a kind with no entry, so a kind added to setup() needs its cues here too.
    // The times must ascend, because the loop stops at the first cue not yet due.
    const auto& cues = CUES.at(kind_);
    while (next_cue_ < cues.size() && cues[next_cue_].first <= t_) due.push_back(cues[next_cue_++].second);
    return due;
}

// Must stay longer than the kind's last cue (1.6 for "mountain", 2.0 for "gourd", 1.8 for
// "cloud"), or a caller that stops at this time would miss it.
double RecordingSeals::duration() const { return kind_ == "mountain" ? 2.6 : 2.8; }

}  // namespace velmora
