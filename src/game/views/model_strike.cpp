// The skinned model's strike point and trail, the windows in which a strike shows its trail and its
// smear, and the behind-throw carry of a held model.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

#include "game/views/anim_map.h"
#include "game/views/model_view.h"
#include "game/views/pose_solver.h"
#include "game/views/view_color.h"
#include "platform/render/material.h"
#include "platform/render/mesh_immediate.h"
#include "platform/render/mesh_instance.h"
#include "platform/render/skeleton.h"
#include "sim/fighter.h"
#include "sim/move_record.h"

namespace velmora {

// Counters and projectiles are refused even when they are special, super or heavy. _trail and
// _smear_tick both ask this first, so a change here moves the two effects together.
bool ModelView::shows_trail(const MoveRecord& m) {
    return (m.special || m.super || m.tier == Tier::heavy) && !m.counter && !m.proj;
}

// Both ends are inclusive: startup 10 with active 3 gives frames 7 to 15. The first of them,
// startup - 3, is also the last frame on which _pick_strike forgets its choice, so a trail opens
// with a fresh limb.
bool ModelView::trail_window(const MoveRecord& m, int64_t frame) {
    return frame >= m.startup - 3 && frame <= m.startup + m.active + 2;
}

// Active counts as at least 3, so that a one-frame hit still leaves a visible smear: startup 10
// with active 1 gives frames 9 to 14, one frame longer than the trail's 13.
bool ModelView::smear_window(const MoveRecord& m, int64_t frame) {
    return frame >= m.startup - 1 && frame <= m.startup + std::max<int64_t>(m.active, 3) + 1;
}

// Picks the tip that reaches farthest forward, but keeps the one already chosen until another
// leads it by more than STRIKE_HOLD, so the trail does not jump between two limbs of nearly equal
// reach. The choice stays in strike_name, which _smear_tick reads later.
std::string ModelView::_pick_strike(const std::vector<std::pair<std::string, double>>& reach, const MoveRecord& m,
                                    int64_t frame) {
    // The startup is part of the key, so the same id with another startup counts as another move.
    const std::string mv = m.id + ":" + std::to_string(m.startup);
    // A new move, or the same one begun again, starts afresh even when its startup is too short for
    // the reset frame below ever to come.
    if (mv != strike_move || frame < strike_frame || frame <= m.startup - 3) strike_name.clear();
    strike_move = mv;
    strike_frame = frame;
    if (reach.empty()) return "";
    size_t best = 0;
    // Strictly greater, so on a tie the earlier candidate in the caller's list wins.
    for (size_t i = 1; i < reach.size(); ++i)
        if (reach[i].second > reach[best].second) best = i;
    for (const auto& [name, r] : reach)
        if (name == strike_name && r >= reach[best].second - STRIKE_HOLD) return strike_name;
    strike_name = reach[best].first;
    return strike_name;
}

void ModelView::_trail(const Fighter& f) {
    // Cleared before the tests, so that each early return leaves no point from an earlier frame.
    trail_pos.reset();
    if (!skel || !f.move || !scene() || !shows_trail(*f.move) || !trail_window(*f.move, f.move_frame)) return;
    const MoveRecord& m = *f.move;
    const Mat4 W = skel->global_matrix();
    auto world = [&](int b) { return W.point(skel->bone_global_pose(b).origin); };
    if (tripo_) {
        std::vector<std::pair<std::string, double>> cand;
        std::vector<Vec3> tips;
        const auto pel = bone.find("pelvis");
        // Reach is measured from the pelvis, or from the view's own position when the rig has
        // none.
        const double px = pel != bone.end() ? world(pel->second).x : global_position().x;
        for (const auto& [tip, base] : {std::pair{"hand_l", "lowerarm_l"}, {"hand_r", "lowerarm_r"}, {"ball_l", "calf_l"},
                                        {"ball_r", "calf_r"}}) {
            auto t = bone.find(tip);
            if (t == bone.end() || !bone.count(base)) continue;
            const Vec3 p = world(t->second);
            // Signed by facing, so forward is positive on both sides: pelvis at 2.0, hand at 1.4
            // and facing -1 give a reach of 0.6. The tip is pushed in step with it, so one index
            // serves both lists.
            cand.emplace_back(tip, (double(p.x) - px) * double(f.facing));
            tips.push_back(p);
        }
        const std::string best = _pick_strike(cand, m, f.move_frame);
        for (size_t i = 0; i < cand.size(); ++i)
            if (cand[i].first == best) trail_pos = tips[i];
        return;
    }
    const auto [end, base] = _limb_end(m);
    (void)base;
    if (auto it = bone.find(end); it != bone.end()) trail_pos = world(it->second);
}

// The lead limb is on the model's right, as in MAP. A staff move uses the left hand whatever its
// id.
std::pair<const char*, const char*> ModelView::_limb_end(const MoveRecord& m) {
    if (m.limb == Limb::leg)
        return PoseSolver::lead_leg_key(m.id) ? std::pair{"ball_r", "calf_r"} : std::pair{"ball_l", "calf_l"};
    if (m.limb == Limb::staff) return {"hand_l", "lowerarm_l"};
    return PoseSolver::lead_arm_key(m.id) ? std::pair{"hand_r", "lowerarm_r"} : std::pair{"hand_l", "lowerarm_l"};
}

// Drops a sample whose outer point moved 0.01 or less, so a still limb does not fill the ribbon
// with flat segments. It holds at most seven samples, oldest first, and the fade in _smear_tick
// relies on that order.
void ModelView::_smear_push(Vec3 inner, Vec3 outer) {
    if (!smear_hist.empty() && (outer - smear_hist.back().second).length() <= 0.01f) return;
    smear_hist.emplace_back(inner, outer);
    if (smear_hist.size() > 7) smear_hist.erase(smear_hist.begin());
}

void ModelView::_smear_tick(const Fighter& f) {
    const bool on = skel && f.move && scene() && shows_trail(*f.move) && smear_window(*f.move, f.move_frame);
    if (!on) {
        smear_key.clear();
        // The ribbon is emptied once, on the frame the smear ends; later idle frames skip the
        // work.
        if (smear_on) {
            smear_hist.clear();
            if (smear_mesh_) smear_mesh_->clear_surfaces();
            smear_on = false;
        }
        return;
    }
    // Built at the first smear and then reused. Culling is off because the flat ribbon can turn
    // either side to the camera.
    if (!smear_mi) {
        smear_mesh_ = std::make_shared<ImmediateMesh>();
        smear_mi = add<MeshInstance>(smear_mesh_, "smear");
        auto m = std::make_shared<StandardMaterial>();
        m->unshaded = true;
        m->vertex_color_use_as_albedo = true;
        m->transparency = Transparency::Alpha;
        m->blend = BlendMode::Add;
        m->cull = CullMode::Disabled;
        smear_mi->material_override = m;
        smear_mi->cast_shadow = false;
    }
    smear_on = true;
    const Mat4 W = skel->global_matrix();
    auto world = [&](const char* b) { return W.point(skel->bone_global_pose(bone.at(b)).origin); };
    const char *tip = nullptr, *base = nullptr;
    // strike_name was set by _trail earlier in the same frame, so _trail has to run first for
    // trail and smear to follow one limb.
    if (tripo_ && !strike_name.empty() && bone.count(strike_name)) {
        static constexpr std::pair<const char*, const char*> BASES[] = {
            {"hand_l", "lowerarm_l"}, {"hand_r", "lowerarm_r"}, {"ball_l", "calf_l"}, {"ball_r", "calf_r"}};
        for (const auto& [t, b] : BASES)
            if (strike_name == t) tip = t, base = b;
    } else {
        std::tie(tip, base) = _limb_end(*f.move);
    }
    if (!tip || !bone.count(tip) || !bone.count(base)) return;
    // A change of limb starts a new ribbon, which would otherwise stretch from the old limb across
    // to the new one.
    if (tip != smear_key) smear_hist.clear();
    smear_key = tip;
    const Vec3 t = world(tip), b = world(base);
    // With the base at 0 and the tip 0.4 away, the inner edge lies at 0.14 and the outer at 0.52,
    // a little past the limb.
    _smear_push(b + (t - b) * 0.35f, t + (t - b).normalized() * 0.12f);
    // The ribbon: world points, so its node undoes the view's own placement.
    smear_mi->set_transform(to_transform(global_matrix().inverse()));
    smear_mesh_->clear_surfaces();
    // The old surface is already cleared here, so a single sample draws nothing; a strip needs two
    // pairs of points.
    if (smear_hist.size() < 2) return;
    const double strength = f.move->super ? 0.8 : (f.move->special ? 0.65 : 0.5);
    const Rgb ec = elem_col();
    const Color col = Color(float(ec.r), float(ec.g), float(ec.b)).lerp(Color(1, 1, 1), 0.3f);
    smear_mesh_->surface_begin(PrimitiveType::TriangleStrip);
    const size_t n = smear_hist.size();
    for (size_t i = 0; i < n; ++i) {
        // Alpha grows with the square of age order: with four samples q runs 0.25, 0.5, 0.75, 1,
        // so a special's newest outer point has alpha 0.65, its inner one 0.13, and the oldest
        // outer one about 0.04.
        const float q = float(i + 1) / float(n);
        smear_mesh_->surface_set_color(Color(col.r, col.g, col.b, float(strength) * q * q * 0.2f));
        smear_mesh_->surface_add_vertex(smear_hist[i].first);
        smear_mesh_->surface_set_color(Color(col.r, col.g, col.b, float(strength) * q * q));
        smear_mesh_->surface_add_vertex(smear_hist[i].second);
    }
    smear_mesh_->surface_end();
}

// Gives the share of the way travelled and the lift. Nothing moves before u = 0.15 and all is done
// by 0.95; the lift peaks at 0.45 when k is 0.5 and is back at about zero at the end.
std::pair<double, double> ModelView::carry_at(double u) {
    const double k = smoothstep(0.15, 0.95, u);
    return {k, 0.45 * std::sin(std::numbers::pi * k)};
}

std::optional<std::pair<double, double>> ModelView::carry_over(const Fighter& victim, const Fighter& holder) {
    if (victim.state != FighterState::held || !holder.grip || holder.grip->fin.value_or(HoldFinish::toss) != HoldFinish::behind)
        return std::nullopt;
    const double fin_at = double(holder.grip->fin_at.value_or(50)), gt = double(AnimMap::GRIP_THROW);
    // Runs from 0 to 1 over the last GRIP_THROW frames before the finish. Were that 20 and the
    // finish at 50, hold_t 40 would give 0.5.
    const double u = std::clamp((double(holder.hold_t) - (fin_at - gt)) / gt, 0.0, 1.0);
    if (u == 0) return std::nullopt;
    const auto [k, lift] = carry_at(u);
    // One unit behind the holder's back: a holder at x 3 facing 1 puts the victim at 2.
    const double target = holder.x - double(holder.facing) * 1.0;
    return std::pair{victim.x + (target - victim.x) * k, victim.y + lift};
}

}  // namespace velmora
