// The visible body of one fighter: a scene node with a jointed body of primitives, masks, armour and
// colours, posed every rendered frame from the fighter record. The director makes one per fighter
// (through its view service), sets `palette` (and `act` when it likes), calls build(id), adds it to
// the scene and then calls sync() once per rendered frame, hit_flash() per hit and max_stage() when
// it needs the worst wear.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/director/view_service.h"
#include "game/views/view_state.h"

namespace velmora {

class Fighter;
class MeshInstance;
class StandardMaterial;
class Texture;

// `palette` (set before build: 1 takes the alternate colours) and `act` ("" in play, "intro" or "win"
// in the cinematics; may change at any time) come with the service.
class FighterView : public FighterViewService {
public:
    FighterView() : FighterViewService("fighter_view") {}

    // The default guard and the knockdown's rise, as the clip choice and the key poses read them.
    static inline const JointAngles& GUARD = PoseSolver::GUARD;
    static constexpr int64_t GETUP_FRAMES = PoseSolver::GETUP_FRAMES;

    // Marks the director keeps on the view: where a finishing cinematic started it, the step a
    // benched view has not yet been synced with, and the point of the current strike's trail (none
    // on the procedural body).
    std::optional<Vec3> fin_start;
    double bench_dt = 0;
    std::optional<Vec3> trail_pos;

    // Every body offers the alternate palette.
    bool has_palette_choice() const override { return true; }
    // Builds the body of roster fighter `id` once.
    void build(const std::string& id) override;

    // One rendered frame from the fighter record: delta is the scaled frame step (0 while paused),
    // team_chi the side's chi. Returns the zones whose armour shattered on this frame, in zone order.
    std::vector<std::string> sync(const Fighter& f, double delta, double team_chi = 0.0) override;
    // The same from values already read off a record (tools, tests).
    ZoneList sync_input(const ViewInput& in, double delta, double team_chi = 0.0);

    // Draws the view between ticks, after sync: back along the step from (prev_x, prev_y), the record's
    // place before the latest tick, to where sync put it, by 1 - frac; a step of 0.5 m or more (a
    // teleport, a reset) is drawn at once.
    void draw_back(double prev_x, double prev_y, double frac);

    // dir is the attacker's facing (the view jolts away from it), 0 for a flash alone.
    void hit_flash(const std::string& zone, int dir = 0, const std::string& tier = "") override;
    double recoil_x() const { return st_.recoil_x(); }
    int max_stage() const override { return static_cast<int>(st_.max_stage()); }
    static Rgb alt_color(Rgb c) { return velmora::alt_color(c); }

    // Hooks for a derived body: an auto-rigged model, its style layer, and a body that grounds its own
    // feet (which turns off the solver's root lift). All false on the procedural body.
    virtual bool tripo() const { return false; }
    virtual bool layer_on() const { return false; }
    virtual bool grounds_self() const { return false; }

    // What the view knows and shows (read by a derived model after each sync).
    const ViewState& state() const { return st_; }
    const PoseSolver& pose() const { return st_.solver; }
    const std::string& fid() const { return st_.fid; }
    const RosterEntry* data() const { return st_.look.data; }
    Rgb elem_col() const { return st_.look.elem_col; }
    bool built() const { return root_ != nullptr; }

    // The body's nodes and materials.
    Node* root() const { return root_; }
    Node* pivot(size_t i) const { return j_[i]; }                 // joints by index, hips at PIVOT_HIPS
    Node* pivot(Joint jn) const { return j_[idx(jn)]; }
    const std::array<std::vector<MeshInstance*>, body::ZONE_COUNT>& zone_meshes() const { return zone_meshes_; }
    const std::array<std::vector<MeshInstance*>, body::ZONE_COUNT>& armour() const { return armour_; }
    const std::array<std::shared_ptr<StandardMaterial>, body::ZONE_COUNT>& mats() const { return mats_; }
    const std::array<MeshInstance*, 2>& hands() const { return hands_; }
    MeshInstance* face_mi() const { return face_mi_; }
    const std::shared_ptr<StandardMaterial>& face_mat() const { return face_mat_; }
    const std::shared_ptr<Texture>& face(Expr e) const { return faces_[static_cast<size_t>(e)]; }
    MeshInstance* staff() const { return staff_; }

protected:
    // Copies this frame's pose and looks onto the nodes and materials.
    void _apply();
    // A derived body learns what it is (auto-rigged or not) only once its file is read.
    PoseSolver& solver_rw() { return st_.solver; }

private:
    ViewState st_;
    Node* root_ = nullptr;
    std::array<Node*, PIVOT_COUNT> j_{};
    std::array<std::shared_ptr<StandardMaterial>, body::ZONE_COUNT> mats_{};
    std::array<std::vector<MeshInstance*>, body::ZONE_COUNT> zone_meshes_{};
    std::array<std::vector<MeshInstance*>, body::ZONE_COUNT> armour_{};
    std::array<std::shared_ptr<StandardMaterial>, 2> hand_mats_{};
    std::array<MeshInstance*, 2> hands_{};
    MeshInstance* face_mi_ = nullptr;
    std::shared_ptr<StandardMaterial> face_mat_;
    std::array<std::shared_ptr<Texture>, 3> faces_{};
    Expr shown_expr_ = Expr::fierce;
    MeshInstance* staff_ = nullptr;
};

}  // namespace velmora
