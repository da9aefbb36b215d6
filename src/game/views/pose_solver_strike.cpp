// Strike shaping: the guard bent into the move being played from its record and move frame alone (a
// chamber, an extension toward an aim, a settle), pulled toward the fighter's signature form, with the
// striking hand; a hand-keyed track, where the move has one and the body plays it, replaces all that.
// Nothing is kept between frames, so a rollback or a skipped frame shows the right phase at once.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/views/moves3d.h"
#include "game/views/pose_solver.h"
#include "game/views/styles.h"
#include "game/views/view_color.h"

namespace velmora {

namespace {

using J = Joint;
constexpr double PI = std::numbers::pi;

inline double& at(JointAngles& p, J j) { return p[idx(j)]; }

}  // namespace

bool PoseSolver::lead_arm_key(std::string_view key) { return key == "L0" || key == "cL" || key == "s3"; }
bool PoseSolver::lead_leg_key(std::string_view key) { return key == "L1" || key == "jL"; }

StrikePhase PoseSolver::strike_phase(const ViewMove& m, int64_t move_frame) {
    StrikePhase ph;
    const double su = double(std::max<int64_t>(1, m.startup));
    const double ac = double(std::max<int64_t>(1, m.active));
    const double rc = double(std::max<int64_t>(1, m.recovery));
    const double fr = double(move_frame);
    ph.light = m.tier == body::Tier::light && !m.special && !m.super;
    ph.shaped = !ph.light && !m.counter;

    if (ph.shaped) {
        // Full extension is held for at least three frames; the extra frames come off the recovery.
        const double he = su + std::max(ac, 3.0);
        if (fr < su) {
            const double u = fr / su;
            ph.chamber = smoothstep(0, 0.4, u);
            ph.load = smoothstep(0.15, 0.6, u) * (1 - smoothstep(0.75, 1, u));
            ph.prox = 0.5 * smoothstep(0.75, 1, u);
            ph.e = 0.4 * smoothstep(su - 3, su, fr);
        } else if (fr < he) {
            ph.e = fr < su + 1 ? 1.1 : 1.0;
            ph.prox = 1;
        } else {
            const double rl = std::max(1.0, rc - (he - su - ac));
            const double u = (fr - he) / rl;
            ph.e = 1 - smoothstep(0, 0.5, u);
            ph.prox = 1 - smoothstep(0.1, 1, u);
            ph.rec = smoothstep(0, 0.35, u) * (1 - smoothstep(0.55, 1, u));
        }
    } else if (fr < su) {
        const double u = fr / su;
        ph.chamber = smoothstep(0, 0.85, u);
        ph.prox = 0.7 * smoothstep(0.45, 1, u);
    } else if (fr < su + ac) {
        const double u = (fr - su) / ac;
        ph.e = 1 + 0.06 * std::sin(PI * u);
        ph.prox = 1;
    } else {
        const double u = (fr - su - ac) / rc;
        ph.e = 1 - smoothstep(0, 0.75, u);
        ph.prox = 1 - smoothstep(0.15, 1, u);
    }
    return ph;
}

void PoseSolver::_attack(const ViewInput& f, JointAngles& p) {
    const ViewMove& m = f.move;
    const std::string_view key = m.id;
    const StrikePhase ph = strike_phase(m, f.move_frame);
    const double e = ph.e, prox = ph.prox, chamber = ph.chamber, load = ph.load, rec = ph.rec;

    // 1.
    const bool high = m.zone == body::Zone::head;
    const bool heavy = m.tier == body::Tier::heavy || m.special || m.super;
    zeta = heavy ? 0.62 : 0.72;
    twist = 0;
    lunge = 0;

    // 2. A counter holds its parry with both arms up, drawn back while it waits.
    if (m.counter) {
        at(p, J::sh_l) = 1.4; at(p, J::el_l) = 1.2; at(p, J::sh_r) = 1.6; at(p, J::el_r) = 1.0;
        at(p, J::wr_r) = -0.8; at(p, J::spine) = -0.05;
        lunge = -0.08 * chamber;
        zeta = 0.85;
        atk_snap = 45;
        _apply_keyed(p, m, f.move_frame, key);   // 80 when a track played
        return;
    }

    // 3. Shaped moves sink the hips while winding up.
    atk_snap = ph.shaped ? 85 : 45;
    if (ph.shaped) atk_drop = (heavy ? 0.08 : 0.04) * chamber * (1 - clamp01(e));

    if (m.limb == body::Limb::leg) {
        // 4. Kicks. A low kick always sweeps with the rear leg from a crouch on the lead.
        const bool low = m.height == body::Height::low;
        const bool lead = !low && lead_leg_key(key);
        const J hip = lead ? J::hip_l : J::hip_r, kn = lead ? J::kn_l : J::kn_r, an = lead ? J::an_l : J::an_r;
        const J stand_kn = lead ? J::kn_r : J::kn_l;
        const double aim = high ? 2.05 : (low ? 1.5 : 1.45);
        at(p, hip) = lerp(lerp(at(p, hip), 1.45, chamber), aim, e);
        at(p, kn) = lerp(lerp(at(p, kn), -2.15, chamber), -0.05, e);
        at(p, an) = lerp(at(p, an), 0.9, e);
        at(p, J::spine) = -0.12 - 0.32 * std::max(e, 0.5 * chamber) + 0.12 * load;
        at(p, J::chest) = 0.25 * e;
        at(p, J::sh_l) = lerp(at(p, J::sh_l), 1.1, e);
        at(p, J::el_l) = lerp(at(p, J::el_l), 1.2, e);
        at(p, J::sh_r) = lerp(at(p, J::sh_r), -0.3, e);
        at(p, stand_kn) = -0.55 - 0.25 * chamber;
        twist = (lead ? 0.2 : -0.2) * prox;
        if (low) {
            at(p, J::hip_l) = 1.3; at(p, J::kn_l) = -2.0;
            at(p, J::hip_r) = lerp(0.8, 1.55, e);
            at(p, J::kn_r) = lerp(-1.2, -0.1, e);
            at(p, J::spine) = -0.5;
            twist = -0.45 * prox;
        }
        if (rec > 0) {
            at(p, hip) = lerp(at(p, hip), 1.3, 0.8 * rec);
            at(p, kn) = lerp(at(p, kn), -1.9, 0.8 * rec);
            at(p, J::spine) = lerp(at(p, J::spine), -0.06, 0.6 * rec);
            at(p, J::chest) = lerp(at(p, J::chest), 0, rec);
        }
    } else {
        // 5. Arm and staff strikes; the guard hand tucks in.
        const bool staff = m.limb == body::Limb::staff;
        const bool lead = !staff && lead_arm_key(key);
        const J sh = lead ? J::sh_l : J::sh_r, el = lead ? J::el_l : J::el_r, wr = lead ? J::wr_l : J::wr_r;
        const J osh = lead ? J::sh_r : J::sh_l, oel = lead ? J::el_r : J::el_l;
        const double aim = PI / 2 + (high ? 0.3 : 0.0) - (m.height == body::Height::low ? 0.25 : 0.0);
        at(p, sh) = lerp(lerp(at(p, sh), 0.05, chamber), aim, e);
        at(p, el) = lerp(lerp(at(p, el), 2.35, chamber), 0.06, e);
        at(p, wr) = lerp(0.3, 0, e);
        at(p, osh) = lerp(at(p, osh), lead ? 0.25 : 0.45, e);
        at(p, oel) = lerp(at(p, oel), lead ? 2.3 : 2.0, e);
        at(p, J::hip_l) = 0.55 + 0.1 * prox;
        at(p, J::kn_l) = -0.7 - 0.15 * prox;
        at(p, J::kn_r) = -0.45 + 0.25 * prox;
        at(p, J::spine) = -0.12 - (heavy ? 0.22 : 0.14) * prox + 0.14 * load;
        twist = (lead ? -0.18 : (heavy ? -0.55 : -0.4)) * (prox - 0.35 * chamber);
        lunge = (lead ? 0.06 : (heavy ? 0.16 : 0.11)) * prox - 0.04 * chamber - 0.05 * load;
        if (staff) {
            at(p, J::sh_l) = lerp(at(p, J::sh_l), aim - 0.2, e);
            at(p, J::el_l) = lerp(at(p, J::el_l), 0.5, e);
            twist = -0.6 * prox + 0.25 * chamber;
        }
        if (m.super || (m.special && key == "s1")) {
            at(p, J::sh_l) = lerp(lerp(at(p, J::sh_l), 0.1, chamber), aim - 0.1, e);
            at(p, J::el_l) = lerp(lerp(at(p, J::el_l), 2.2, chamber), 0.15, e);
        }
        if (rec > 0) {
            at(p, sh) = lerp(at(p, sh), 0.7, 0.6 * rec);
            at(p, el) = lerp(at(p, el), 1.25, 0.6 * rec);
            at(p, wr) = lerp(at(p, wr), 0, rec);
            at(p, osh) = lerp(at(p, osh), 0.55, 0.5 * rec);
            at(p, oel) = lerp(at(p, oel), 1.7, 0.5 * rec);
            at(p, J::spine) = lerp(at(p, J::spine), 0.05, 0.7 * rec);
            at(p, J::neck) = lerp(at(p, J::neck), 0.15, 0.5 * rec);
        }
    }

    // 6.
    if (m.special || m.super) at(p, J::neck) = -0.15;

    // 7. The signature form: away from it while winding up, into it at the strike, past it on the
    // overshoot.
    const Signature* sig = Styles::sig(fid, key);
    if (sig) {
        const double amount = ph.shaped || f.move_frame >= std::max<int64_t>(1, m.startup) ? clamp01(e) : 0.35 * chamber;
        const JointPose& sg = Styles::guard(fid, f.stance);
        const bool winding = ph.shaped && double(f.move_frame) < double(std::max<int64_t>(1, m.startup));
        for (size_t i = 0; i < JOINT_COUNT; ++i) {
            const J j = static_cast<J>(i);
            if (!sig->pose.has(j)) continue;
            const double target = sig->pose.angle[i];
            const double g = sg.get(j, GUARD[i]);
            if (winding) p[i] += std::clamp((g - target) * 0.28, -0.8, 0.8) * chamber;
            p[i] = lerp(p[i], target, amount);
            if (ph.shaped && e > 1) p[i] += (target - g) * (e - 1);
        }
    }

    // 8. Hands: the form's, else the fighter's striking hand on the striking arm.
    if (sig) {
        hand_form = sig->hands;
    } else if (m.limb != body::Limb::staff && m.limb != body::Limb::leg) {
        if (auto it = Styles::STRIKE_HAND.find(fid); it != Styles::STRIKE_HAND.end())
            hand_form[lead_arm_key(key) ? 0 : 1] = it->second;
    }

    // 9.
    _apply_keyed(p, m, f.move_frame, key);
}

bool PoseSolver::_apply_keyed(JointAngles& p, const ViewMove& move, int64_t move_frame, std::string_view key) {
    // The tracks are for the auto-rigged models with their style layer; the reversal's catch plays
    // on every body.
    if (!((tripo && layer_on) || key == "rv")) return false;
    const KeyTrack* track = Moves3d::track(fid, key);
    if (!track) return false;
    const KeySample s = Moves3d::sample(*track, Moves3d::timeline(move, move_frame), guard_p);
    p = s.pose;
    twist = s.twist;
    lunge = s.lunge;
    atk_drop = 0;
    atk_snap = 80;
    hand_form = s.hands;
    keyed_now = true;
    return true;
}

}  // namespace velmora
