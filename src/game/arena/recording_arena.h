// Recording stand-ins of the arena, the shader keeper, the effects layer and the finishing cinematics:
// each records the calls it gets and answers as the real layer would in shape, so the director can
// run, be tested and show a backdrop before those layers exist.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/arena/arena_service.h"

namespace velmora {

class CallLog;

class RecordingStage : public StageService {
public:
    explicit RecordingStage(std::shared_ptr<CallLog> log) : StageService("stage"), log_(std::move(log)) {}
    void build(const std::string& stage_id) override;
    void reset_damage() override;
    void damage(const std::string& element, Vec3 pos, double power, const std::string& kind) override;
    std::vector<MaterialPtr> warm_materials() override;
    int builds = 0;

private:
    std::shared_ptr<CallLog> log_;
    std::vector<MaterialPtr> pool_;   // the damage pools' materials of the current build
};

class RecordingShaderKeep : public ShaderKeepService {
public:
    explicit RecordingShaderKeep(std::shared_ptr<CallLog> log) : ShaderKeepService("shader_keep"), log_(std::move(log)) {}
    void _keep(const MaterialPtr& material) override;
    int prewarm(const std::vector<Vec3>& spots, const std::string& lighting) override;
    void clear_warm() override;
    size_t kept() const { return kept_.size(); }

private:
    std::shared_ptr<CallLog> log_;
    std::vector<std::string> kept_;                     // material keys in the order kept
    std::map<std::string, std::set<std::string>> warm_; // lighting -> keys already drawn under it
};

class RecordingVfx : public VfxService {
public:
    explicit RecordingVfx(std::shared_ptr<CallLog> log) : VfxService("vfx"), log_(std::move(log)) {}
    void on_event(const FightEvent& e, const Match* m) override;
    void play(const std::string& name, int phase, Vec3 pos, int dir, Color col, bool big) override;
    void _part(const std::string& name, Vec3 pos, int dir, Color col, bool big) override;
    void _flare(const std::string& tex, Vec3 pos, Color col, double size, double life, double s0, double s1,
                double a) override;
    void sync(const std::vector<Entity>& ents, const Match* m, double delta) override;
    void clear_projs() override;
    std::vector<MaterialPtr> warm_materials() override;

private:
    std::shared_ptr<CallLog> log_;
    std::vector<MaterialPtr> mats_;
};

class RecordingSeals : public SealsService {
public:
    explicit RecordingSeals(std::shared_ptr<CallLog> log) : SealsService("seals"), log_(std::move(log)) {}
    void setup(const std::string& kind, Node* loser_view, double loser_x, int dir) override;
    std::vector<std::string> tick(double real) override;
    double duration() const override;

private:
    std::shared_ptr<CallLog> log_;
    std::string kind_ = "cloud";
    double t_ = 0.0;
    size_t next_cue_ = 0;
};

}  // namespace velmora
