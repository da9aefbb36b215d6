// The effects layer's answer to each fight event: impacts, guard and parry flashes, wall and floor dust,
// weapon glints, projectile launches and fizzles, and the charge of a projectile special.
#include <algorithm>
#include <cmath>

#include "game/arena/vfx.h"
#include "sim/fighter.h"
#include "sim/match.h"
#include "sim/move_record.h"
#include "sim/moves.h"

namespace velmora {

namespace {

// Turns one fight event into flares, slashes, particles and floor rings, picking the pieces in a
// single switch on the event type. Positions come mostly from the event, colours from its element
// text or from the fighter now current on a side. The match may be null: the helpers then fall
// back to white and to the event's own x, and the cases that need a fighter leave early. Two
// pieces of state outlive a call: the counter flag waits for the next hit, and the fizzle flags
// wait for the projectile sync. A counter_hit must therefore come before its hit, and a fizzle
// before the sync that ends its view.
float sgn(double v) { return v > 0 ? 1.f : (v < 0 ? -1.f : 0.f); }

}  // namespace

// White stands in for a missing match or a side outside 0 and 1. That lets callers pass 1 - side
// for the opponent unchecked: a side of 2 becomes -1 and simply gives white.
Color Vfx::_own(const Match* m, int64_t side) const {
    if (!m || side < 0 || side > 1) return {1, 1, 1, 1};
    return element_color(m->cur(side).element());
}

// The fighter's present x wins over the event's x whenever the match can supply it. Height and
// depth are left at zero, so callers add their own offset or take only x.
Vec3 Vfx::_point(const FightEvent& e, const Match* m, int64_t side) const {
    if (m && side >= 0 && side <= 1) return {float(m->cur(side).x), 0, 0};
    return {float(e.real("x")), 0, 0};
}

void Vfx::_dust(Vec3 pos, int amount, double speed, double size, Vec3 gravity, double life, double spread, Vec3 dir) {
    _tparticles(pos, DUST, "smoke_07", amount, speed, size, gravity, life, spread, dir, false);
}

void Vfx::on_event(const FightEvent& e, const Match* m) {
    const int64_t side = e.integer("side");
    const float x = float(e.real("x")), y = float(e.real("y"));
    switch (e.type()) {
        case EventType::counter_hit:
            // Idempotent: a second report of the same strike leaves one mark for its hit.
            pending_counter = true;
            break;
        case EventType::hit: {
            int dir = side == 1 ? 1 : -1;
            // The streak follows the facing of the fighter opposite to side, which stays right
            // after the two have changed places. The guess from side alone serves only without a
            // usable match. With side 0 and fighter 1 facing -1, both ways give -1.
            if (m && side >= 0 && side <= 1) dir = m->cur(1 - side).facing < 0 ? -1 : 1;
            impact({x, y, 0.3f}, element_color(e.text("element")), e.text("tier"), dir, pending_counter);
            // Spent by the first hit after the report, whatever its tier, so later hits of a combo
            // don't carry the gold mark too.
            pending_counter = false;
            break;
        }
        case EventType::wall_jump: {
            // Points back towards the middle of the arena: x = 5 gives -1, x = -5 gives 1, and x =
            // 0 counts as the left half.
            const float away = x > 0 ? -1.f : 1.f;
            const Vec3 p{x, y, 0.2f};
            _flare_piece("fx_ring", p, {0.95f, 0.9f, 0.78f}, 1.0, 0.28, 0.3, 2.2, 0.9);
            _dust(p, 10, 2.8, 0.6, {0, -0.5f, 0}, 0.7, 70.0, {away, 0.2f, 0});
            _slash("fx_speed", p + Vec3{0.7f * away, 0, 0}, lighten(_own(m, side), 0.4), 1.8, 0.7, int(away), 0.22, 0.0,
                   0.0);
            break;
        }
        case EventType::wall:
        case EventType::wall_splat: {
            // The mark is pinned to 6.3 on the side the event happened, not to the fighter's own
            // x: 5.8 becomes 6.3 and -5.8 becomes -6.3. Only the height is taken from the event.
            const Vec3 wp{6.3f * sgn(x), y, 0.25f};
            // The flash wears the opponent's colour, not that of the side named in the event.
            const Color att = _own(m, 1 - side);
            _flare_piece("fx_star", wp, lighten(att, 0.4), 2.0, 0.2, 0.4, 1.3, 1.0);
            _flare_piece("fx_ring", wp, att, 1.0, 0.3, 0.3, 3.0, 0.9);
            _dust(wp, 12, 3.0, 0.7, {0, -0.8f, 0}, 0.8, 80.0, {-sgn(x), 0.2f, 0});
            break;
        }
        case EventType::tornado: {
            const Color own = _own(m, side);
            _spin("proj_air", {x, y, 0.25f}, lighten(own, 0.5), 1.6, 0.45, 0.4, 1.5, 14.0);
            _flare_piece("fx_ring", {x, y, 0.25f}, own, 1.0, 0.3, 0.3, 2.4, 0.9);
            // The spiral part stacks its spheres upward from its position to 1.08 above it, so
            // starting 0.6 lower puts the event's point near its middle.
            _part("spiral", {x, y - 0.6f, 0}, 1, own, false);
            break;
        }
        case EventType::swing: {
            if (!m || side < 0 || side > 1) break;
            const Fighter& f = m->cur(side);
            // Only airborne swings get a crescent. The height read here is the fighter's present
            // one, not the event's y.
            if (f.y <= 0.3) break;
            const double b = e.text("tier") == "heavy" ? 1.5 : 1.0;
            const int fc = f.facing < 0 ? -1 : 1;
            // Offset and angles are multiplied by the facing so the sweep mirrors: 0.6 and -0.4
            // when facing right become -0.6 and 0.4 when facing left. A heavy swing grows from 1.7
            // to 2.55.
            _slash("fx_crescent", {float(f.x + 0.55 * fc), float(f.y + 1.0), 0.f}, lighten(_own(m, side), 0.35),
                   1.7 * b, 1.7 * b, fc, 0.2, 0.6 * fc, -0.4 * fc);
            break;
        }
        case EventType::block:
            _flare_piece("fx_ring", {x, y, 0.3f}, {0.8f, 0.9f, 1.0f}, 1.0, 0.18, 0.3, 1.1, 0.8);
            break;
        case EventType::parry:
            _flare_piece("fx_cross", {x, y, 0.3f}, GOLD, 2.4, 0.3, 0.4, 1.6, 1.0);
            _flare_piece("fx_ring", {x, y, 0.3f}, {1.0f, 0.95f, 0.7f}, 1.0, 0.4, 0.3, 3.6, 0.9);
            // This second ring is wider and lasts longer than the first, 0.55 against 0.4, so a
            // gold rim is still spreading when the pale one has gone.
            _flare_piece("fx_ring", {x, y, 0.3f}, GOLD, 1.0, 0.55, 0.2, 5.0, 0.6);
            break;
        case EventType::just_guard:
            _flare_piece("fx_ring", {x, y, 0.3f}, {0.55f, 0.85f, 1.0f}, 1.0, 0.35, 0.3, 2.6, 0.9);
            _flare_piece("fx_star", {x, y, 0.3f}, {0.7f, 0.92f, 1.0f}, 1.3, 0.2, 0.4, 1.2, 1.0);
            break;
        case EventType::clash:
            _flare_piece("fx_star", {x, y, 0.3f}, {1, 1, 1}, 1.6, 0.2, 0.4, 1.3, 1.0);
            _flare_piece("fx_ring", {x, y, 0.3f}, {1.0f, 0.95f, 0.8f}, 1.0, 0.3, 0.3, 2.2, 0.8);
            break;
        case EventType::tech_roll:
            _floor_ring({x, 0.04f, 0.2f}, SAND, 1.6, 0.35);
            break;
        case EventType::ko: {
            const Color own = _own(m, side);
            // The flash sits at a fixed height of 1.1 and the event's y is ignored, so it looks
            // the same whether the fighter fell standing or in the air.
            _flare_piece("fx_star", {x, 1.1f, 0.3f}, lighten(own, 0.5), 2.4, 0.3, 0.4, 1.4, 1.0);
            _flare_piece("fx_ring", {x, 1.1f, 0.3f}, own, 1.0, 0.5, 0.3, 4.0, 0.9);
            _floor_ring({x, 0.04f, 0.2f}, lighten(own, 0.2), 3.0, 0.5);
            break;
        }
        case EventType::land: {
            const int64_t rec = e.integer("rec");
            _floor_ring({x, 0.04f, 0.2f}, SAND, rec > 0 ? 1.3 : 0.8, 0.3);
            // Puffs grow with rec by whole-number halves: rec 0 gives 3, rec 5 gives 3 + 2 = 5.
            // The ring above has just two sizes, chosen by whether rec is over zero.
            _dust({x, 0.1f, 0.2f}, int(3 + rec / 2), 1.2, 0.4, {0, 0.3f, 0}, 0.5, 70.0);
            break;
        }
        case EventType::floor:
            _floor_ring({x, 0.04f, 0.2f}, SAND, 1.8, 0.4);
            _dust({x, 0.12f, 0.2f}, 6, 1.6, 0.5, {0, 0.4f, 0}, 0.6, 80.0);
            break;
        case EventType::ground_hit:
            _flare_piece("fx_star", {x, 0.3f, 0.3f}, lighten(_own(m, 1 - side), 0.4), 1.2, 0.18, 0.4, 1.2, 1.0);
            _floor_ring({x, 0.04f, 0.2f}, {0.85f, 0.8f, 0.7f}, 1.4, 0.3);
            break;
        case EventType::slam: {
            const std::string& el = e.text("element");
            // The table is asked first so that a slam with no known element gets an earthy tone
            // picked here, not whatever the colour lookup returns for an unknown name.
            const Color c = Moves::ELEMENT_COLOR.count(el) ? element_color(el) : Color{0.9f, 0.8f, 0.6f};
            _floor_ring({x, 0.04f, 0.2f}, c, 3.0, 0.5);
            _dust({x, 0.15f, 0.2f}, 8, 2.2, 0.7, {0, 0.5f, 0}, 0.8, 80.0);
            break;
        }
        case EventType::punish:
            _flare_piece("fx_cross", {x, y, 0.35f}, GOLD, 1.4, 0.25, 0.4, 1.3, 1.0);
            break;
        case EventType::string:
            _flare_piece("fx_cross", {x, y, 0.35f}, {1.0f, 0.95f, 0.8f}, 1.0, 0.3, 0.4, 1.2, 0.9);
            break;
        case EventType::devolve: {
            const Color own = _own(m, side);
            const Vec3 p = _point(e, m, side) + Vec3{0, 1.0f, 0.3f};
            // The scales run from 2.6 down to 0.3, the reverse of the other rings here, so this
            // one closes in on the fighter.
            _flare_piece("fx_ring", p, own, 1.0, 0.4, 2.6, 0.3, 0.8);
            _tparticles(p, own, "twirl_01", 6, 1.0, 0.3, {0, -0.5f, 0}, 0.5);
            break;
        }
        case EventType::tag:
        case EventType::assist: {
            const Color own = _own(m, side);
            // The match is read when the event is presented, so both position and colour belong to
            // whoever is current on that side by then.
            const Vec3 p = _point(e, m, side);
            _flare_piece("fx_star", p + Vec3{0, 1.0f, 0.3f}, lighten(own, 0.4), 1.6, 0.2, 0.4, 1.3, 1.0);
            _floor_ring({p.x, 0.04f, 0.2f}, lighten(own, 0.2), 1.8, 0.35);
            break;
        }
        case EventType::sidestep:
        case EventType::step: {
            // An event without a direction counts as moving right. The dust goes 0.25 behind the
            // step: at x = 2 with dir -1 it appears at 2.25.
            const float dir = e.has("dir") ? float(e.integer("dir")) : 1.f;
            _dust({x - 0.25f * dir, 0.12f, 0.2f}, 4, 1.2, 0.4, {0, 0.3f, 0}, 0.45, 70.0);
            break;
        }
        case EventType::stance:
            _flare_piece("fx_ring", {_point(e, m, side).x, 0.3f, 0.3f}, lighten(_own(m, side), 0.2), 1.0, 0.25, 0.3,
                         1.3, 0.7);
            break;
        case EventType::weapon_draw:
            _flare_piece("fx_star", {x, y, 0.35f}, {0.85f, 0.92f, 1.0f}, 1.5, 0.22, 0.4, 1.3, 1.0);
            _slash("fx_speed", {x + 0.4f, y, 0.3f}, {0.9f, 0.95f, 1.0f}, 1.2, 0.3, 1, 0.18, 0.0, 0.0);
            break;
        case EventType::weapon_sheathe:
            _flare_piece("fx_ring", {x, 1.0f, 0.3f}, {0.8f, 0.88f, 1.0f}, 1.0, 0.2, 0.2, 0.9, 0.7);
            break;
        case EventType::weapon_drop:
            _floor_ring({x, 0.04f, 0.2f}, SAND, 1.2, 0.3);
            _tparticles({x, 0.15f, 0.25f}, {1.0f, 0.9f, 0.6f}, "spark_04", 8, 3.0, 0.14, {0, -8, 0}, 0.35, 120.0);
            break;
        case EventType::weapon_pickup:
            _flare_piece("fx_star", {x, 1.0f, 0.35f}, GOLD, 1.2, 0.22, 0.4, 1.2, 1.0);
            break;
        case EventType::proj: {
            const std::string& el = e.text("element");
            const Color c = element_color(el);
            double h = 1.1;
            if (m)
                for (const Entity& ent : m->ents)
                    if (ent.kind == EntKind::proj && ent.side == side) h = ent.y;
            _flare_piece("muzzle_02", {x, float(h), 0.3f}, lighten(c, 0.3), 1.2, 0.18, 0.5, 1.3, 0.9);
            // Thrown toward the side's own throwing direction, wherever the fighter stands.
            const float toward = side == 1 ? -1.f : 1.f;
            _tparticles({x, float(h), 0.3f}, c, proj_trail(el), 5, 2.5, 0.2, {0, 0, 0}, 0.3, 60.0, {toward, 0, 0});
            break;
        }
        case EventType::proj_escape: {
            const float dir = e.has("dir") ? float(e.integer("dir")) : 1.f;
            const Color c = element_color(e.text("element"));
            _slash("fx_speed", {x + 0.5f * dir, y, 0.3f}, lighten(c, 0.4), 1.8, 0.5, dir < 0 ? -1 : 1, 0.22, 0.0, 0.0);
            _tparticles({x, y, 0.3f}, c, "spark_04", 6, 3.0, 0.16, {0, -2, 0}, 0.35, 60.0, {dir, 0.2f, 0});
            break;
        }
        case EventType::proj_fizzle: {
            // Tells _end_view that this side's next ending view has already had its effect, so no
            // second burst is drawn. The check on side keeps the index inside the two flags.
            if (side == 0 || side == 1) fizzles[size_t(side)] = true;
            const std::string& el = e.text("element");
            // An empty element borrows the fire sprite, since "proj_" alone would not name an
            // element's picture.
            _spin("proj_" + (el.empty() ? std::string("fire") : el), {x, y, 0.3f}, {1, 1, 1}, 1.0, 0.3, 0.9, 0.2, 3.0);
            _tparticles({x, y, 0.3f}, element_color(el), "smoke_07", 4, 0.8, 0.4, {0, 0.6f, 0}, 0.5, 180.0, UP, false);
            break;
        }
        case EventType::special:
        case EventType::super: {
            if (!m || side < 0 || side > 1) break;
            const Fighter& f = m->cur(side);
            // Plain specials get nothing here. The move pointer is tested first because a fighter
            // may have no move by the time the event is presented.
            if (!f.move || !f.move->proj) break;
            const int fc = f.facing < 0 ? -1 : 1;
            // The glow gathers half a unit ahead of the fighter, and the move's startup frames
            // decide how long it lasts.
            _proj_charge({float(f.x + 0.5 * fc), 1.1f, 0.25f}, f.element(), e.type() == EventType::super,
                         f.move->startup);
            break;
        }
        default:
            // grab, throw_break, guard_counter, evolve, armor, counter, disarm, reversal, timeout, seal,
            // over: the director plays their recipes and parts itself.
            break;
    }
}

}  // namespace velmora
