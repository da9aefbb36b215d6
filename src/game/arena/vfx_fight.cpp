// The effects layer's busy tag fight: the director's presentation of events and trails, the bots and
// the rematches.
#include "game/arena/vfx_fight.h"

#include "game/arena/vfx.h"
#include "sim/fighter.h"

namespace velmora {

// Runs a fight between two bots and shows its events through the effects layer. Begin with a match
// already set up, then step it tick by tick and hand each batch of events to present_all, which
// plays them in order and adds the trails. Once a fight is over or sealed, the next step rebuilds
// the match in place, so the caller keeps using the same objects.
const std::array<std::vector<std::string>, 2> VfxFight::TEAMS = {{{"zui", "ying"}, {"tai", "zui"}}};

void VfxFight::present(Vfx& fx, const FightEvent& e, const Match& m) {
    fx.on_event(e, &m);
    const int64_t side = e.integer("side");
    const std::string& name = e.text("vfx");
    switch (e.type()) {
        case EventType::hit:
            // A hit plays phase 1 of the recipe where it lands, while the special cases below play
            // phase 0 at the fighter.
            if (!name.empty())
                fx.play(name, 1, {float(e.real("x")), float(e.real("y")), 0.2f}, side == 1 ? 1 : -1,
                        Vfx::element_color(m.cur(1 - side).element()), e.text("tier") == "super");
            break;
        case EventType::special:
        case EventType::super:
        case EventType::guard_counter: {
            if (name.empty() || side < 0 || side > 1) break;
            const Fighter& f = m.cur(side);
            fx.play(name, 0, {float(f.x + 0.4 * double(f.facing)), 1.1f, 0}, int(f.facing),
                    Vfx::element_color(f.element()), e.type() == EventType::super || e.flag("evo"));
            break;
        }
        case EventType::evolve: {
            if (side < 0 || side > 1) break;
            const Fighter& f = m.cur(side);
            const Vec3 p{float(f.x), 1.0f, 0};
            const Color c = Vfx::element_color(f.element());
            // The recipe name is fixed here, and the event's own vfx text is not consulted.
            fx.play("great_sage", 0, p, int(f.facing), c, true);
            fx._part("pillar", p, int(f.facing), c, true);
            fx._part("ring", p, int(f.facing), c, true);
            break;
        }
        case EventType::reversal:
            fx._part("ring_small", {float(e.real("x")), float(e.real("y")), 0.3f}, 1, {0.55f, 0.85f, 1.0f}, true);
            break;
        default:
            break;
    }
}

void VfxFight::trails(Vfx& fx, const Match& m) {
    for (int64_t s = 0; s < 2; ++s) {
        const Fighter& f = m.cur(s);
        if (!f.move) continue;
        const Vec3 p{float(f.x + 0.6 * double(f.facing)), 1.2f, 0.1f};
        const Color c = Vfx::element_color(f.element());
        const bool sup = f.move->super;
        fx._flare("light_01", p, Vfx::lighten(c, 0.25), sup ? 0.75 : 0.5, sup ? 0.24 : 0.16, 1.0, 0.25, 0.85);
        if (sup) fx._flare("spark_05", p, c, 0.5, 0.2, 0.8, 0.2, 0.7);
    }
}

void VfxFight::present_all(Vfx& fx, const std::vector<FightEvent>& events, const Match& m) {
    for (const auto& e : events) present(fx, e, m);
    trails(fx, m);
}

void VfxFight::begin(Match& m, uint64_t seed) {
    seed_ = seed;
    fights = 0;
    _next_bots(m);
}

void VfxFight::_next_bots(Match& m) {
    // Has to follow setup on a rematch, because assigning a new Match would discard the values.
    m.chi = {300.0, 300.0};
    // Read before the counter moves on: with mixed levels, fight 0 gets level 2, fight 1 gets 1,
    // fight 2 gets 2.
    const int64_t level = mixed_levels && fights % 2 ? 1 : 2;
    // Each fight takes two neighbouring seeds: from 10, the first uses 10 and 11, the next 12 and
    // 13.
    bots_[0].setup(seed_ + 2 * uint64_t(fights), level);
    bots_[1].setup(seed_ + 2 * uint64_t(fights) + 1, level);
    ++fights;
}

std::vector<FightEvent> VfxFight::step(Match& m, Vfx& fx) {
    if (m.phase == Phase::over || m.phase == Phase::seal) {
        // Left in place, old views could be matched to the new fight's projectiles or burst for no
        // reason.
        fx.clear_projs();
        m = Match();
        m.setup(TEAMS[0], TEAMS[1]);
        _next_bots(m);
    }
    const int64_t in0 = bots_[0].think(m, 0), in1 = bots_[1].think(m, 1);
    return m.step(in0, in1);
}

}  // namespace velmora
