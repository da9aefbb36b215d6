// Tag and forced tag, evolution, knockouts and the time-out.
#include <algorithm>
#include <cmath>

#include "sim/match.h"

namespace velmora {

namespace {
using FS = FighterState;

constexpr int64_t TAGIN_FRAMES = 24;   // stun and invulnerability of an incoming fighter
constexpr double TAGIN_Y = 0.6;
constexpr double TAGIN_VY = 2.0;
constexpr double TAGIN_GAP = 1.6;      // the closest an incoming fighter lands to the opponent
constexpr int64_t KO_STOP = 18;
constexpr double KO_POP = 3.0;
constexpr double DRAW_MARGIN = 0.0001;
}  // namespace

void Match::_swap(int64_t s, int64_t idx, bool forced) {
    if (idx < 0 || idx >= static_cast<int64_t>(teams[s].size()) || idx == active[s]) return;
    Fighter& out = cur(s);
    Fighter& inc = teams[s][static_cast<size_t>(idx)];
    const Fighter& o = opp(s);

    // A weapon out of its sheath goes back there when its owner leaves.
    if (out.weapon == WeaponState::drawn || out.weapon == WeaponState::dropped) {
        out.weapon = WeaponState::sheathed;
        out.weapon_t = 0;
    }
    out.benched = true;
    out.move = nullptr;

    inc.benched = false;
    inc.move = nullptr;
    inc.set_state(FS::tagin);
    inc.stun = TAGIN_FRAMES;
    inc.inv = TAGIN_FRAMES;
    inc.x = out.x;
    inc.y = TAGIN_Y;
    inc.vy = TAGIN_VY;
    inc.vx = 0.0;
    inc.facing = out.facing;
    inc.hist.clear();
    inc.prev_bits = out.prev_bits;   // a button held across the tag is no fresh press
    if (std::abs(o.x - inc.x) < TAGIN_GAP)
        inc.x = std::clamp(o.x - static_cast<double>(inc.facing) * TAGIN_GAP, -HALF, HALF);

    active[s] = idx;
    if (!forced) tag_cd[s] = TAG_CD;
    emit(FightEvent::tag(s, inc.id, forced));
}

void Match::_evolve(int64_t s) {
    Fighter& f = cur(s);
    chi[s] -= EVO_COST;
    f.evolved = EVO_FRAMES;
    f.move = nullptr;
    f.set_state(FS::idle);
    f.inv = EVO_STOP + 6;
    f.buf = 0;
    f.buf_t = 0;
    hitstop = EVO_STOP;
    emit(FightEvent::evolve(s, f.id, f.x));
}

void Match::_check_ko() {
    for (int64_t s = 0; s < 2; ++s) {
        Fighter& f = cur(s);
        if (f.hp <= 0.0 && !f.exhausted) {
            f.hp = 0.0;
            f.red = 0.0;
            f.exhausted = true;
            f.move = nullptr;
            f.set_state(FS::exhausted);
            f.vy = std::max(f.vy, KO_POP);
            hitstop = KO_STOP;
            const bool last = alive(s) == 0;
            emit(FightEvent::ko(s, f.id, last, f.x));
            // Side 0 is checked first, so when both last fighters fall together side 1 wins.
            if (last && phase == Phase::fight) {
                phase = Phase::ko;
                winner = 1 - s;
                ko_t = KO_FRAMES;
                ents.clear();
            }
        } else if (f.exhausted && f.st_t >= EXHAUST_FRAMES && phase == Phase::fight) {
            const int64_t mate = next_mate(s);
            if (mate >= 0) _swap(s, mate, true);
        }
    }
}

double Match::team_frac(int64_t s) const {
    const auto& team = teams[s];
    if (team.empty()) return 0.0;
    double sum = 0.0;
    for (const Fighter& f : team) sum += f.exhausted ? 0.0 : f.hp_frac();
    return sum / static_cast<double>(team.size());
}

void Match::_timeout() {
    const double a = team_frac(0);
    const double b = team_frac(1);
    winner = a > b + DRAW_MARGIN ? 0 : (b > a + DRAW_MARGIN ? 1 : -1);
    phase = Phase::ko;
    ko_t = KO_FRAMES;
    ents.clear();
    emit(FightEvent::timeout(winner));
}

}  // namespace velmora
