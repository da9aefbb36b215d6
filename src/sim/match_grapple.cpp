// Grapples: the grab, the hold's clock, beats, finishers and throw breaks.
#include <algorithm>
#include <string>

#include "sim/match.h"

namespace velmora {

namespace {

using FS = FighterState;


int64_t beat_count(const MoveRecord& g) { return g.beats ? static_cast<int64_t>(g.beats->size()) : 0; }

// The reaction of a fighter that a finisher floored.
ReactKind thrown(HoldFinish fin) {
    if (fin == HoldFinish::behind) return ReactKind::thrown_behind;
    if (fin == HoldFinish::slam) return ReactKind::thrown_slam;
    return ReactKind::thrown_toss;
}

}  // namespace

void Match::_grab(Fighter& att, Fighter& def) {
    const MoveRecord* g = att.move;
    if (!g) return;
    const int64_t guard = g->hold.value_or(0) + 2;
    const double f = static_cast<double>(att.facing);

    att.grip = g;
    att.move = nullptr;
    att.set_state(FS::grapple);
    att.hold_t = 0;
    att.beat = -1;
    att.grip_c0 = def.combo;
    att.vx = 0.0;
    att.inv = guard;

    def.move = nullptr;
    def.blocking = false;
    def.set_state(FS::held);
    def.grip_src = ref_of(att);
    def.hold_t = 0;
    def.beat = -1;
    def.vx = 0.0;
    def.vy = 0.0;
    def.y = 0.0;
    def.inv = guard;
    def.facing = -att.facing;

    // Against a wall the held fighter stays at the wall and the grappler steps back.
    def.x = std::clamp(att.x + f * GRIP_GAP, -HALF, HALF);
    att.x = def.x - f * GRIP_GAP;

    hitstop = 8;
    emit(FightEvent::grab(att.side, g->name, g->sub, g->id, g->vfx, (att.x + def.x) * 0.5, 1.2));
}

void Match::_hold_tick(Fighter& att) {
    att.hold_t += 1;
    const MoveRecord* g = att.grip;
    if (!g) {
        // Nothing held (a record patched by a tool): let go at once.
        att.set_state(FS::idle);
        att.inv = 0;
        return;
    }
    Fighter& def = opp(att.side);
    if (def.state == FS::held) {
        def.hold_t = att.hold_t;
        def.x = std::clamp(att.x + static_cast<double>(att.facing) * GRIP_GAP, -HALF, HALF);
        def.y = 0.0;
        const int64_t gap = g->gap.value_or(0);
        const int64_t k = gap > 0 ? att.hold_t / gap - 1 : -1;
        if (gap > 0 && att.hold_t % gap == 0 && k >= 0 && k < beat_count(*g))
            _grip_hit(att, def, *g, k);
        else if (g->fin_at && att.hold_t == *g->fin_at)
            _grip_finish(att, def, *g);
    }
    if (att.hold_t >= g->hold.value_or(0)) {
        att.grip = nullptr;
        att.set_state(FS::idle);
        att.inv = 0;
    }
}

MoveRecord Match::_beat_move(const MoveRecord& g, double dmg, Limb limb) {
    MoveRecord m;   // the move defaults
    m.id = g.id;
    m.name = g.name;
    m.sub = g.sub;
    m.vfx = g.vfx;
    m.tier = Tier::medium;
    m.dmg = dmg;
    m.zone = (limb == Limb::head || limb == Limb::elbow) ? Zone::head : Zone::torso;
    m.limb = limb == Limb::knee ? Limb::leg : Limb::arm;
    m.hitstun = 1;
    m.kb = 0.0;
    m.grapple = true;
    m.grab = true;
    return m;
}

void Match::_grip_hit(Fighter& att, Fighter& def, const MoveRecord& g, int64_t k) {
    if (k < 0 || k >= beat_count(g)) return;
    const Limb limb = (*g.beats)[static_cast<size_t>(k)];
    att.beat = k;
    def.beat = k;
    att.beat_at = att.hold_t;
    def.beat_at = att.hold_t;
    def.beat_limb = limb;

    // Every beat scales as the first hit after the grab.
    def.inv = 0;
    def.combo = att.grip_c0;
    // Beat and finisher records live only for their strike: nothing keeps a pointer to them.
    const MoveRecord bm = _beat_move(g, g.beat_dmg.value_or(0.0), limb);
    _land(att, def, bm, att.x, att.facing, false);
    def.combo = att.grip_c0 + k + 1;
    if (def.hp <= 0.0) return;   // the knockout comes at the end of the frame

    def.set_state(FS::held);
    def.st_t = att.hold_t;
    def.hold_t = att.hold_t;
    def.vx = 0.0;
    def.vy = 0.0;
    def.y = 0.0;
    def.stun = 0;
    def.inv = g.hold.value_or(0) + 2;
    hitstop = 4;
}

void Match::_grip_finish(Fighter& att, Fighter& def, const MoveRecord& g) {
    const int64_t n = beat_count(g);
    att.beat = n;
    def.beat = n;
    att.beat_at = att.hold_t;
    def.beat_at = att.hold_t;

    const HoldFinish fin = g.fin.value_or(HoldFinish::toss);
    MoveRecord fm = _beat_move(g, g.fin_dmg.value_or(0.0), Limb::arm);
    fm.tier = Tier::heavy;
    fm.kd = true;
    fm.kb = 0.7;
    if (fin == HoldFinish::launch) {
        fm.kd = false;
        fm.launch = true;
        fm.hitstun = 34;
        fm.kb = 0.3;
    } else if (fin == HoldFinish::slam) {
        fm.kb = 0.1;
    }
    def.inv = 0;
    def.combo = att.grip_c0;

    if (fin == HoldFinish::behind) {
        def.x = std::clamp(att.x - static_cast<double>(att.facing) * 1.0, -HALF, HALF);
        _land(att, def, fm, att.x, -att.facing, true);
        att.facing = -att.facing;
    } else if (fin == HoldFinish::launch) {
        _land(att, def, fm, att.x, att.facing, true);
        def.vy = 8.5;
    } else if (fin == HoldFinish::slam) {
        _land(att, def, fm, att.x, att.facing, true);
        if (def.state == FS::kd) {
            def.stun = 58;
            def.inv = 58;
            def.otg = true;
        }
        // The slam is announced whether it floors the defender or pins it to a wall.
        emit(FightEvent::slam(def.side, def.x, 0.1, att.element()));
    } else {
        _land(att, def, fm, att.x, att.facing, true);
    }
    // A launch throws into the air, never to the floor.
    if (def.state == FS::kd && fin != HoldFinish::launch) def.react_kind = thrown(fin);
    hitstop = 12;
}

void Match::_break_hold(Fighter& att, Fighter& def) {
    att.grip = nullptr;
    for (Fighter* f : {&att, &def}) {
        f->move = nullptr;
        f->set_state(FS::blockstun);
        f->stun = 14;
        f->inv = 0;
        f->hold_t = 0;
        f->beat = -1;
    }
    const double f = static_cast<double>(att.facing);
    att.vx = -f * 3.5;
    def.vx = f * 3.5;
    def.facing = -att.facing;
    hitstop = 10;
    emit(FightEvent::throw_break(def.side, (att.x + def.x) * 0.5, 1.2));
}

}  // namespace velmora
