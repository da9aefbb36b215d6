// The skinned model's finer rigs: the five-bone spine, neck, clavicles and limb rolls, the damped
// springs, corrective and face bones, and the cloth and hair chains.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/views/model_view.h"
#include "game/views/view_color.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_instance.h"
#include "platform/render/skeleton.h"
#include "sim/fighter.h"
#include "sim/move_record.h"

namespace velmora {

namespace {

// Turns joint angles and fighter state into bone rotations and offsets. _setup_v3 and
// _setup_tripo_face record rest positions, lengths and spring chains; afterwards _want_v2 fills
// the wanted rotations, sending limbs through _limb_v2, and calls _corr_drive and _face_drive for
// offsets in fpos and rotations in extra. _phys reads bone poses from the skeleton and writes
// rotations back to it, so the pose must already be applied. Smoothing state lives by name in v2s,
// and drove collects the bones that rig_report treats as driven.
const Vec3 SWING{-1, 0, 0};
const Vec3 UP{0, 1, 0};
const Vec3 FWD{0, 0, 1};
const Vec3 XP{1, 0, 0};
constexpr const char* FACE_NAMES[] = {"jaw",       "eye_l",     "eye_r",      "lid_up_l",   "lid_up_r", "lid_lo_l",
                                      "lid_lo_r",  "brow_in_l", "brow_in_r",  "brow_out_l", "brow_out_r", "mouth_l",
                                      "mouth_r",   "lip_up",    "lip_lo",     "cheek_l",    "cheek_r"};
constexpr const char* CORR_NAMES[] = {"elbow_corr_l", "elbow_corr_r", "knee_corr_l", "knee_corr_r",
                                      "deltoid_l",    "deltoid_r",    "glute_l",     "glute_r"};
// Spring settings for one kind of chain. k is squared before use as the pull toward the target, c
// is the velocity damping, and g is the share of straight down in the target direction, from 0 for
// the posed direction to 1 for hanging.
struct Phys {
    const char* kind;
    double k, c, g;
};
constexpr Phys PHYS[] = {{"hem", 34.0, 7.0, 0.55}, {"sash", 26.0, 4.5, 0.8}, {"sleeve", 30.0, 6.0, 0.6},
                         {"hair", 28.0, 5.0, 0.75}, {"bun", 40.0, 8.0, 0.12}};

double clampd(double v, double a, double b) { return std::clamp(v, a, b); }
Quat rot(Vec3 axis, double a) { return Quat::axis_angle(axis, float(a)); }

// The same id gives the same seed on every run, so blink timing is repeatable. The mask clears the
// top bit.
uint32_t hash_id(std::string_view s) {
    uint32_t h = 2166136261u;
    for (char c : s) h = (h ^ uint8_t(c)) * 16777619u;
    return h & 0x7fffffffu;
}

}  // namespace

// Splits a frame into steps of at most 0.008. A delta of 0.016 gives 2 and 1/60 gives 3; the tiny
// subtraction stops rounding error from adding a step to an exact multiple. Zero still gives one
// step, so callers can divide by the result.
int ModelView::spring_steps(double delta) { return std::max(1, int(std::ceil(delta / 0.008 - 1e-9))); }

// Damped spring stored under key; w sets its speed and z its damping, where 1 settles without
// overshoot. A new key starts at its target, so nothing swings in on first use. Each call advances
// the stored state, so a key should belong to one motion and be stepped once per update.
double ModelView::_spr(std::string_view key, double target, double delta, double w, double z) {
    auto it = v2s.find(key);
    if (it == v2s.end()) it = v2s.emplace(std::string(key), Spring{target, 0}).first;
    Spring& s = it->second;
    const int n = spring_steps(delta);
    const double h = delta / n;
    for (int i = 0; i < n; ++i) {
        // Velocity is updated before position, and the position uses the new velocity. This order
        // keeps the spring steadier than advancing both from old values.
        s.v += (w * w * (target - s.x) - 2 * z * w * s.v) * h;
        s.x += s.v * h;
    }
    return s.x;
}

ModelView::FaceSignals ModelView::_face_signals(const Fighter* f) const {
    FaceSignals o;
    if (f) {
        if (f->move) {
            const MoveRecord& m = *f->move;
            const double su = double(m.startup), ac = double(m.active), n = double(f->move_frame);
            // The shout swells late in startup and fades after the active frames. With startup 10
            // and active 3, up climbs from 0 at frame 4 to 1 at frame 11, while down holds 1 until
            // frame 13 and reaches 0 at frame 23.
            const double up = clampd((n - 0.4 * su) / (0.6 * su + 1), 0, 1);
            const double down = clampd(1 - (n - su - ac) / 10, 0, 1);
            // Later tests overwrite earlier ones, so a light special gets 1.0 and a super gets 1.2
            // whatever its tier.
            double w = 0.5;
            if (m.tier == Tier::medium) w = 0.75;
            if (m.tier == Tier::heavy) w = 1.0;
            if (m.special) w = 1.0;
            if (m.super) w = 1.2;
            o.kiai = up * down * w;
        } else if (f->state == FighterState::grapple) {
            o.kiai = 0.7;
        }
        // Uses the strength of the current reaction when it is valid, otherwise full pain.
        if (f->state == FighterState::hitstun) o.hurt = pose().rx_valid ? pose().rx_hurt : 1.0;
        if (f->state == FighterState::kd) o.hurt = 1;
        if (f->state == FighterState::blockstun) o.guard = 1;
        if (f->exhausted) o.droop = 1;
    }
    if (act == "win") o.smirk = 1;
    if (act == "intro") o.smirk = 0.35, o.guard = 0.3;
    return o;
}

// Gap between a sphere at hc of radius hr and the segment centred on c. ax must have unit length
// for half to be a true half-length. A negative result means the staff cuts into the sphere.
double ModelView::_staff_clear(Vec3 c, Vec3 ax, double half, Vec3 hc, double hr) {
    const Vec3 a = c - ax * float(half), b = c + ax * float(half);
    const Vec3 ab = b - a;
    const double l2 = std::max(1e-12, double(dot(ab, ab)));
    const double t = std::clamp(double(dot(hc - a, ab)) / l2, 0.0, 1.0);
    return double((hc - (a + ab * float(t))).length()) - hr;
}

// Moves p out to distance r from segment ab and returns it unchanged if it is already outside. The
// lower bound on l2 covers a segment of no length.
Vec3 ModelView::_push_out(Vec3 p, Vec3 a, Vec3 b, double r) {
    const Vec3 ab = b - a;
    const float l2 = std::max(0.0001f, dot(ab, ab));
    const float t = std::clamp(dot(p - a, ab) / l2, 0.f, 1.f);
    const Vec3 c = a + ab * t;
    const Vec3 d = p - c;
    if (d.length() >= float(r)) return p;
    // A point on the axis has no outward direction, so it is sent toward -z.
    const Vec3 dir = d.length() < 0.0001f ? Vec3{0, 0, -1} : d.normalized();
    return c + dir * float(r);
}

// ---------------------------------------------------------------- finer rigs

double ModelView::_limb_v2(std::vector<std::optional<Quat>>& want, const std::array<Joint, 3>& jns,
                           const std::array<std::array<double, 3>, 3>& rolls) {
    // Indexed by joint. Lead-side joints drive right-hand bones and rear-side joints left-hand
    // ones, so sh_l leads to upperarm_r.
    static const std::array<std::vector<const char*>, JOINT_COUNT> FIRST = {{
        {"spine_01"}, {"spine_02"}, {"neck_01"}, {"Head"}, {"upperarm_r"}, {"lowerarm_r"}, {"hand_r"},
        {"upperarm_l"}, {"lowerarm_l"}, {"hand_l"}, {"thigh_r"}, {"calf_r"}, {"foot_r"}, {"thigh_l"}, {"calf_l"},
        {"foot_l"},
    }};
    const auto& cur = pose().cur;
    double acc = 0;
    Quat al{}, pref{};
    for (size_t i = 0; i < 3; ++i) {
        // Wanted rotations are in model space, so a bone needs the sum of the angles above it:
        // 0.5, 0.4 and 0.1 give 0.5, 0.9 and 1.0. Adding before the bone lookup keeps the sum
        // right when a bone is missing.
        acc += cur[idx(jns[i])];
        const std::string bn = FIRST[idx(jns[i])][0];
        auto it = bone.find(bn);
        if (it == bone.end()) continue;
        const int b = it->second;
        // A bone without an alignment of its own keeps the one from the bone above it in the
        // chain.
        if (auto ab = align_b.find(b); ab != align_b.end()) al = ab->second;
        const Quat r = rot(SWING, acc) * al;
        Vec3 ax{0, -1, 0};
        // The roll axis is the bone's direction as posed, including roll inherited from above, so
        // rolling does not change where the bone points.
        if (auto d = d_rest.find(b); d != d_rest.end()) ax = (pref * r).rotate(d->second).normalized();
        const auto& rl = rolls[i];
        // rl holds three rolls about the same axis: for the bone itself, for its twist bone, and
        // for what is handed down through pref.
        want[size_t(b)] = (rot(ax, rl[0]) * pref * r * rest_g[size_t(b)]).normalized();
        const std::string stem = bn.substr(0, bn.size() - 2);
        if (stem == "upperarm" || stem == "lowerarm" || stem == "thigh" || stem == "calf")
            if (auto tw = bone.find(stem + "_twist_01" + bn.substr(bn.size() - 2)); tw != bone.end())
                want[size_t(tw->second)] = (rot(ax, rl[1]) * pref * r * rest_g[size_t(tw->second)]).normalized();
        pref = rot(ax, rl[2]) * pref;
    }
    return acc;
}

// Fills model-space rotations in want and small added ones in extra; bones it does not handle keep
// their entries. It steps the springs by delta, so calling it twice in one update would run them
// twice as fast.
void ModelView::_want_v2(std::vector<std::optional<Quat>>& want, std::map<int, Quat>& extra, double delta,
                         const Fighter* f) {
    static constexpr const char* SPINE_V2[] = {"spine_01", "spine_02", "spine_03", "spine_04", "spine_05"};
    // Shares of bend and yaw up the spine, rising to full at spine_05 so the back curves instead
    // of hinging. With s 0.2 and c 0.4, spine_01 bends 0.168 and spine_05 bends 0.6.
    static constexpr double SP_BEND_S[] = {0.6, 0.85, 1.0, 1.0, 1.0}, SP_BEND_C[] = {0.12, 0.3, 0.55, 0.8, 1.0},
                            SP_YAW[] = {0.0, 0.2, 0.45, 0.75, 1.0};
    const auto& cur = pose().cur;
    const double tilt = pose().tilt;
    const bool lying = tilt > 0.35;
    // Fades from 1 to 0 as tilt reaches 0.35, taking limb roll and head levelling with it as the
    // body goes down.
    const double upright = 1 - clampd(tilt / 0.35, 0, 1);
    const double s = cur[idx(Joint::spine)], c = cur[idx(Joint::chest)], k = cur[idx(Joint::neck)],
                 h = cur[idx(Joint::head)], tot = s + c, yaw = pose().rig.chest_yaw;
    const bool calm = f && !lying && !f->move &&
                      (f->state == FighterState::idle || f->state == FighterState::walk || f->state == FighterState::crouch);
    // The spring fades breathing in and out, so the chest does not jump when a move starts or
    // ends.
    breath_w = _spr("breath", calm ? 1 : 0, delta, 4, 1);
    const double br = std::sin(2 * std::numbers::pi * 0.27 * state().t) * breath_w;

    for (size_t i = 0; i < 5; ++i)
        if (auto it = bone.find(SPINE_V2[i]); it != bone.end()) {
            double a = s * SP_BEND_S[i] + c * SP_BEND_C[i];
            if (i == 3) a += 0.012 * br;
            if (i == 4) a += 0.02 * br;
            want[size_t(it->second)] = (rot(UP, yaw * SP_YAW[i]) * rot(SWING, a) * rest_g[size_t(it->second)]).normalized();
        }
    // The head gives back 30% of the torso's lean while upright, which keeps the gaze level: a
    // lean of 0.5 is reduced by 0.15.
    const double stab = 0.3 * tot * upright;
    const struct {
        const char* b;
        double bend, tw, hy;
    } necks[] = {{"neck_01", tot + 0.5 * k, 0.3, 0.25}, {"neck_02", tot + k, 0.1, 0.35}, {"Head", tot + k + h - stab, 0, 0.4}};
    for (const auto& nk : necks)
        if (auto it = bone.find(nk.b); it != bone.end())
            want[size_t(it->second)] = (rot(UP, yaw * nk.tw + pose().rx_hyaw * nk.hy) * rot(SWING, nk.bend) *
                                        rest_g[size_t(it->second)]).normalized();

    // Arms: the lead chain drives the model's right side (sigma -1), the rear chain its left.
    const std::array<std::array<Joint, 3>, 2> arms = {{{Joint::sh_l, Joint::el_l, Joint::wr_l}, {Joint::sh_r, Joint::el_r, Joint::wr_r}}};
    for (size_t a = 0; a < 2; ++a) {
        const double sg = a == 0 ? -1.0 : 1.0;
        const std::string key = a == 0 ? "sh_l" : "sh_r";
        const double sh = cur[idx(arms[a][0])], el = cur[idx(arms[a][1])];
        // Close to 1 only for an arm both raised and straight. With sh at 1.1, an elbow of 0 gives
        // 1, 0.75 gives 0.5, and 1.5 or more gives 0.
        const double ext = clampd(sh / 1.1, 0, 1) * clampd(1 - std::abs(el) / 1.5, 0, 1);
        const double raise = clampd(sh / 1.4, 0, 1.2);
        const double roll = _spr("rt" + key, 1.25 * ext * upright, delta, 14, 0.8);
        const double elev = _spr("el" + key, 0.22 * raise + 0.02 * br, delta, 12, 0.85);
        const double prot = _spr("pr" + key, 0.45 * clampd(sh / 1.2, 0, 1) * (0.35 + 0.65 * ext), delta, 12, 0.85);
        // sg mirrors the lift and the forward swing between the two collarbones.
        if (auto cl = bone.find(a == 0 ? "clavicle_r" : "clavicle_l"); cl != bone.end())
            extra[cl->second] = rot(FWD, sg * elev) * rot(UP, -sg * prot);
        // The upper arm takes 30% of the roll and the forearm 70%. Within each, the bone gets a
        // small part, its twist bone most and the next bone all of it, so the skin twists
        // gradually toward the wrist instead of wringing at one joint.
        const double ru = 0.3 * sg * roll, rp = 0.7 * sg * roll;
        _limb_v2(want, arms[a], {{{0.3 * ru, 0.75 * ru, ru}, {0.15 * rp, 0.8 * rp, rp}, {0, 0, 0}}});
    }
    const bool grounded = f && f->y <= 0.05 && !lying;
    const std::array<std::array<Joint, 3>, 2> legs = {{{Joint::hip_l, Joint::kn_l, Joint::an_l}, {Joint::hip_r, Joint::kn_r, Joint::an_r}}};
    for (size_t a = 0; a < 2; ++a) {
        const double sg = a == 0 ? -1.0 : 1.0;
        const std::string key = a == 0 ? "hip_l" : "hip_r";
        const double hip = cur[idx(legs[a][0])];
        const double turn = _spr("tn" + key, 0.35 * clampd(hip / 1.2, 0, 1) * upright, delta, 12, 0.85);
        const double r = -sg * turn, fr = 0.3 * r;
        const double foot = _limb_v2(want, legs[a], {{{0.3 * r, 0.75 * r, r}, {0.1 * fr, 0.75 * fr, fr}, {0, 0, 0}}});
        const double plant = _spr("pl" + key, grounded ? 1 : 0, delta, 14, 1);
        // foot is the summed hip, knee and ankle angle. When it drops below 0.04 the toe turns
        // back by the difference, so -0.3 gives 0.34. Planting weights this, and a playing clip
        // fades it out.
        const double release = clampd(0.04 - foot, 0, 0.9) * plant * (1 - clip_w);
        if (auto toe = bone.find(a == 0 ? "ball_r" : "ball_l"); toe != bone.end() && release > 0.0005)
            extra[toe->second] = rot(SWING, release);
    }
    // Turns the legs alone about the vertical. The factor goes on the left because want is in
    // model space, and the step comes after both legs are solved so that thigh, calf and foot turn
    // together.
    if (tripo_ && std::abs(layer_yaw) > 0.001)
        for (size_t i = 0; i < want.size(); ++i) {
            if (!want[i]) continue;
            const std::string& n = skel->bone_name(int(i));
            if (n.rfind("thigh", 0) == 0 || n.rfind("calf", 0) == 0 || n.rfind("foot", 0) == 0 || n.rfind("ball", 0) == 0)
                want[i] = (rot(UP, layer_yaw) * *want[i]).normalized();
        }
    if (v3) _corr_drive();
    // The face moves on a third-generation rig and on an auto-rigged head alike.
    if (v3 || tface) _face_drive(extra, delta, f);
}

// ---------------------------------------------------------------- correctives and faces

void ModelView::_setup_v3(const std::string& id) {
    if (!v3) return;
    v2 = true;
    blink_seed = hash_id(id);
    // Spreads the first blink between 1.0 and 3.97 according to the id.
    next_blink = 1.0 + double(blink_seed % 100) * 0.03;
    for (const char* n : FACE_NAMES)
        if (auto it = bone.find(n); it != bone.end()) pos_rest[it->second] = skel->bone_rest(it->second).origin;
    for (const char* n : CORR_NAMES)
        if (auto it = bone.find(n); it != bone.end()) pos_rest[it->second] = skel->bone_rest(it->second).origin;
    auto gpos = [&](const char* n) { return skel->bone_global_rest(bone.at(n)).origin; };
    // Eye distance is the unit for the facial offsets, so one set of factors fits heads of
    // different size. It has to be known before the mouth decal is built below.
    if (bone.count("eye_l") && bone.count("eye_r")) face_d = std::abs(gpos("eye_l").x - gpos("eye_r").x);
    auto blen = [&](const std::string& a, const std::string& b) {
        if (!bone.count(a) || !bone.count(b)) return 0.3;
        return double((gpos(a.c_str()) - gpos(b.c_str())).length());
    };
    for (const char* sd : {"_l", "_r"}) {
        const std::string s = sd;
        // Elbow and shoulder correctives scale with the upper arm, knee and glute ones with the
        // thigh. blen returns 0.3 if an end bone is missing.
        for (const char* n : {"elbow_corr", "deltoid"})
            if (auto it = bone.find(n + s); it != bone.end()) corr_len[it->second] = blen("upperarm" + s, "lowerarm" + s);
        for (const char* n : {"knee_corr", "glute"})
            if (auto it = bone.find(n + s); it != bone.end()) corr_len[it->second] = blen("thigh" + s, "calf" + s);
    }
    // Spring chains: "px_" bones grouped by their name up to the last "_".
    std::map<std::string, size_t> of;
    for (int i = 0; i < skel->bone_count(); ++i) {
        const std::string& n = skel->bone_name(i);
        if (n.rfind("px_", 0) != 0) continue;
        // "px_hair_l_2" belongs to chain "px_hair_l" and has kind "hair". Bones join in skeleton
        // order, so a rig must number each chain from root to tip for the links below to be right.
        const std::string cid = n.substr(0, n.find_last_of('_'));
        auto it = of.find(cid);
        if (it == of.end()) {
            // The index is taken before push_back, so it matches the slot the new chain is about
            // to fill.
            it = of.emplace(cid, px.size()).first;
            Chain ch;
            const size_t a = cid.find('_') + 1, b = cid.find('_', a);
            ch.kind = cid.substr(a, b == std::string::npos ? std::string::npos : b - a);
            px.push_back(ch);
        }
        px[it->second].bones.push_back(i);
    }
    for (Chain& ch : px) {
        Vec3 prev{0, -1, 0};
        double prev_len = 0;
        for (size_t k = 0; k < ch.bones.size(); ++k) {
            const int b = ch.bones[k];
            const Vec3 here = skel->bone_global_rest(b).origin;
            Vec3 dir = prev;
            double len;
            if (k + 1 < ch.bones.size()) {
                const Vec3 d = skel->bone_global_rest(ch.bones[k + 1]).origin - here;
                len = double(d.length());
                dir = d / float(std::max(0.0001, len));
            } else {
                // The last bone has no next bone to measure, so it keeps the previous direction at
                // 90% of the previous length, at least 0.04. A chain of one points straight down
                // with length 0.1.
                len = ch.bones.size() == 1 ? 0.1 : std::max(0.9 * prev_len, 0.04);
            }
            ch.len.push_back(len);
            // Stored in the bone's rest frame, so _phys can turn it by the current pose to find
            // where the link would point without physics.
            ch.dloc.push_back(rest_g[size_t(b)].inverse().rotate(dir).normalized());
            ch.p.push_back({});
            ch.v.push_back({});
            drove.insert(b);
            prev = dir;
            prev_len = len;
        }
    }
    _build_mouth_decal();
}

void ModelView::_setup_tripo_face(const std::string& id) {
    // An auto-rigged head qualifies only with a jaw and both mouth corners; other face bones are
    // optional and are skipped where absent.
    tface = tripo_ && bone.count("jaw") && bone.count("mouth_l") && bone.count("mouth_r");
    if (!tface) return;
    blink_seed = hash_id(id);
    for (const char* n : FACE_NAMES)
        if (auto it = bone.find(n); it != bone.end()) {
            pos_rest[it->second] = skel->bone_rest(it->second).origin;
            face_bones.insert(it->second);
        }
    // Here the unit is the mouth's width rather than the eye distance, with a floor of 0.02 so
    // that later divisions by it hold.
    face_d = std::max(0.02, double(std::abs(skel->bone_global_rest(bone.at("mouth_l")).origin.x -
                                            skel->bone_global_rest(bone.at("mouth_r")).origin.x)));
}

// Takes an offset in model space and stores it in the parent's rest frame. A missing bone is
// ignored, so callers need not check first.
void ModelView::_loff(const char* bn, Vec3 v) {
    auto it = bone.find(bn);
    if (it == bone.end()) return;
    const int p = parent[size_t(it->second)];
    fpos[it->second] = p >= 0 ? rest_g[size_t(p)].inverse().rotate(v) : v;
    drove.insert(it->second);
}

void ModelView::_corr_drive() {
    const auto& cur = pose().cur;
    for (const char* sd : {"l", "r"}) {
        // The model's left bones follow the rear (_r) joints.
        const bool left = sd[0] == 'l';
        const double el = clampd(cur[idx(left ? Joint::el_r : Joint::el_l)] / 2, 0, 1.15);
        // Knees bend with negative angles, hence the minus sign. Bends in the wrong direction
        // clamp to zero.
        const double kn = clampd(-cur[idx(left ? Joint::kn_r : Joint::kn_l)] / 2, 0, 1.15);
        const double sh = clampd(cur[idx(left ? Joint::sh_r : Joint::sh_l)] / 1.6, 0, 1.1);
        // The lower limit is negative, so the glute bone can also sink a little when the leg
        // swings back.
        const double hp = clampd(cur[idx(left ? Joint::hip_r : Joint::hip_l)] / 1.5, -0.3, 1.1);
        const std::pair<std::string, double> amp[] = {{"elbow_corr_", 0.14 * el}, {"knee_corr_", 0.12 * kn},
                                                      {"deltoid_", 0.13 * sh},     {"glute_", 0.2 * hp}};
        for (const auto& [stem, a] : amp)
            if (auto it = bone.find(stem + sd); it != bone.end()) {
                const double len = corr_len.count(it->second) ? corr_len[it->second] : 0.3;
                // Pushes the bone along its own y axis. An elbow at 1.0 gives el 0.5, and with a
                // length of 0.3 the offset is 0.14 * 0.5 * 0.3 = 0.021.
                fpos[it->second] = skel->bone_rest(it->second).rotation.rotate({0, 1, 0}) * float(a * len);
                drove.insert(it->second);
            }
    }
}

void ModelView::_face_drive(std::map<int, Quat>& extra, double delta, const Fighter* f) {
    auto jit = bone.find("jaw");
    if (jit == bone.end()) return;
    const FaceSignals raw = _face_signals(f);
    const double kiai = _spr("f_kiai", raw.kiai, delta, 30, 0.8), hurt = _spr("f_hurt", raw.hurt, delta, 26, 0.9),
                 guard = _spr("f_guard", raw.guard, delta, 20, 1), smirk = _spr("f_smirk", raw.smirk, delta, 10, 1),
                 droop = _spr("f_droop", raw.droop, delta, 8, 1);
    double bl = 0;
    if (!tripo_) {
        const double t = state().t;
        // blink_t counts up during a blink and is -1 between blinks. The half sine closes and
        // reopens the lids within 0.14, and the next blink follows 2.0 to 4.9 later, varied by
        // seed and time.
        if (blink_t >= 0) {
            blink_t += delta;
            bl = std::sin(std::numbers::pi * clampd(blink_t / 0.14, 0, 1));
            if (blink_t > 0.14) {
                blink_t = -1;
                next_blink = t + 2.0 + double((blink_seed + uint32_t(std::floor(7 * t))) % 30) * 0.1;
            }
        } else if (t >= next_blink) {
            blink_t = 0;
        }
    }
    // The strongest of blink, fatigue and pain sets the lids instead of their sum, so a blink
    // during pain does not add up. Shouting and guarding then narrow them further.
    const double lids = clampd(std::max({bl, 0.55 * droop, 0.85 * hurt}) + 0.35 * kiai + 0.15 * guard, 0, 1);
    // face_d measures the mouth on auto-rigged heads, so the unit is scaled down before the same
    // factors are applied.
    const double d = face_d * (tripo_ ? 0.55 : 1.0);
    const double open = clampd(0.5 * kiai + 0.2 * hurt + 0.15 * droop, 0, 1);
    const Quat J = rot(XP, (tripo_ ? 0.2 : 0.5) * open);
    extra[jit->second] = J;
    drove.insert(jit->second);
    const double facing = f ? double(f->facing) : 1.0;
    const double eyaw = 0.85 * clampd(0.22 * facing, -0.5, 0.5), pitch = -0.05 + 0.1 * hurt;
    for (const char* e : {"eye_l", "eye_r"})
        if (auto it = bone.find(e); it != bone.end()) {
            extra[it->second] = rot(UP, eyaw) * rot(XP, pitch);
            drove.insert(it->second);
        }
    for (const char* e : {"lid_up_l", "lid_up_r"})
        if (auto it = bone.find(e); it != bone.end()) extra[it->second] = rot(XP, 0.72 * lids), drove.insert(it->second);
    for (const char* e : {"lid_lo_l", "lid_lo_r"})
        if (auto it = bone.find(e); it != bone.end()) extra[it->second] = rot(XP, -0.3 * lids), drove.insert(it->second);
    const double ang = clampd(0.9 * kiai + 0.7 * hurt + 0.5 * guard, 0, 1.2), lift = 0.3 * smirk + 0.25 * droop,
                 smile = 0.9 * smirk, grim = clampd(0.9 * hurt + 0.5 * guard + 0.4 * kiai, 0, 1),
                 squint = clampd(0.8 * hurt + 0.4 * guard + 0.3 * kiai + 0.3 * smirk, 0, 1);
    const Vec3 j = skel->bone_global_rest(jit->second).origin;
    const float df = float(d);
    for (const char* sd : {"l", "r"}) {
        // The right mouth corner rises 55% as far as the left, which makes the smile a lopsided
        // smirk.
        const double g = sd[0] == 'l' ? 1 : -1, b = sd[0] == 'l' ? 1 : 0.55;
        const std::string s = sd;
        _loff(("brow_in_" + s).c_str(), Vec3(float(-g * 0.17 * ang), float(lift - 0.34 * ang), 0) * df);
        _loff(("brow_out_" + s).c_str(), Vec3(0, float(1.2 * lift - 0.12 * ang), 0) * df);
        Vec3 mouth = Vec3(float(g * (0.12 * smile + 0.3 * grim + 0.22 * kiai)), float(0.34 * smile * b - 0.1 * grim), 0) * df;
        if (auto it = bone.find("mouth_" + s); it != bone.end()) {
            const Vec3 m = skel->bone_global_rest(it->second).origin - j;
            // The corners follow half of the jaw's swing about its pivot, so the mouth stretches
            // between the still upper lip and the dropping lower one.
            mouth += (J.rotate(m) - m) * 0.5f;
        }
        _loff(("mouth_" + s).c_str(), mouth);
        _loff(("cheek_" + s).c_str(), Vec3(0, float(0.3 * squint + 0.2 * smile), float(0.06 * squint)) * df);
    }
    _loff("lip_up", Vec3(0, float(0.1 * open + 0.04 * grim), 0) * df);
    _loff("lip_lo", Vec3(0, float(-0.06 * open), 0) * df);
    if (mouth_decal) {
        const Vec3 u = skel->bone_global_rest(bone.at("lip_up")).origin, l = skel->bone_global_rest(bone.at("lip_lo")).origin;
        // How far the jaw's swing drops the lower lip, less a margin.
        const double gap = std::max(0.0, double(l.y - (j + J.rotate(l - j)).y) - 0.1 * d);
        // A nearly closed mouth shows no decal. The lip lookups above cannot fail, because the
        // decal is built only when both lip bones and the head exist.
        mouth_decal->visible = gap > 0.05 * d;
        const Vec3 c = (u + l) * 0.5f + Vec3{0, float(-gap / 2), float(0.05 * d)};
        // The centre is worked out in model space at rest, but the decal hangs on the head
        // attachment, so it is converted to the head's rest frame.
        mouth_decal->position = skel->bone_global_rest(bone.at("Head")).inverse().xform(c);
        mouth_decal->scale = {float(0.62 + 0.12 * open), float(std::max(0.01, 0.42 * gap / d)), 0.12f};
    }
}

// Makes the dark mouth interior, a squashed sphere that stays hidden until _face_drive finds the
// lips apart. It is unshaded, so scene light does not brighten the opening.
void ModelView::_build_mouth_decal() {
    if (!bone.count("lip_up") || !bone.count("lip_lo") || !bone.count("Head")) return;
    auto* att = skel->add<BoneAttachment>("mouth_follow", "Head");
    mouth_decal = att->add<MeshInstance>(Mesh::sphere(float(0.5 * face_d), float(face_d), 14, 6), "mouth");
    auto m = std::make_shared<StandardMaterial>();
    m->unshaded = true;
    m->albedo = {0.24f, 0.07f, 0.07f};
    m->roughness = 1;
    mouth_decal->material_override = m;
    mouth_decal->visible = false;
}

// ---------------------------------------------------------------- cloth and hair

void ModelView::_phys(double delta) {
    // A zero delta would make the step length zero with nothing to simulate, so the chains keep
    // their state.
    if (px.empty() || !scene() || delta <= 0) return;
    // Link ends are simulated in world space, so walking or turning drags the cloth behind. Wi
    // brings the result back to the skeleton.
    const Mat4 W = skel->global_matrix(), Wi = W.inverse();
    const float s = W.column(1).length();
    auto wpos = [&](int b) { return W.point(skel->bone_global_pose(b).origin); };
    // The world length of the thigh sets the capsule radii, so they grow with the model; 0.3
    // stands in when the leg bones are missing.
    double leg = 0.3 * s;
    if (bone.count("thigh_l") && bone.count("calf_l"))
        leg = s * (skel->bone_global_rest(bone["thigh_l"]).origin - skel->bone_global_rest(bone["calf_l"]).origin).length();
    struct Cap {
        Vec3 a, b;
        double r;
    };
    std::vector<Cap> legs, torso;
    for (const char* sd : {"_l", "_r"}) {
        const std::string x = sd;
        if (bone.count("thigh" + x) && bone.count("calf" + x))
            legs.push_back({wpos(bone["thigh" + x]), wpos(bone["calf" + x]), 0.2 * leg});
        if (bone.count("calf" + x) && bone.count("foot" + x))
            legs.push_back({wpos(bone["calf" + x]), wpos(bone["foot" + x]), 0.17 * leg});
    }
    if (bone.count("spine_01") && bone.count("neck_01"))
        torso.push_back({wpos(bone["spine_01"]), wpos(bone["neck_01"]), 0.34 * leg});
    const int n = spring_steps(delta);
    const float h = float(delta / n);
    for (Chain& ch : px) {
        const Phys* ph = &PHYS[0];
        for (const Phys& p : PHYS)
            if (ch.kind == p.kind) ph = &p;
        // Hems and sashes collide with the legs, sleeves and hair with the torso. A bun collides
        // with nothing.
        const std::vector<Cap>& cols = (ch.kind == "hem" || ch.kind == "sash") ? legs
                                       : (ch.kind == "sleeve" || ch.kind == "hair") ? torso
                                                                                    : std::vector<Cap>{};
        for (size_t k = 0; k < ch.bones.size(); ++k) {
            const int b = ch.bones[k];
            // Read inside the loop, after the previous link has been written, because a link hangs
            // from the one before it.
            const Transform gp = skel->bone_global_pose(b);
            const Vec3 head = W.point(gp.origin);
            const float L = float(ch.len[k]) * s;
            const Vec3 r = W.dir(gp.rotation.rotate(ch.dloc[k])).normalized();
            // Mixes the posed direction with straight down, then restores the link length. For a
            // hem this is 45% pose and 55% down.
            const Vec3 target = head + (r * float(1 - ph->g) + Vec3{0, -1, 0} * float(ph->g)).normalized() * L;
            Vec3 p = ch.p[k], v = ch.v[k];
            // Restarts the link at its posed place on first use, or when it is more than three
            // lengths away, as after a teleport. Otherwise it would whip across the scene.
            if (!ch.init || (p - head).length() > 3 * L) p = head + r * L, v = {};
            for (int i = 0; i < n; ++i) {
                v += ((target - p) * float(ph->k * ph->k) - v * float(ph->c)) * h;
                p += v * h;
                // The length is restored before and after the collision push. The second time
                // matters most: a capsule can move the point off its radius, and the link must not
                // stretch.
                p = head + (p - head).normalized() * L;
                for (const Cap& c : cols) p = _push_out(p, c.a, c.b, c.r);
                p = head + (p - head).normalized() * L;
            }
            ch.p[k] = p;
            ch.v[k] = v;
            const Vec3 cur_dir = gp.rotation.rotate(ch.dloc[k]);
            const Vec3 want_dir = Wi.dir(p - head);
            const Quat turn = _rot_between(cur_dir, want_dir);
            const int pa = parent[size_t(b)];
            const Quat pg = pa >= 0 ? skel->bone_global_pose(pa).rotation : Quat{};
            // turn is expressed in skeleton space, while the bone pose is stored relative to the
            // parent, so the parent's rotation is taken out.
            skel->set_bone_pose_rotation(b, (pg.inverse() * turn * gp.rotation).normalized());
        }
        ch.init = true;
    }
}

}  // namespace velmora

namespace velmora {

// Counts face, corrective, metacarpal and spring bones, and names those found in the rig that
// nothing has marked as driven. Without a skeleton the report is empty; a rig that is neither
// auto-rigged nor v3 gets only the bone total and flags.
ModelView::RigReport ModelView::rig_report() const {
    RigReport r;
    if (!skel) return r;
    r.bones = skel->bone_count();
    r.v3 = v3;
    r.tface = tface;
    if (!tripo_ && !v3) return r;
    auto in = [](const char* const* list, size_t n, const std::string& s) {
        return std::any_of(list, list + n, [&](const char* x) { return s == x; });
    };
    for (int i = 0; i < skel->bone_count(); ++i) {
        const std::string& n = skel->bone_name(i);
        int* tag = nullptr;
        // On auto-rigged heads the eye and lid bones are left out of the count.
        if (in(FACE_NAMES, std::size(FACE_NAMES), n) && (v3 || (n.rfind("eye", 0) != 0 && n.rfind("lid", 0) != 0)))
            tag = &r.face;
        else if (v3 && in(CORR_NAMES, std::size(CORR_NAMES), n)) tag = &r.corr;
        else if (n.find("_metacarpal") != std::string::npos) tag = &r.meta;
        else if (v3 && n.rfind("px_", 0) == 0) tag = &r.phys;
        if (!tag) continue;
        ++*tag;
        // Chain bones enter drove during setup, but face and corrective bones do so only when
        // driven. A report taken before the first _want_v2 would therefore list those as undriven.
        if (!drove.count(i)) r.undriven.push_back(n);
    }
    return r;
}

}  // namespace velmora
