// The pose solver: target pose by state, then joint, twist and lunge springs, lean and hips height.
#include "game/views/pose_solver.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/views/styles.h"
#include "game/views/view_color.h"

namespace velmora {

namespace {

using J = Joint;
using S = body::State;
constexpr double PI = std::numbers::pi;

inline double& at(JointAngles& p, J j) { return p[idx(j)]; }

}  // namespace

// Base for the pose: pose() copies it, then lays the stance guard over it. A grounded reaction
// uses these entries as the fallback, and kneeling starts from them again. The walk, side and step
// poses repeat the hip values (0.42 and -0.22) as literals, so a change here must be carried over
// there.
const JointAngles PoseSolver::GUARD = {
    -0.12, 0.06, 0.08, 0.0,    // spine, chest, neck, head
    0.75, 1.75, 0.2,           // sh_l, el_l, wr_l
    0.35, 2.15, 0.2,           // sh_r, el_r, wr_r
    0.42, -0.55, 0.13,         // hip_l, kn_l, an_l
    -0.22, -0.45, 0.67,        // hip_r, kn_r, an_r
};

// Rounding up keeps each substep within SUBSTEP apart from the slack, and the floor of 1 lets
// pose() divide by the result even when delta is 0.
int PoseSolver::substeps(double delta) {
    delta = std::clamp(delta, 0.0, MAX_DELTA);
    // A hair of slack so that 1/60 s counts as the two substeps it is, not three.
    return std::max(1, static_cast<int>(std::ceil(delta / SUBSTEP - 1e-9)));
}

// Caches pointers into the Styles tables so that pose() need not look them up each frame. They
// stay good only while those entries stay in place. A fighter with no LAYER entry gets a null
// layer_guard_, which pose() checks before use.
void PoseSolver::_bind_styles() {
    guards_for_ = fid;
    guards_[0] = &Styles::guard(fid, 0);
    guards_[1] = &Styles::guard(fid, 1);
    auto it = Styles::LAYER.find(fid);
    layer_guard_ = it == Styles::LAYER.end() ? nullptr : &it->second.guard3d;
}

void PoseSolver::pose(const ViewInput& f, double delta, double t) {
    if (guards_for_ != fid || !guards_[0]) _bind_styles();
    // A negative delta becomes 0 and a long frame is cut to MAX_DELTA, so the tilt, landing timers
    // and springs below all advance by the same bounded time.
    delta = std::clamp(delta, 0.0, MAX_DELTA);
    const bool moving = f.move.on;

    // 1. Guard.
    JointAngles p = GUARD;
    // Stance 0 and below takes the first guard, and 1 or more takes the second. The layer guard is
    // laid on afterwards, so it has the last word over the stance.
    const JointPose& sg = *guards_[f.stance >= 1 ? 1 : 0];
    sg.lay_over(p);
    if (tripo && layer_on && f.stance == 0 && layer_guard_) layer_guard_->lay_over(p);
    hand_form = sg.hands.value_or(FIST_HANDS);
    guard_p = p;
    keyed_now = false;

    // 2. Breathing hips.
    double drop = sg.drop.value_or(0.07) + 0.015 * std::sin(5 * t);

    // 3. The drunkard never stands still.
    if (fid == "zui" && f.can_act) {
        // The neck moves against the spine with a phase lead of 0.6 rad, so the two never swing as
        // one rigid piece.
        at(p, J::spine) += 0.12 * std::sin(1.7 * t);
        at(p, J::neck) -= 0.1 * std::sin(1.7 * t + 0.6);
    }

    // 4. Per-frame resets.
    double snap = EASE;
    // The reaction outputs are cleared before the state pose because _react_apply runs only in
    // some states; without this an old turn, shift or drop would linger. The tilt member is not
    // cleared, since it eases from frame to frame.
    rig.root_hinge = rig.root_yaw = rig.root_lift = 0;
    rx_twist = rx_hyaw = rx_shift = rx_yaw = rx_tilt = rx_drop = 0;
    rx_hurt = 1;
    rx_name = body::ReactKind::none;
    atk_drop = 0;
    atk_snap = 45;

    // 5. A reaction lives from its hit until the fighter leaves hitstun and knockdown.
    if (f.state == S::hitstun || f.state == S::kd) {
        // A changed react_t marks a new hit, and the flag then holds until the state is left. As
        // rx_last_t is updated in every state, a change first seen outside hitstun and knockdown
        // does not start a reaction later.
        if (f.react_t != rx_last_t) rx_valid = f.react_kind != body::ReactKind::none;
    } else {
        rx_valid = false;
    }
    rx_last_t = f.react_t;

    // 6. State pose.
    const bool airborne = f.y > 0.05;
    // Each case overwrites just the joints it names, and the rest keep the guard. It may also set
    // drop, how far the hips sink below HIP_Y, and snap, the spring rate, where higher is quicker.
    switch (f.state) {
        case S::walk: {
            // The hips swing in opposite directions, and the knee bends further on the leg
            // swinging back. At s = -1, hip_l is 0.07 with kn_l at -1.0, while kn_r stays at
            // -0.45.
            const double s = std::sin(9 * t);
            at(p, J::hip_l) = 0.42 + 0.35 * s;
            at(p, J::hip_r) = -0.22 - 0.35 * s;
            at(p, J::kn_l) = -0.55 - 0.45 * std::max(0.0, -s);
            at(p, J::kn_r) = -0.45 - 0.45 * std::max(0.0, s);
            break;
        }
        case S::crouch:
            at(p, J::hip_l) = 1.35; at(p, J::kn_l) = -2.0; at(p, J::an_l) = 0.65;
            at(p, J::hip_r) = 0.7; at(p, J::kn_r) = -2.1; at(p, J::an_r) = 1.4;
            at(p, J::spine) = -0.35;
            drop = 0.38;
            break;
        case S::side: {
            // Half a sine: q rises from 0 to 1 at mid-move and returns to 0 at SIDE_FRAMES, where
            // the clamp holds it.
            const double q = std::sin(PI * clamp01(double(f.st_t) / SIDE_FRAMES));
            at(p, J::hip_l) = 0.42 + 0.45 * q; at(p, J::kn_l) = -0.55 - 0.6 * q;
            at(p, J::hip_r) = -0.22 + 0.25 * q; at(p, J::kn_r) = -0.45 - 0.7 * q;
            at(p, J::spine) = -0.2; at(p, J::sh_l) = 0.9; at(p, J::el_l) = 1.95;
            drop = 0.07 + 0.12 * q;
            break;
        }
        case S::step: {
            const double d = double(f.step_dir);
            at(p, J::spine) = -0.12 + 0.28 * d;
            at(p, J::hip_l) = 0.42 + 0.5 * d; at(p, J::kn_l) = -0.9;
            at(p, J::hip_r) = -0.22 - 0.4 * d; at(p, J::kn_r) = -0.7;
            drop = 0.12;
            break;
        }
        case S::jump: {
            // The tuck is fullest at the top of the jump: vy = 0 gives tuck 1 and hip_l 1.4, while
            // vy = 8 gives tuck 0. The clamp keeps tuck from going negative at higher speeds.
            const double up = std::clamp(f.vy / 8.0, -1.0, 1.0), tuck = 1 - up * up;
            at(p, J::hip_l) = 0.35 + 1.05 * tuck + 0.25 * std::max(0.0, -up);
            at(p, J::kn_l) = -0.35 - 1.6 * tuck;
            at(p, J::hip_r) = -0.15 + 0.85 * tuck;
            at(p, J::kn_r) = -0.5 - 1.3 * tuck - 0.2 * std::max(0.0, up);
            at(p, J::an_l) = 0.3 * tuck;
            at(p, J::an_r) = 0.5 + 0.6 * tuck;
            at(p, J::spine) = -0.2 * tuck - 0.05;
            at(p, J::sh_l) = 0.75 + 0.5 * std::max(0.0, up);
            at(p, J::sh_r) = 0.35 + 0.4 * std::max(0.0, up);
            drop = 0;
            snap = 30;
            break;
        }
        case S::hitstun:
            if (airborne) {
                at(p, J::spine) = 0.45; at(p, J::chest) = 0.25; at(p, J::neck) = 0.45; at(p, J::head) = 0.3;
                at(p, J::sh_l) = 1.0 + 0.3 * std::sin(13 * t); at(p, J::el_l) = 0.5;
                at(p, J::sh_r) = 0.7 + 0.3 * std::sin(11 * t + 1); at(p, J::el_r) = 0.7;
                at(p, J::hip_l) = 0.7; at(p, J::kn_l) = -0.9; at(p, J::hip_r) = 0.2; at(p, J::kn_r) = -0.5;
                snap = 18;
                if (rx_valid) {
                    _react_apply(f, p, f.st_t);
                    snap = 24;
                }
            } else if (rx_valid) {
                // Rebuilds every joint from the stance guard, dropping the layer guard, so the
                // reaction is applied to the plain stance.
                for (size_t i = 0; i < JOINT_COUNT; ++i) p[i] = sg.get(static_cast<J>(i), GUARD[i]);
                _react_apply(f, p, f.st_t);
                snap = 48;
            } else {
                at(p, J::spine) = 0.35; at(p, J::chest) = 0.2; at(p, J::neck) = 0.3; at(p, J::head) = 0.25;
                at(p, J::sh_l) = -0.3; at(p, J::el_l) = 0.6; at(p, J::sh_r) = -0.5; at(p, J::el_r) = 0.4;
                snap = 40;
            }
            break;
        case S::grapple:
            _grapple_pose(f, p);
            drop = 0.14;
            snap = 30;
            break;
        case S::held: {
            const double flinch = _held_pose(f, p);
            drop = 0.12 + 0.08 * flinch;
            snap = 34;
            break;
        }
        case S::blockstun:
            at(p, J::sh_l) = 1.0; at(p, J::el_l) = 1.9; at(p, J::sh_r) = 0.95; at(p, J::el_r) = 1.95;
            at(p, J::spine) = -0.2; at(p, J::neck) = 0.2;
            break;
        case S::kd:
            // While stun is at least GETUP_FRAMES the body falls or lies; below that it takes the
            // rising pose. Step 11 tests the same limit, so limbs and tilt must switch together.
            if (f.stun < GETUP_FRAMES) {
                at(p, J::spine) = -0.45; at(p, J::neck) = -0.2;
                at(p, J::hip_l) = 1.6; at(p, J::kn_l) = -2.1; at(p, J::hip_r) = 1.2; at(p, J::kn_r) = -2.2;
                at(p, J::sh_l) = -0.5; at(p, J::el_l) = 0.3; at(p, J::sh_r) = -0.7; at(p, J::el_r) = 0.2;
                snap = 16;
            } else {
                at(p, J::spine) = 0.05; at(p, J::chest) = 0.05; at(p, J::neck) = -0.25; at(p, J::head) = 0;
                at(p, J::sh_l) = 0.45; at(p, J::el_l) = 0.7; at(p, J::sh_r) = 0.2; at(p, J::el_r) = 0.5;
                at(p, J::hip_l) = 0.6; at(p, J::kn_l) = -1.1; at(p, J::hip_r) = 0.15; at(p, J::kn_r) = -0.35;
                at(p, J::an_l) = 0.3; at(p, J::an_r) = 0.1;
                snap = 12;
                if (rx_valid) {
                    _react_apply(f, p, f.st_t);
                    snap = 22;
                }
            }
            break;
        case S::tagin:
            at(p, J::hip_l) = 1.0; at(p, J::kn_l) = -1.4;
            break;
        default:
            break;
    }

    // 7. Block.
    if (f.blocking && f.can_act) {
        at(p, J::sh_l) = 1.0; at(p, J::el_l) = 1.9; at(p, J::sh_r) = 0.95; at(p, J::el_r) = 1.95;
        if (f.block_low) {
            drop = 0.38;
            at(p, J::hip_l) = 1.35; at(p, J::kn_l) = -2.0; at(p, J::hip_r) = 0.7; at(p, J::kn_r) = -2.1;
        }
    }

    // 8. Cinematic pose or strike, the first that applies.
    if (act == "intro") {
        at(p, J::sh_l) = 1.45; at(p, J::el_l) = 0.35; at(p, J::wr_l) = -0.9; at(p, J::sh_r) = 0.2;
        at(p, J::el_r) = 2.3; at(p, J::spine) = -0.05; at(p, J::neck) = -0.05; at(p, J::hip_l) = 0.55;
        at(p, J::kn_l) = -0.3; at(p, J::hip_r) = -0.35; at(p, J::kn_r) = -0.75;
        drop = 0.1 + 0.02 * std::sin(3 * t);
    } else if (act == "win") {
        const double lift = 0.08 * std::sin(4 * t);
        at(p, J::sh_r) = 2.9 + lift; at(p, J::el_r) = 0.2; at(p, J::wr_r) = 0; at(p, J::sh_l) = -0.2;
        at(p, J::el_l) = 1.4; at(p, J::spine) = 0.1; at(p, J::neck) = 0.2; at(p, J::head) = 0.15;
        at(p, J::hip_l) = 0.25; at(p, J::kn_l) = -0.2; at(p, J::hip_r) = -0.15; at(p, J::kn_r) = -0.2;
        drop = 0.02;
    } else if (moving) {
        // atk_snap and atk_drop are read after this call so that values set during the strike
        // count. The low-strike drop replaces the state's drop first, and atk_drop is then added
        // to it.
        _attack(f, p);
        snap = atk_snap;
        if (f.move.height == body::Height::low) drop = 0.36;
        drop += atk_drop;
    }

    // 9. A reaction may sink the hips further.
    if (rx_valid && rx_drop > 0) drop = std::max(drop, rx_drop);

    // 10. A knocked-out fighter kneels, whatever else is asked.
    kneel = f.exhausted;
    // Discards the guard, state and strike poses built so far. It must come after them and before
    // the targets are stored.
    if (kneel) {
        p = GUARD;
        at(p, J::hip_l) = 1.45; at(p, J::kn_l) = -1.55; at(p, J::an_l) = 0.1;
        at(p, J::hip_r) = -0.05; at(p, J::kn_r) = -2.35; at(p, J::an_r) = 0.9;
        at(p, J::spine) = 0.4; at(p, J::chest) = 0.15; at(p, J::neck) = 0.45; at(p, J::head) = 0.25;
        at(p, J::sh_l) = 0.55; at(p, J::el_l) = 1.0; at(p, J::sh_r) = 0.1; at(p, J::el_r) = 0.3;
        drop = grounds_self ? 0.0 : KNEEL_DROP;
        snap = 6;
    }

    // 11. Tilt: the whole body leans back toward lying.
    double tilt_to = 0, rate = 7;
    if (f.state == S::kd && !kneel && f.stun >= GETUP_FRAMES) {
        const double n = rx_name == body::ReactKind::sweep ? 10.0 : 14.0;
        // Squaring makes the fall speed up: with n = 14, frame 7 gives a quarter of the way, about
        // 0.39 rad. The sine below then lifts the body by up to 0.12 rad at frame 19, as a bounce.
        // rx_name was reset in step 4, so the state pose must run before this test.
        const double fall_k = clamp01(double(f.st_t) / n);
        tilt_to = PI / 2 * fall_k * fall_k;
        if (f.st_t > 14 && f.st_t < 24) tilt_to -= 0.12 * std::sin(PI * double(f.st_t - 14) / 10.0);
        rate = 30;
    } else if (f.state == S::kd && !kneel) {
        tilt_to = 0;
        rate = 6.5;
    } else if (f.state == S::hitstun && airborne) {
        // Rising leans the body less and falling leans it more: vy = 4 gives 0.18, 0 gives 0.5 and
        // -5 gives 0.9.
        tilt_to = std::clamp(0.5 - 0.08 * f.vy, 0.15, 1.2);
        rate = 5;
    } else if (f.state == S::hitstun && rx_valid) {
        tilt_to = rx_tilt;
        rate = 16;
    }
    tilt_target = tilt_to;
    tilt_rate = rate;
    // Tilt moves at a capped speed, not by a spring. At rate 6.5, getting up from a full PI / 2
    // takes about 0.24 s.
    const double step_max = rate * delta;
    tilt += std::clamp(tilt_to - tilt, -step_max, step_max);
    rig.root_hinge = tilt;

    // 12. A wall jump turns one full forward somersault over 30 frames.
    if (f.state == S::jump && f.walljumped) {
        const double u = clamp01(double(f.st_t) / 30.0);
        const double e = u < 0.5 ? 0.5 * std::pow(2 * u, 1.8) : 1 - 0.5 * std::pow(2 * (1 - u), 1.8);
        // The turn is subtracted from the output and not from tilt, so the eased lean is
        // unaffected. At frame 15 it is half a turn, and at frame 30 a full one, which looks the
        // same as none.
        rig.root_hinge = tilt - 2 * PI * e;
    }

    // 13. Reaction turns; a leaning body is lifted clear of the floor.
    rig.root_yaw = rx_yaw;
    rig.head_yaw = rx_hyaw;
    rig.root_lift = grounds_self ? 0.0 : 0.12 * std::sin(tilt);

    // 14. Hips sink: none while leaning or airborne; a short dip on landing.
    if (tilt > 0.3) drop = 0;
    if (f.state == S::jump || airborne) {
        drop = 0;
        air_t += delta;
        land_t = 0;
    } else {
        if (air_t > 0) land_t = 0;
        air_t = 0;
        land_t += delta;
        // The dip fades in a straight line, so 0.06 s after landing it is 0.11. Taking the maximum
        // keeps a deeper crouch from being raised.
        if (land_t < 0.12 && f.state != S::kd && !kneel) drop = std::max(drop, 0.22 * (1 - land_t / 0.12));
    }

    target = p;
    target_drop = drop;
    target_snap = snap;

    // 15. Joint springs.
    const double w = 0.62 * snap;
    const double z = moving ? zeta : IDLE_ZETA;
    const int n = substeps(delta);
    const double dt = delta / n;
    for (size_t i = 0; i < JOINT_COUNT; ++i) {
        double a = cur[i], v = vel[i];
        const double target = p[i];
        for (int k = 0; k < n; ++k) {
            // Velocity is updated first and the new value moves the angle, which keeps a stiff
            // spring steadier than using the old one. Both carry over to the next frame, so a new
            // target bends the motion without a jump.
            v += (w * w * (target - a) - 2 * z * w * v) * dt;
            a += v * dt;
        }
        vel[i] = v;
        cur[i] = a;
        rig.angle[i] = a;
    }

    // 16. Hips height.
    const double k = 1 - std::exp(-snap * delta);
    // The exponential share makes the approach independent of frame rate for a fixed target, and
    // it cannot overshoot. With snap 45 and 1/60 s, about 53% of the gap closes.
    rig.hips_y += (HIP_Y - drop - rig.hips_y) * k;

    // 17. Twist and lunge springs.
    const double want_twist = (moving ? twist : 0.0) + rx_twist;
    const double want_lunge = (moving ? lunge : 0.0) + rx_shift;
    const double w2 = CHANNEL_RATE;
    for (int s = 0; s < n; ++s) {
        // chest_yaw and hips_x are both the output and the spring's own position, so they must not
        // be reset each frame like the root values. When a move ends, its share of the target
        // falls to 0 and the springs ease back.
        twist_v += (w2 * w2 * (want_twist - rig.chest_yaw) - 2 * TWIST_ZETA * w2 * twist_v) * dt;
        rig.chest_yaw += twist_v * dt;
        lunge_v += (w2 * w2 * (want_lunge - rig.hips_x) - 2 * LUNGE_ZETA * w2 * lunge_v) * dt;
        rig.hips_x += lunge_v * dt;
    }
}

}  // namespace velmora
