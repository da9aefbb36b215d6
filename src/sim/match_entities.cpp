// Entities: projectiles and assist strikes, their flight, clashes, escapes and strikes.
#include <cmath>
#include <string>
#include <vector>

#include "sim/match.h"

namespace velmora {

namespace {

using FS = FighterState;

constexpr double PROJ_OUT = 1.0;     // a projectile is gone this far beyond a wall
constexpr double PROJ_REACH = 0.5;   // strike, escape and clash distance, exclusive for all three
constexpr double PROJ_AHEAD = 0.6;   // release point in front of the thrower or the assist
constexpr double ASSIST_BEHIND = 0.7;

// Element of an entity's owner; "" when the reference names no fighter.
const std::string& owner_element(const Fighter* f) {
    static const std::string none;
    return f ? f->element() : none;
}

}  // namespace

void Match::_spawn_proj(int64_t s, double x, int64_t dir, const MoveRecord* m, FighterRef owner) {
    if (!m) return;
    Entity e;
    e.id = next_ent_id++;
    e.kind = EntKind::proj;
    e.side = s;
    e.x = x;
    e.y = m->proj_y_or();
    e.dir = dir;
    e.m = m;
    e.t = 0;
    e.owner = owner;
    ents.push_back(std::move(e));
    emit(FightEvent::proj(s, x, owner_element(at(owner))));
}

void Match::_assist(int64_t s) {
    const int64_t idx = next_mate(s);
    if (idx < 0) return;
    const Fighter& f = cur(s);
    const Fighter& mate = teams[s][static_cast<size_t>(idx)];
    assist_cd[s] = ASSIST_CD;
    if (const MoveRecord* m = mate.find_move("s1")) {
        Entity e;
        e.id = next_ent_id++;
        e.kind = EntKind::assist;
        e.side = s;
        e.x = f.x - static_cast<double>(f.facing) * ASSIST_BEHIND;
        e.y = 0.0;
        e.dir = f.facing;
        e.m = m;
        e.t = 0;
        e.owner = {s, idx};
        e.hit = false;
        e.fid = mate.id;
        ents.push_back(std::move(e));
    }
    emit(FightEvent::assist(s, mate.id));
}

bool Match::proj_escaped(const Entity& e, const Fighter& o) const {
    if (e.m && e.m->escape_or() == "jump") return o.y > PROJ_JUMP_CLEAR;
    if (o.state == FS::crouch) return true;
    return o.state == FS::attack && o.move && !o.move->id.empty() && o.move->id.front() == 'c';
}

// Entities are visited in list order, then those appended during the pass. Fighters and the list may
// change under a strike or a release, so each entity is re-read by index after any call out.
//
// Nothing leaves the list before the pass ends, so a projectile meets every opposing projectile in it
// that has been visited at least once (t > 0), also one that died earlier in this pass or carries the
// removal mark: one projectile meeting two opposing ones cancels both in any list order. A marked
// entity is visited like any other (it ages and flies) and dies without an event.
void Match::_ents() {
    if (ents.empty()) return;
    std::vector<bool> dead(ents.size(), false);
    for (size_t i = 0; i < ents.size(); ++i) {
        if (dead.size() < ents.size()) dead.resize(ents.size(), false);
        if (!ents[i].m) {
            dead[i] = true;
            continue;
        }
        ents[i].t += 1;
        const bool marked = ents[i].t > Entity::GONE;
        const int64_t s = ents[i].side;
        const MoveRecord& m = *ents[i].m;
        Fighter& o = cur(1 - s);

        if (ents[i].kind == EntKind::proj) {
            Entity& e = ents[i];
            e.x += static_cast<double>(e.dir) * m.speed * DT;
            if (marked || std::abs(e.x) > HALF + PROJ_OUT || e.t > m.life) {
                if (!marked) emit(FightEvent::proj_fizzle(s, e.x, e.y, owner_element(at(e.owner))));
                dead[i] = true;
                continue;
            }
            for (size_t j = 0; j < ents.size(); ++j) {
                Entity& q = ents[j];
                if (j == i || q.kind != EntKind::proj || q.side == s) continue;
                if (q.t <= 0 || std::abs(q.x - e.x) >= PROJ_REACH) continue;
                q.t = Entity::GONE;
                dead[i] = true;
                emit(FightEvent::clash(e.x, e.y));
            }
            if (dead[i]) continue;
            const bool open = o.state != FS::exhausted && o.state != FS::tagin && o.state != FS::kd && o.inv <= 0;
            if (!open || std::abs(o.x - e.x) >= PROJ_REACH) continue;
            if (proj_escaped(e, o)) {
                if (!e.esc.value_or(false)) {
                    e.esc = true;
                    emit(FightEvent::proj_escape(s, e.x, e.y, e.dir, owner_element(at(e.owner))));
                }
                continue;
            }
            dead[i] = true;
            const double x = e.x;
            const int64_t dir = e.dir;
            if (Fighter* att = at(e.owner)) _apply_hit(*att, o, m, x, dir, true);
            continue;
        }

        // An assist: slide, then release a projectile or strike once.
        {
            Entity& e = ents[i];
            const int64_t a = e.t - m.startup;
            if (e.t <= m.startup + m.active && m.dx != 0.0) e.x += static_cast<double>(e.dir) * m.dx * DT;
            if (m.proj) {
                if (a == 0) {
                    const double x = e.x + static_cast<double>(e.dir) * PROJ_AHEAD;
                    const int64_t dir = e.dir;
                    const FighterRef owner = e.owner;
                    _spawn_proj(s, x, dir, &m, owner);   // may grow the list: e is not used after this
                }
            } else if (!m.counter && !e.hit && a >= 0 && a < m.active && _reaches(e.x, 0.0, e.dir, m, o)) {
                e.hit = true;
                const double x = e.x;
                const int64_t dir = e.dir;
                const FighterRef owner = e.owner;
                if (Fighter* att = at(owner)) _apply_hit(*att, o, m, x, dir, true);
            }
        }
        if (marked || ents[i].t >= total(m)) dead[i] = true;
    }
    if (dead.size() < ents.size()) dead.resize(ents.size(), false);

    size_t kept = 0;
    for (size_t i = 0; i < ents.size(); ++i) {
        if (dead[i]) continue;
        if (kept != i) ents[kept] = std::move(ents[i]);
        ++kept;
    }
    ents.resize(kept);
}

}  // namespace velmora
