// One rendered frame of a fighter view: placement, wear and flash looks, face, pose and tells.
#include "game/views/view_state.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmora {

namespace {

using S = body::State;
using Z = body::Zone;
using T = body::Tier;
constexpr double PI = std::numbers::pi;
constexpr Rgb WHITE{1, 1, 1};
constexpr Rgb SPENT{0.4, 0.4, 0.42};        // a knocked-out body's grey
constexpr Rgb SPENT_FACE{0.6, 0.6, 0.62};

}  // namespace

double ViewState::recoil_amp_of(body::Tier t) {
    switch (t) {
        case T::light: return 0.03;
        case T::medium: return 0.05;
        case T::heavy: return 0.09;
        case T::special: return 0.1;
        case T::super: return 0.15;
        default: return 0.05;
    }
}

void ViewState::setup(std::string_view id, const BodyLook& l) {
    fid = std::string(id);
    look = l;
    solver.fid = fid;
}

ZoneList ViewState::sync(const ViewInput& f, double delta, double team_chi) {
    // 1. Clocks.
    t += delta;
    chi = team_chi;
    flash = std::max(0.0, flash - delta / HIT_FLASH_SEC);

    // 2. Side-step depth, eased in and out.
    const double zt =
        f.state == S::side ? SIDE_Z * double(f.side_dir) * std::sin(PI * clamp01(double(f.st_t) / SIDE_FRAMES)) : 0.0;
    zoff += (zt - zoff) * std::min(1.0, 16 * delta);

    // 3. Place, with the recoil of the last hit.
    recoil_t += delta;
    rec_x = f.x;
    rec_y = f.y;
    looks.x = f.x + recoil_x();
    looks.y = f.y;
    looks.z = zoff;

    // 4. Face along the facing, turned a little toward the camera.
    looks.yaw = f.facing >= 0 ? -TURN : PI + TURN;

    // 5-7. Wear, face, expression.
    ZoneList shattered;
    _zones(f, shattered);
    _face(f);
    const Expr e = (f.exhausted || f.state == S::kd) ? Expr::out : (f.state == S::hitstun ? Expr::hurt : Expr::fierce);
    expr = e;
    looks.expr = e;

    // 8. Pose.
    solver.pose(f, delta, t);

    // 9. Tells.
    _tells(f);
    return shattered;
}

void ViewState::_zones(const ViewInput& f, ZoneList& shattered) {
    for (size_t z = 0; z < body::ZONE_COUNT; ++z) {
        const int64_t s = f.stage[z];
        if (s >= 3 && shown_stage[z] < 3) shattered.push(static_cast<Z>(z));
        shown_stage[z] = s;
        ZoneLook& zl = looks.zones[z];
        zl.plates = s < 3;
        Rgb c = look.base[z];
        if (s >= 1) c = mix(c, BodyPlan::DUST, 0.25);
        if (s >= 2) c = mix(c, BodyPlan::BRUISE, 0.45);
        if (f.exhausted) c = mix(c, SPENT, 0.55);
        zl.albedo = c;
        double g = 0;
        Rgb ec = BodyPlan::CRACK;
        if (s >= 4) g = 0.6 + 0.4 * std::sin(9 * t);
        if (flash > 0 && flash_zone == static_cast<Z>(z)) {
            g = std::max(g, 2 * flash);
            ec = WHITE;
        }
        if (f.evolved > 0 && g < 0.5) {
            g = 0.45 + 0.25 * std::sin(6 * t);
            ec = look.elem_col;
        }
        zl.glow = Glow{g > 0, ec, g};
    }
}

void ViewState::_face(const ViewInput& f) {
    const int64_t h = f.stage[body::zi(Z::head)];
    Rgb c = mix(WHITE, lighten(BodyPlan::BRUISE, 0.3), 0.15 * double(h));
    if (f.exhausted) c = mix(c, SPENT_FACE, 0.5);
    looks.face_albedo = c;
    const Glow& head = looks.zones[body::zi(Z::head)].glow;
    looks.face_glow = Glow{head.on, head.color, 0.6 * head.energy};
}

void ViewState::_tells(const ViewInput& f) {
    // 1-2. Limbs and torso swell through a heavy move's startup and active frames. The flex is held
    // while the simulation counts the move active (move_frame below startup + active) and released on
    // the first recovery frame.
    double arms = 1, legs = 1, torso = 1;
    bool veins = false;
    if (f.move.on) {
        const ViewMove& m = f.move;
        const double su = double(m.startup);
        const double k = f.move_frame < m.startup + m.active ? clamp01(double(f.move_frame) / std::max(1.0, su)) : 0.0;
        double amount = 0;
        if (m.tier == T::medium) {
            amount = 0.1;
        } else if (m.tier == T::heavy || m.special) {
            amount = 0.22;
        } else if (m.super || m.tier == T::super) {
            amount = 0.3;
            veins = true;
        }
        double& region = m.limb == body::Limb::leg ? legs : arms;
        region = 1 + amount * k;
        if (amount >= 0.22) torso = 1 + 0.06 * k;
        if (m.counter && f.move_frame < m.startup + 2) looks.face_glow = Glow{true, WHITE, 1.5};
    }
    // 3. Evolution keeps the whole body pumped.
    if (f.evolved > 0) {
        veins = true;
        arms = std::max(arms, 1.12);
        legs = std::max(legs, 1.08);
        torso = std::max(torso, 1.05);
    }
    looks.flex_arms = arms;
    looks.flex_legs = legs;
    looks.flex_torso = torso;
    looks.veins = veins;

    // 5. Veins light the arms in the element colour.
    ZoneLook& arm = looks.zones[body::zi(Z::arms)];
    if (veins) arm.glow = Glow{true, look.elem_col, std::max(arm.glow.energy, 0.5 + 0.4 * std::sin(14 * t))};

    // 6. Sway: gentle when healthy (or out), heavy when hurt.
    const bool hurt = f.hp_frac < 0.3 && !f.exhausted;
    looks.chest_roll = hurt ? std::sin(t * 7) * 0.05 : std::sin(t * 3) * 0.015;

    // 7. A worn lead arm trembles.
    const int64_t as = f.stage[body::zi(Z::arms)];
    looks.tremble = (as >= 2 && f.can_act) ? std::sin(31 * t) * 0.04 * double(as) : 0.0;

    // 8. Hands glow while a super is stocked.
    for (size_t i = 0; i < 2; ++i) {
        looks.hand_albedo[i] = arm.albedo;
        if (chi >= 100 && !f.exhausted) looks.hand_glow[i] = Glow{true, look.elem_col, 0.55 + 0.3 * std::sin(5 * t)};
        else looks.hand_glow[i] = arm.glow;
    }
}

void ViewState::hit_flash(std::optional<body::Zone> zone, double dir, body::Tier tier) {
    flash = 1;
    flash_zone = zone;
    if (dir != 0) {
        recoil_dir = dir;
        recoil_amp = recoil_amp_of(tier);
        recoil_t = 0;
    }
}

double ViewState::recoil_x() const {
    if (recoil_t >= RECOIL_OUT + RECOIL_BACK) return 0;
    const double k = recoil_t < RECOIL_OUT ? recoil_t / RECOIL_OUT : 1 - (recoil_t - RECOIL_OUT) / RECOIL_BACK;
    return recoil_dir * recoil_amp * clamp01(k);
}

int64_t ViewState::max_stage() const { return *std::max_element(shown_stage.begin(), shown_stage.end()); }

ViewState::Offset ViewState::smooth_back(double prev_x, double prev_y, double x, double y, double frac) {
    const double bx = prev_x - x, by = prev_y - y;
    if (std::hypot(bx, by) >= SMOOTH_MAX_STEP) return {};
    const double k = 1 - frac;
    return {bx * k, by * k};
}

}  // namespace velmora
