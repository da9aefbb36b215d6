// Hit reactions and grapple poses: every hit is felt in the body that takes it (an envelope over the
// frames since the hit, a target pose per reaction kind blended over the state pose, and whole-body
// turns, head turns, twist, shift, lean and sink), and grapples show the holder's beats and throw and
// the held fighter's flinch. Nothing is kept between frames.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/views/pose_solver.h"
#include "game/views/view_color.h"

namespace velmora {

namespace {

using J = Joint;
using K = body::ReactKind;
using S = body::State;
constexpr double PI = std::numbers::pi;

inline double& at(JointAngles& p, J j) { return p[idx(j)]; }

// A reaction's target pose: the joints it names, blended over the state pose.
struct Target {
    std::array<J, JOINT_COUNT> j{};
    std::array<double, JOINT_COUNT> a{};
    size_t n = 0;
    Target& set(J jn, double v) {
        j[n] = jn;
        a[n] = v;
        ++n;
        return *this;
    }
};

}  // namespace

double PoseSolver::rx_tier(body::Tier t) {
    switch (t) {
        case body::Tier::light: return 0.6;
        case body::Tier::medium: return 0.85;
        case body::Tier::heavy: return 1.05;
        case body::Tier::special: return 1.15;
        case body::Tier::super: return 1.3;
        default: return 0.8;
    }
}

double PoseSolver::_rx_env(double k) {
    // Up to 1.25 three frames after the hit, back to 0.85 by frame 8, easing to 0.5 by frame 28.
    if (k <= 0) return 0.45;
    if (k < 3) return 0.45 + (1.25 - 0.45) * k / 3.0;
    if (k < 8) return 1.25 + (0.85 - 1.25) * (k - 3) / 5.0;
    return 0.85 + (0.5 - 0.85) * smoothstep(8, 28, k);
}

void PoseSolver::_react_apply(const ViewInput& f, JointAngles& p, int64_t k_frames) {
    // 1-2. Which reaction shows: a knockdown shows only its own kinds; in the air nearly everything
    // reads as a launch.
    K kind = f.react_kind;
    if (f.state == S::kd) {
        if (kind != K::spin && kind != K::sweep && kind != K::wall) return;
    } else {
        if (kind == K::spin) kind = K::gut;
        else if (kind == K::sweep) kind = K::legs;
        if (f.state == S::hitstun && f.y > 0.05) {
            if (kind != K::wall && kind != K::tornado) kind = K::launch;
        } else if (kind == K::tornado) {
            kind = f.y > 0 ? K::launch : K::gut;
        } else if (kind == K::launch) {
            kind = K::gut;
        }
    }

    // 3.
    const double k = double(k_frames);
    rx_name = kind;
    const double s = rx_tier(f.react_tier);
    const double en = _rx_env(k);
    double mix = std::clamp(en * s, 0.0, 1.45);
    rx_hurt = std::clamp(s * (0.55 + 0.45 * std::min(1.0, en)), 0.3, 1.0);

    // 4. The hit's match frame picks the side the head and body turn to.
    const double d = f.react_t % 2 == 0 ? 1.0 : -1.0;

    // 5.
    Target T;
    switch (kind) {
        case K::head:
            T.set(J::neck, 0.65).set(J::head, 0.3).set(J::spine, 0.22).set(J::chest, 0.1).set(J::sh_l, 0.45)
                .set(J::el_l, 1.2).set(J::sh_r, 0.3).set(J::el_r, 1.5);
            rx_hyaw = d * 1.0 * mix;
            rx_twist = d * 0.2 * mix;
            rx_shift = -0.05 * mix;
            rx_tilt = 0.12 * mix;
            break;
        case K::gut:
            T.set(J::spine, -0.85).set(J::chest, -0.35).set(J::neck, -0.25).set(J::head, -0.1).set(J::sh_l, 0.7)
                .set(J::el_l, 2.0).set(J::sh_r, 0.6).set(J::el_r, 2.1).set(J::hip_l, 0.75).set(J::kn_l, -1.1)
                .set(J::hip_r, -0.05).set(J::kn_r, -0.8);
            rx_shift = -0.07 * mix;
            rx_tilt = -0.09 * mix;
            rx_drop = 0.08 + 0.1 * mix;
            break;
        case K::legs:
            T.set(J::hip_l, 1.6).set(J::kn_l, -2.1).set(J::hip_r, 1.0).set(J::kn_r, -2.2).set(J::spine, -0.3)
                .set(J::chest, -0.1).set(J::neck, 0.1).set(J::sh_l, 1.3).set(J::el_l, 1.0).set(J::sh_r, 1.2)
                .set(J::el_r, 1.2);
            rx_shift = -0.03 * mix;
            rx_drop = 0.14 + 0.28 * clamp01(mix);
            break;
        case K::arm:
            T.set(J::sh_l, -0.8).set(J::el_l, 0.3).set(J::wr_l, -0.3).set(J::sh_r, 1.2).set(J::el_r, 0.9)
                .set(J::spine, -0.2).set(J::neck, 0.2);
            rx_twist = 0.8 * mix;
            rx_hyaw = -d * 0.3 * mix;
            rx_shift = -0.03 * mix;
            break;
        case K::crumple: {
            const double c = smoothstep(2, 22, k);
            mix = std::clamp(std::max(c, 0.35 * en * s), 0.0, 1.0);
            T.set(J::hip_l, 1.7).set(J::kn_l, -2.2).set(J::hip_r, 1.0).set(J::kn_r, -2.3).set(J::an_r, 0.9)
                .set(J::spine, -0.6).set(J::chest, -0.2).set(J::neck, -0.45).set(J::head, -0.2).set(J::sh_l, -0.2)
                .set(J::el_l, 0.4).set(J::sh_r, -0.15).set(J::el_r, 0.4);
            rx_shift = 0.04 * c;
            rx_tilt = -0.1 * c;
            rx_drop = 0.55 * c;
            break;
        }
        case K::launch:
            T.set(J::spine, 0.85).set(J::neck, 0.85).set(J::head, 0.4).set(J::chest, 0.35).set(J::sh_l, 2.3)
                .set(J::el_l, 0.4).set(J::sh_r, 2.0).set(J::el_r, 0.5).set(J::hip_l, 0.9).set(J::kn_l, -0.5)
                .set(J::hip_r, 0.1).set(J::kn_r, -0.4);
            rx_hyaw = d * 0.4 * mix;
            break;
        case K::spin: {
            mix *= 1 - smoothstep(10, 22, k);
            T.set(J::spine, 0.35).set(J::chest, 0.2).set(J::neck, 0.5).set(J::head, 0.3).set(J::sh_l, 2.0)
                .set(J::el_l, 0.3).set(J::sh_r, 1.7).set(J::el_r, 0.4).set(J::hip_l, 1.0).set(J::kn_l, -1.1)
                .set(J::hip_r, -0.2).set(J::kn_r, -0.9);
            rx_twist = d * 1.3 * mix;
            rx_hyaw = d * 0.5 * mix;
            // A strong hit spins the falling body a full turn; a weaker one turns it and back.
            const double q = clamp01(k / 22.0);
            rx_yaw = s >= 1 ? d * 2 * PI * (1 - (1 - q) * (1 - q)) : d * 0.9 * std::sin(PI * q);
            break;
        }
        case K::sweep:
            mix *= 1 - smoothstep(7, 16, k);
            T.set(J::hip_l, 1.9).set(J::kn_l, -0.4).set(J::an_l, 0.3).set(J::hip_r, 1.5).set(J::kn_r, -0.6)
                .set(J::spine, 0.25).set(J::chest, 0.1).set(J::neck, 0.25).set(J::sh_l, 1.7).set(J::el_l, 0.5)
                .set(J::sh_r, 1.5).set(J::el_r, 0.6);
            break;
        case K::tornado: {
            T.set(J::spine, 0.6).set(J::neck, 0.6).set(J::head, 0.3).set(J::chest, 0.2).set(J::sh_l, 2.6)
                .set(J::el_l, 0.2).set(J::sh_r, 0.3).set(J::el_r, 0.4).set(J::hip_l, 0.2).set(J::kn_l, -0.1)
                .set(J::hip_r, 0.05).set(J::kn_r, -0.15);
            const double q = clamp01(k / 30.0);
            rx_yaw = d * 4 * PI * (1 - (1 - q) * (1 - q));
            rx_tilt = 0.35 * mix;
            break;
        }
        case K::wall: {
            // Pinned: hung back against the wall with raised arms, slumping forward over the last
            // eight frames of the pin.
            double b = smoothstep(4, 13, k);
            if (f.splat > 0) {
                b = 1 - clamp01(double(f.splat) / 8.0);
                mix = std::max(mix, 1.0);
            }
            if (f.state == S::kd) mix *= 1 - smoothstep(11, 20, k);
            T.set(J::spine, lerp(0.55, -0.5, b)).set(J::neck, lerp(0.7, -0.3, b)).set(J::head, lerp(0.3, -0.1, b))
                .set(J::chest, lerp(0.3, -0.25, b)).set(J::sh_l, lerp(1.5, 0.5, b)).set(J::el_l, lerp(0.25, 1.2, b))
                .set(J::sh_r, lerp(1.3, 0.4, b)).set(J::el_r, lerp(0.25, 1.2, b)).set(J::hip_l, 0.6)
                .set(J::kn_l, -0.9);
            rx_shift = lerp(-0.12, 0.07, b) * mix;
            rx_hyaw = d * 0.3 * (1 - b) * mix;
            rx_tilt = lerp(0.15, -0.1, b) * mix;
            break;
        }
        default:
            break;   // a kind without a row moves nothing
    }

    // 6. mix may pass 1: a strong early reaction overshoots its target.
    for (size_t i = 0; i < T.n; ++i) {
        double& v = at(p, T.j[i]);
        v += (T.a[i] - v) * mix;
    }
}

double PoseSolver::_since_beat(const ViewInput& f) {
    return double(f.beat >= 0 ? f.hold_t - f.beat_at : f.hold_t);
}

double PoseSolver::_held_pose(const ViewInput& f, JointAngles& p) {
    const double flinch = f.beat >= 0 ? clamp01(1 - _since_beat(f) / 10.0) : 0.0;
    // Elbows and head butts snap the head and trunk back; every other beat folds them forward.
    const bool back = f.beat_limb == body::Limb::elbow || f.beat_limb == body::Limb::head;
    at(p, J::spine) = -0.3 + (back ? 0.25 : -0.35) * flinch;
    at(p, J::chest) = -0.1 - 0.1 * flinch;
    at(p, J::neck) = -0.15 + (back ? 0.55 : -0.2) * flinch;
    at(p, J::head) = 0;
    at(p, J::sh_l) = 0.95; at(p, J::el_l) = 1.2; at(p, J::sh_r) = 0.8; at(p, J::el_r) = 1.35;
    at(p, J::hip_l) = 0.35 + 0.35 * flinch;
    at(p, J::kn_l) = -0.6 - 0.35 * flinch;
    at(p, J::hip_r) = -0.05; at(p, J::kn_r) = -0.45;
    return flinch;
}

void PoseSolver::_grapple_pose(const ViewInput& f, JointAngles& p) {
    // 1. The clinch.
    at(p, J::sh_l) = 1.4; at(p, J::el_l) = 0.45; at(p, J::sh_r) = 1.3; at(p, J::el_r) = 0.55;
    at(p, J::spine) = -0.15; at(p, J::neck) = -0.05;
    at(p, J::hip_l) = 0.35; at(p, J::kn_l) = -0.55; at(p, J::hip_r) = -0.2; at(p, J::kn_r) = -0.45;
    if (!f.grip.on) return;

    // 2. Each beat swings up over 4 frames, holds to frame 6 and is back by frame 14.
    const double since = _since_beat(f);
    const double amp = clamp01(since / 4.0) * clamp01(1 - (since - 6) / 8.0);

    // 3. Leaning in before the first beat.
    if (f.beat < 0) {
        at(p, J::spine) = -0.15 - 0.1 * clamp01(since / 8.0);
        return;
    }

    // 4. The beats.
    if (f.beat < f.grip.beat_count) {
        switch (f.grip.beat(f.beat)) {
            case body::Limb::knee:
                at(p, J::hip_r) = lerp(-0.2, 1.75, amp);
                at(p, J::kn_r) = lerp(-0.45, -1.9, amp);
                at(p, J::spine) = -0.15 - 0.2 * amp;
                at(p, J::sh_l) = 1.15; at(p, J::el_l) = 0.7; at(p, J::sh_r) = 1.1; at(p, J::el_r) = 0.8;
                break;
            case body::Limb::elbow:
                at(p, J::sh_r) = lerp(1.3, 1.55, amp);
                at(p, J::el_r) = lerp(0.55, 2.4, amp);
                at(p, J::chest) = -0.35 * amp;
                break;
            case body::Limb::head:
                at(p, J::neck) = -0.05 - 0.55 * amp;
                at(p, J::spine) = -0.15 - 0.3 * amp;
                break;
            default:   // palms, claws, arms: a rear-hand strike
                at(p, J::sh_r) = lerp(1.0, 1.55, amp);
                at(p, J::el_r) = lerp(1.6, 0.12, amp);
                at(p, J::chest) = -0.3 * amp;
                at(p, J::hip_r) = -0.2 - 0.15 * amp;
                break;
        }
        return;
    }

    // 5. The finishing throw.
    const double fin = clamp01(since / 5.0);
    switch (f.grip.fin) {
        case body::Finish::behind:
            at(p, J::spine) = lerp(-0.3, 0.45, fin);
            at(p, J::sh_l) = lerp(1.2, 2.5, fin);
            at(p, J::sh_r) = lerp(1.2, 2.3, fin);
            at(p, J::el_l) = 0.4; at(p, J::el_r) = 0.5; at(p, J::hip_l) = 0.6; at(p, J::kn_l) = -1.0;
            break;
        case body::Finish::slam:
            at(p, J::spine) = lerp(0.2, -0.85, fin);
            at(p, J::neck) = -0.3;
            at(p, J::sh_l) = lerp(2.0, 0.6, fin);
            at(p, J::sh_r) = lerp(2.0, 0.55, fin);
            at(p, J::el_l) = 0.3; at(p, J::el_r) = 0.3; at(p, J::hip_l) = 1.0; at(p, J::kn_l) = -1.3;
            at(p, J::hip_r) = 0.3; at(p, J::kn_r) = -1.1;
            break;
        case body::Finish::launch:
            at(p, J::hip_l) = lerp(0.3, 2.1, fin);
            at(p, J::kn_l) = lerp(-1.4, -0.15, fin);
            at(p, J::spine) = 0.3 * fin;
            at(p, J::sh_l) = 0.4; at(p, J::sh_r) = 0.3;
            break;
        default:   // toss
            at(p, J::sh_l) = lerp(1.2, 1.5, fin);
            at(p, J::el_l) = lerp(1.0, 0.1, fin);
            at(p, J::sh_r) = lerp(1.2, 1.45, fin);
            at(p, J::el_r) = lerp(1.1, 0.12, fin);
            at(p, J::spine) = -0.25; at(p, J::hip_l) = 0.6; at(p, J::kn_l) = -0.7; at(p, J::hip_r) = -0.45;
            at(p, J::kn_r) = -0.1;
            break;
    }
}

}  // namespace velmora
