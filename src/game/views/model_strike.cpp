// The skinned model's strike point and trail, the windows in which a strike shows its trail and its
// smear, and the behind-throw carry of a held model.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/views/anim_map.h"
#include "game/views/model_view.h"
#include "game/views/pose_solver.h"
#include "game/views/view_color.h"
#include "platform/render/skeleton.h"
#include "sim/fighter.h"
#include "sim/move_record.h"

namespace velmora {

bool ModelView::shows_trail(const MoveRecord& m) {
    return (m.special || m.super || m.tier == Tier::heavy) && !m.counter && !m.proj;
}

bool ModelView::trail_window(const MoveRecord& m, int64_t frame) {
    return frame >= m.startup - 3 && frame <= m.startup + m.active + 2;
}

bool ModelView::smear_window(const MoveRecord& m, int64_t frame) {
    return frame >= m.startup - 1 && frame <= m.startup + std::max<int64_t>(m.active, 3) + 1;
}

std::string ModelView::_pick_strike(const std::vector<std::pair<std::string, double>>& reach, const MoveRecord& m,
                                    int64_t frame) {
    const std::string mv = m.id + ":" + std::to_string(m.startup);
    // A new move, or the same one begun again, starts afresh even when its startup is too short for
    // the reset frame below ever to come.
    if (mv != strike_move || frame < strike_frame || frame <= m.startup - 3) strike_name.clear();
    strike_move = mv;
    strike_frame = frame;
    if (reach.empty()) return "";
    size_t best = 0;
    for (size_t i = 1; i < reach.size(); ++i)
        if (reach[i].second > reach[best].second) best = i;
    for (const auto& [name, r] : reach)
        if (name == strike_name && r >= reach[best].second - STRIKE_HOLD) return strike_name;
    strike_name = reach[best].first;
    return strike_name;
}

void ModelView::_trail(const Fighter& f) {
    trail_pos.reset();
    if (!skel || !f.move || !scene() || !shows_trail(*f.move) || !trail_window(*f.move, f.move_frame)) return;
    const MoveRecord& m = *f.move;
    const Mat4 W = skel->global_matrix();
    auto world = [&](int b) { return W.point(skel->bone_global_pose(b).origin); };
    if (tripo_) {
        std::vector<std::pair<std::string, double>> cand;
        std::vector<Vec3> tips;
        const auto pel = bone.find("pelvis");
        const double px = pel != bone.end() ? world(pel->second).x : global_position().x;
        for (const auto& [tip, base] : {std::pair{"hand_l", "lowerarm_l"}, {"hand_r", "lowerarm_r"}, {"ball_l", "calf_l"},
                                        {"ball_r", "calf_r"}}) {
            auto t = bone.find(tip);
            if (t == bone.end() || !bone.count(base)) continue;
            const Vec3 p = world(t->second);
            cand.emplace_back(tip, (double(p.x) - px) * double(f.facing));
            tips.push_back(p);
        }
        const std::string best = _pick_strike(cand, m, f.move_frame);
        for (size_t i = 0; i < cand.size(); ++i)
            if (cand[i].first == best) trail_pos = tips[i];
        return;
    }
    const char* end = nullptr;
    if (m.limb == Limb::leg) end = PoseSolver::lead_leg_key(m.id) ? "ball_r" : "ball_l";
    else if (m.limb == Limb::staff) end = "hand_l";
    else end = PoseSolver::lead_arm_key(m.id) ? "hand_r" : "hand_l";
    if (auto it = bone.find(end); it != bone.end()) trail_pos = world(it->second);
}

std::pair<double, double> ModelView::carry_at(double u) {
    const double k = smoothstep(0.15, 0.95, u);
    return {k, 0.45 * std::sin(std::numbers::pi * k)};
}

std::optional<std::pair<double, double>> ModelView::carry_over(const Fighter& victim, const Fighter& holder) {
    if (victim.state != FighterState::held || !holder.grip || holder.grip->fin.value_or(HoldFinish::toss) != HoldFinish::behind)
        return std::nullopt;
    const double fin_at = double(holder.grip->fin_at.value_or(50)), gt = double(AnimMap::GRIP_THROW);
    const double u = std::clamp((double(holder.hold_t) - (fin_at - gt)) / gt, 0.0, 1.0);
    if (u == 0) return std::nullopt;
    const auto [k, lift] = carry_at(u);
    const double target = holder.x - double(holder.facing) * 1.0;
    return std::pair{victim.x + (target - victim.x) * k, victim.y + lift};
}

}  // namespace velmora
