// The pose brain of a fighter view: from the fighter's state it builds this frame's target joint pose
// (guard, state pose, block, cinematic, strike, reaction, kneel) and moves the body toward it with
// damped springs, leaning, lifting and sinking the whole body. Plain numbers only: the view copies
// the result onto its pivots.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "game/views/joint_pose.h"
#include "game/views/view_input.h"

namespace velmora {

// Where the solver puts the body this frame, for the scene nodes (and anyone who reads the pose).
struct RigPose {
    JointAngles angle{};        // each joint pivot's hinge
    double root_hinge = 0;      // lean about the across-body axis (the tilt, or the wall-jump flip)
    double root_yaw = 0;        // whole-body turn of a reaction
    double root_lift = 0;       // lift that keeps a leaning body off the floor
    double hips_y = 0.95;       // hips pivot height
    double hips_x = 0;          // hips forward offset: the lunge
    double chest_yaw = 0;       // the twist
    double head_yaw = 0;        // a reaction's head turn
};

// Where a strike is in its motion on one move frame, all dimensionless: extension (0 guard, 1 full
// reach, above 1 overshoot), commitment of the body, the limb's wind-up, a brief coil mid-startup and
// the re-chamber hump of the recovery.
struct StrikePhase {
    double e = 0, prox = 0, chamber = 0, load = 0, rec = 0;
    bool light = false;    // a light normal: quick, no hold, no hip sink
    bool shaped = false;   // neither light nor a counter
};

class PoseSolver {
public:
    static const JointAngles GUARD;
    static constexpr double EASE = 22.0;
    static constexpr int64_t GETUP_FRAMES = 34;
    static constexpr double SIDE_FRAMES = 18.0;
    static constexpr double HIP_Y = 0.95;
    static constexpr double SUBSTEP = 1.0 / 120.0;
    // A stalled frame is solved as this long, so it cannot run hundreds of substeps per joint.
    static constexpr double MAX_DELTA = 0.1;
    static constexpr double CHANNEL_RATE = 26.0;
    static constexpr double TWIST_ZETA = 0.8, LUNGE_ZETA = 0.85, IDLE_ZETA = 0.92;
    // The kneel's hips sink on a body that does not ground itself: with the hips at full height the
    // kneeling legs end 0.4 m above the floor; this puts the rear knee on it.
    static constexpr double KNEEL_DROP = 0.4;

    // Set once, before the first frame.
    std::string fid;
    bool tripo = false;       // the body is an auto-rigged model
    bool layer_on = false;    // its style layer is on
    bool grounds_self = false;// the body grounds its own feet: no root lift
    // "", "intro" or "win"; may change at any time.
    std::string act;

    // Persistent state.
    std::array<double, 17> cur{};   // the 16 joints and (last) the hips, always 0
    JointAngles vel{};
    double tilt = 0;
    double air_t = 0, land_t = 9;
    bool kneel = false;
    double zeta = 1.0;
    double twist = 0, lunge = 0, twist_v = 0, lunge_v = 0;
    HandPair hand_form = FIST_HANDS;
    JointAngles guard_p{};
    bool keyed_now = false;
    double atk_drop = 0, atk_snap = 45;
    bool rx_valid = false;
    int64_t rx_last_t = -1;
    body::ReactKind rx_name = body::ReactKind::none;
    double rx_twist = 0, rx_hyaw = 0, rx_shift = 0, rx_yaw = 0, rx_tilt = 0, rx_drop = 0, rx_hurt = 1;

    RigPose rig;
    // This frame's working values, kept for tools and tests: the target pose before the springs,
    // the hips sink asked for, the spring rate, and the lean's target and rate.
    JointAngles target{};
    double target_drop = 0, target_snap = 22, tilt_target = 0, tilt_rate = 7;

    // One frame: t is the view clock (already advanced by delta).
    void pose(const ViewInput& f, double delta, double t);

    // Substeps a frame of `delta` seconds takes (after the stall cap).
    static int substeps(double delta);

    // ---- strike shaping (pose_solver_strike.cpp) ----
    // Move keys struck with the lead arm (other arm strikes use the rear) and kicked with the lead
    // leg (other kicks use the rear).
    static bool lead_arm_key(std::string_view key);
    static bool lead_leg_key(std::string_view key);
    static StrikePhase strike_phase(const ViewMove& move, int64_t move_frame);
    // Bends the target pose into the move being played; sets zeta, twist, lunge, atk_drop, atk_snap,
    // hand_form and, through the key track, keyed_now.
    void _attack(const ViewInput& f, JointAngles& p);
    // Plays the move's key track over p when it has one and this body plays it; true when it did.
    bool _apply_keyed(JointAngles& p, const ViewMove& move, int64_t move_frame, std::string_view key);

    // ---- hit reactions and grapple poses (pose_solver_react.cpp) ----
    // Reaction strength by the hit's tier.
    static double rx_tier(body::Tier t);
    // The reaction envelope k frames after the hit.
    static double _rx_env(double k);
    // A hit reaction over the state pose, k frames after the hit; sets the rx_ outputs.
    void _react_apply(const ViewInput& f, JointAngles& p, int64_t k);
    // Frames since the last grapple beat (since the grab before the first).
    static double _since_beat(const ViewInput& f);
    // The holder's pose of a grapple.
    void _grapple_pose(const ViewInput& f, JointAngles& p);
    // The held fighter's pose; returns the flinch (0..1) that sinks the hips.
    double _held_pose(const ViewInput& f, JointAngles& p);

private:
    const JointPose* guards_[2] = {nullptr, nullptr};
    const JointPose* layer_guard_ = nullptr;
    std::string guards_for_;
    void _bind_styles();
};

}  // namespace velmora
