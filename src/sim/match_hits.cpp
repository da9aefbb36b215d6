// Melee hit detection, strike resolution (reversal, counter, armour, guard) and landed hits.
#include "sim/match.h"

#include <algorithm>
#include <cmath>

#include "sim/moves.h"

namespace velmora {

namespace {

bool is_low(const MoveRecord& m) { return m.height == Height::low; }

// Wear of a zone grows, capped at full.
void add_wear(Wear& w, Zone zone, double amount) { w[zone] = std::min(1.0, w[zone] + amount); }

// Health, red health (never more than the health actually missing) and the combo counters of a hit
// taken, standing or on the floor.
void take_hit(Fighter& def, double dmg) {
    def.hp -= dmg;
    // Health may already be below zero here, so the inner max keeps the cap at max_hp: with max_hp
    // 100 and hp at -5 the cap is 100, not 105. _check_ko later sets both values to zero.
    def.red = std::min(def.red + dmg * Match::RED_SHARE, def.max_hp - std::max(def.hp, 0.0));
    // Callers scale their damage from combo before calling, so a first hit is unscaled; whatever
    // reads combo afterwards counts this hit too.
    def.combo += 1;
    def.combo_dmg += dmg;
}


}  // namespace

bool Match::sidestepping(const Fighter& o) const {
    // Both ends of the window are inclusive; before and after it the stepping fighter can be hit
    // by any move in range.
    return o.state == FighterState::side && o.st_t >= SIDE_EVADE_FROM && o.st_t <= SIDE_EVADE_TO;
}

// Moves that still connect with a fighter in the evading part of a sidestep.
bool Match::tracks(const MoveRecord& m) { return m.track || m.super || m.grab || m.grapple; }

// Tests range and state only, changing nothing; guard, armour and counters are settled later in
// _apply_hit. The height y matters only for air moves, which is why a ground assist can pass 0.
bool Match::_reaches(double x, double y, int64_t facing, const MoveRecord& m, const Fighter& o) const {
    if (o.state == FighterState::exhausted || o.state == FighterState::tagin || o.inv > 0) return false;
    // Distance is signed along the facing, so a target behind gives a negative d. With reach_min 0
    // and reach 1.5, d may run from -0.2 to 1.85.
    const double d = (o.x - x) * static_cast<double>(facing);
    const bool in_range = !(d < m.reach_min - 0.2) && !(d > m.reach + 0.35);
    // A floored fighter can be struck only by a low ground move that is no grab, and once per
    // knockdown: _ground_hit sets otg, which closes this path. This must come before the general
    // tests below, which would let other moves through.
    if (o.state == FighterState::kd)
        return o.grounded() && !o.otg && is_low(m) && !m.grab && !m.air && in_range;
    if (sidestepping(o) && !tracks(m)) return false;
    if (!in_range) return false;
    // A grab needs a grounded target outside hitstun and blockstun, so it cannot catch someone
    // still reeling from a strike.
    if (m.grab) return o.grounded() && o.state != FighterState::hitstun && o.state != FighterState::blockstun;
    if (m.air) return y < 2.2 && std::abs(o.y - y) < 1.6;
    if (m.aa) return o.y < 2.6;
    // A juggled fighter has its own height limit; any other target must be below 1.0 for an
    // ordinary ground move.
    if (o.state == FighterState::hitstun && !o.grounded()) return o.y < JUGGLE_TOP;
    return o.y < 1.0;
}

// Super is compared before grab, so a super grab beats a plain strike, while between two
// non-supers the strike beats the grab. Equal rank, or a missing move, gives -1, which _hits turns
// into a parry.
int64_t Match::_clash_winner() const {
    const MoveRecord* a = cur(0).move;
    const MoveRecord* b = cur(1).move;
    if (!a || !b) return -1;
    if (a->super != b->super) return a->super ? 0 : 1;
    if (a->grab != b->grab) return a->grab ? 1 : 0;
    return -1;
}

void Match::_parry() {
    Fighter& a = cur(0);
    Fighter& b = cur(1);
    // Points from side 0 to side 1, with equal positions counting as side 1 on the right, so the
    // two pushes below always separate the fighters.
    const double d = b.x >= a.x ? 1.0 : -1.0;
    for (int64_t s = 0; s < 2; ++s) {
        Fighter& f = cur(s);
        f.move = nullptr;
        f.set_state(FighterState::blockstun);
        f.react_kind = ReactKind::parry;
        f.stun = PARRY_RESET;
        f.blocking = false;
        // Both sides get the same plain amount, without the bonus that _gain gives to a team far
        // behind.
        chi[s] = std::min(CHI_MAX, chi[s] + PARRY_CHI);
    }
    a.vx = -d * PARRY_PUSH;
    b.vx = d * PARRY_PUSH;
    hitstop = PARRY_STOP;
    emit(FightEvent::parry((a.x + b.x) * 0.5, 1.2));
}

void Match::_hits() {
    // Both sides are tested before either strike is applied, so side 0 cannot cancel side 1's move
    // merely by being visited first. When both connect, the clash leaves one winner or a parry, so
    // at most one strike is applied per call.
    bool lands[2] = {false, false};
    const MoveRecord* mv[2] = {nullptr, nullptr};
    for (int64_t s = 0; s < 2; ++s) {
        Fighter& f = cur(s);
        const MoveRecord* m = f.move;
        if (!m) continue;
        // Index within the active window, starting at 0: with startup 10 and active 3, move frames
        // 10, 11 and 12 can strike.
        const int64_t a = f.move_frame - m->startup;
        if (a < 0 || a >= m->active) continue;
        // Counter and reversal moves do not strike from here; they answer in _apply_hit when their
        // owner is struck.
        if (m->counter || m->rev || m->is_wdraw()) continue;
        if (m->proj) {
            // The flag keeps the remaining active frames from releasing a second projectile; from
            // here on _ents flies it and applies its hit.
            if (!f.proj_fired) {
                f.proj_fired = true;
                _spawn_proj(s, f.x + static_cast<double>(f.facing) * 0.6, f.facing, m, ref_of(f));
            }
            continue;
        }
        // Hits open one by one. With 3 hits and a gap of 4, active frames 0 to 3 allow one, 4 to 7
        // allow two, and 8 onwards all three. The inner max prevents a division by zero.
        const int64_t allowed = std::min(m->hits, 1 + a / std::max<int64_t>(1, m->hit_gap));
        if (f.hits_done >= allowed) continue;
        if (_reaches(f.x, f.y, f.facing, *m, opp(s))) {
            lands[s] = true;
            mv[s] = m;
        }
    }
    if (lands[0] && lands[1]) {
        const int64_t w = _clash_winner();
        if (w < 0) {
            _parry();
            return;
        }
        // The loser's move stays set, so _apply_hit can still weigh it for armour, a counter hit
        // or a punish.
        lands[1 - w] = false;
    }
    for (int64_t s = 0; s < 2; ++s) {
        if (!lands[s]) continue;
        Fighter& f = cur(s);
        if (mv[s]->grapple)
            _grab(f, opp(s));
        else
            _apply_hit(f, opp(s), *mv[s], f.x, f.facing, false);
    }
}

// The answers are tried in a fixed order, and the first that fits ends the call: reversal, counter
// stance, armour, just guard, block, then the landed hit. For a projectile or assist, src_x and
// dir come from the entity, and the attacker's own move counters stay untouched.
void Match::_apply_hit(Fighter& att, Fighter& def, const MoveRecord& m, double src_x, int64_t dir, bool from_ent) {
    if (!from_ent) {
        att.hits_done += 1;
        att.contact = true;
    }
    const MoveRecord* dm = def.move;
    // The same active window as in _hits, here written with an inclusive last frame.
    const bool def_active = dm && def.move_frame >= dm->startup && def.move_frame <= dm->startup + dm->active - 1;
    // Reversal catch.
    if (!from_ent && def_active && dm->rev && !m.grab && !m.super && !m.proj && !is_low(m) && att.grounded() &&
        def.grounded()) {
        _drop_weapon(att, true);
        def.facing = att.x >= def.x ? 1 : -1;
        emit(FightEvent::reversal(def.side, dm->name, (att.x + def.x) * 0.5, 1.2));
        att.move = nullptr;
        att.set_state(FighterState::idle);
        // The roles turn round: the defender becomes the grappler. Its move must be replaced
        // before _grab, which takes the hold from the grappler's current move.
        const MoveRecord* hold = def.find_move(dm->into_or());
        def.move = hold ? hold : def.find_move("rvg");
        _grab(def, att);
        return;
    }
    // Counter stance.
    if (def_active && dm->counter && !m.grab) {
        // Keeps the stance's record, because def.move is cleared before the return blow uses it
        // and is set again afterwards.
        const MoveRecord* c = dm;
        def.move = nullptr;
        def.set_state(FighterState::idle);
        def.facing = src_x >= def.x ? 1 : -1;
        emit(FightEvent::counter(def.side, def.x, def.y + 1.1));
        // Only a melee attacker is struck back. A projectile or assist strike is absorbed, and the
        // stance ends in idle.
        if (!from_ent) {
            _land(def, att, *c, def.x, def.facing, true);
            def.move = c;
            def.set_state(FighterState::attack);
            // Resumes the stance near the end of its active part: with startup 4 and active 20 it
            // continues at frame 20, and frame 23 is the last active one.
            def.move_frame = c->startup + c->active - 4;
            def.contact = true;
        }
        return;
    }
    // Only the last hit of a series can knock down or complete a string. An entity's strike always
    // counts as last.
    const bool last = from_ent || att.hits_done >= m.hits;
    // Armour.
    if (dm && dm->armor > 0 && def.move_frame <= dm->startup + dm->armor && !m.super && !m.grab) {
        // Armour takes 80% of the base damage, without combo scaling: a 10 damage hit costs 8
        // health and gives 0.8 chi. The defender's move and state are kept, so its attack
        // continues, and a fatal loss is left to _check_ko.
        const double ad = 0.8 * m.dmg;
        def.hp -= ad;
        add_wear(def.wear, m.zone, ad * WEAR_PER_DMG);
        hitstop = 6;
        chi[def.side] = std::min(CHI_MAX, chi[def.side] + 0.1 * ad);
        emit(FightEvent::armor(def.side, def.x, def.y + 1.2, ad));
        return;
    }
    bool blocked = def.blocking && !m.grab && def.grounded() && (def.can_act() || def.state == FighterState::blockstun);
    if (blocked) {
        // A low attack must be guarded low, and a high or airborne one standing; other heights can
        // be guarded either way.
        if (is_low(m) && !def.block_low) blocked = false;
        if ((m.height == Height::high || m.air) && def.block_low) blocked = false;
    }
    const double fdir = static_cast<double>(dir);
    if (blocked && def.back_t >= 1 && def.back_t <= JUST_WINDOW) {
        def.move = nullptr;
        def.set_state(FighterState::blockstun);
        def.react_kind = ReactKind::block;
        // Half the normal blockstun, but at least 4 frames: 13 becomes 6, and 6 becomes 4. Unlike
        // a normal block, this path costs no health and adds no arm wear.
        def.stun = std::max<int64_t>(4, m.blockstun / 2);
        def.jg = JUST_GRACE;
        // Moves back_t past the window, so the next hit does not pass as a just guard on the same
        // count.
        def.back_t = JUST_WINDOW + 1;
        def.vx = fdir * 1.0;
        hitstop = 9;
        chi[def.side] = std::min(CHI_MAX, chi[def.side] + JUST_CHI);
        emit(FightEvent::just_guard(def.side, def.x - 0.3 * fdir, def.y + 1.1, m.tier));
        return;
    }
    if (blocked) {
        def.move = nullptr;
        def.set_state(FighterState::blockstun);
        def.react_kind = ReactKind::block;
        def.stun = m.blockstun;
        double chip = 0.0;
        if (m.special || m.super)
            chip = m.dmg * 0.12;
        else if (m.is_weapon())
            chip = m.dmg * WEAPON_CHIP;
        // Chip damage cannot knock out. The outer test matters for a defender already at 1 or
        // less: without it, health of 0.5 would be raised to 1.
        if (def.hp > 1.0) def.hp = std::max(1.0, def.hp - chip);
        def.wear.arms = std::min(1.0, def.wear.arms + m.dmg * WEAR_PER_DMG * 0.5);
        def.vx = fdir * (1.5 + m.kb * 2.0);
        hitstop = 5;
        _gain(att.side, m.dmg * CHI_BLOCK_ATK);
        _gain(def.side, m.dmg * CHI_BLOCK_DEF);
        emit(FightEvent::block(def.side, def.x - 0.3 * fdir, def.y + 1.1, m.tier));
        return;
    }
    _land(att, def, m, src_x, dir, last);
}

void Match::_string_check(Fighter& att) {
    if (att.chain.size() < 3) return;
    // Points into the lists being searched, so these must outlive the call.
    const ComboString* best = nullptr;
    auto consider = [&](const std::vector<ComboString>& list) {
        for (const ComboString& st : list) {
            const size_t n = st.keys.size();
            if (n == 0 || att.chain.size() < n) continue;
            // The longest match wins, and on equal length the first found, so a bare string goes
            // before a weapon string.
            if (best && n <= best->keys.size()) continue;
            bool eq = true;
            // Compares the tail of the chain: with 5 entries and a string of 3, off is 2 and
            // entries 2, 3 and 4 are checked.
            const size_t off = att.chain.size() - n;
            for (size_t i = 0; i < n && eq; ++i) eq = att.chain[off + i] == st.keys[i];
            if (eq) best = &st;
        }
    };
    consider(Moves::bare_strings(att.id));
    auto w = Moves::WEAPON_STRINGS.find(att.id);
    if (w != Moves::WEAPON_STRINGS.end()) consider(w->second);
    if (best) emit(FightEvent::string(att.side, best->name, best->kind, att.x, 2.0));
}

void Match::_gain(int64_t s, double amount) {
    double a = amount;
    // The bonus applies when the other team's health share leads by more than 0.35: 0.9 against
    // 0.5 earns it, 0.8 against 0.5 does not.
    if (team_frac(1 - s) - team_frac(s) > 0.35) a = amount * (1.0 + MERCY);
    chi[s] = std::min(CHI_MAX, chi[s] + a);
}

// Shared by strikes, counter blows, hold beats and finishers. The order matters: damage needs the
// combo, wear and move from before the hit, while the reaction code needs the combo after it.
void Match::_land(Fighter& att, Fighter& def, const MoveRecord& m, double src_x, int64_t dir, bool last_hit) {
    if (def.state == FighterState::kd) {
        _ground_hit(att, def, m, dir);
        return;
    }
    if (last_hit) _string_check(att);
    const double fdir = static_cast<double>(dir);
    // Damage.
    const Zone zone = m.zone;
    // Each earlier hit of the combo takes off a tenth, down to 0.4: the first hit deals full
    // damage, the fourth 0.7, the seventh and later 0.4.
    const double scale = std::max(0.4, 1.0 - 0.1 * static_cast<double>(def.combo));
    double limb = 1.0;
    if (m.limb == Limb::arm || m.limb == Limb::staff)
        limb = 1.0 - LIMB_PENALTY * att.wear.arms;
    else if (m.limb == Limb::leg)
        limb = 1.0 - LIMB_PENALTY * att.wear.legs;
    const MoveRecord* dm = def.move;
    // Counter hit up to and including the defender's first active frame; punish from the second
    // recovery frame on (move frame startup + active, the first recovery frame, is neither).
    const bool punish = dm && def.move_frame > dm->startup + dm->active && !dm->air;
    // With startup 8 and active 3, a defender at move frame 8 or earlier takes a counter hit, at
    // 12 or later a punish, and from 9 to 11 neither.
    const bool counter = dm && !punish && def.move_frame <= dm->startup && !dm->air && !dm->grapple;
    double dmg = m.dmg * scale;
    dmg = dmg * (1.0 + ZONE_BONUS * def.wear[zone]);
    dmg = dmg * limb;
    if (att.easy && (m.special || m.super)) dmg = dmg * EASY_SCALE;
    if (att.evolved > 0) dmg = dmg * EVO_DMG;
    if (punish) dmg = dmg * PUNISH_MULT;
    if (counter) dmg = dmg * COUNTER_MULT;
    if (punish) emit(FightEvent::punish(att.side, def.x, def.y + 1.3));
    if (counter) emit(FightEvent::counter_hit(att.side, def.x, def.y + 1.3));
    // Health, red health, wear and the combo.
    const int64_t stage0 = def.stage(zone);
    take_hit(def, dmg);
    add_wear(def.wear, zone, dmg * WEAR_PER_DMG);
    def.move = nullptr;
    def.blocking = false;
    // Reaction.
    const double weight = def.data && def.data->weight > 0.0 ? def.data->weight : 1.0;
    // A heavier fighter is pushed less, and the wall thresholds below use this reduced value: kb
    // 0.5 at weight 1.5 gives 0.33, too little for the 0.4 limit.
    const double kb = m.kb / weight;
    def.react_tier = m.tier;
    def.react_t = frame;
    const bool heavy = m.tier == Tier::heavy || m.special || m.super;
    const bool was_air = !def.grounded();
    // combo already includes this hit, but air_hits does not yet. The screwed flag bars a second
    // tornado while it stays set.
    const bool tornado = was_air && def.splat <= 0 && !def.screwed && (heavy || m.launch) && !m.proj &&
                         def.combo >= 2 && def.air_hits < JUGGLE_MAX;
    const bool kd_hit = last_hit && m.kd;
    if (def.splat > 0 && (m.launch || kd_hit)) def.splat = 0;
    if (def.splat > 0) {
        // A fighter still pinned to the wall stays there for the rest of the pin: the hit neither
        // extends it nor pushes. A launch or a knockdown has already ended the pin above.
        def.react_kind = ReactKind::wall;
        def.stun = def.splat;
        def.vx = 0.0;
    } else {
        if (m.launch || was_air)
            def.react_kind = ReactKind::launch;
        else if (kd_hit)
            def.react_kind = (is_low(m) || zone == Zone::legs) ? ReactKind::sweep : ReactKind::spin;
        else if (heavy && punish)
            def.react_kind = ReactKind::crumple;
        else if (zone == Zone::head)
            def.react_kind = ReactKind::head;
        else if (zone == Zone::torso)
            def.react_kind = ReactKind::gut;
        else if (zone == Zone::arms)
            def.react_kind = ReactKind::arm;
        else
            def.react_kind = ReactKind::legs;
        // Needs a wall close by, a push towards that wall and no earlier splat still flagged. A
        // launch never splats.
        const bool splat = std::abs(def.x) >= HALF - SPLAT_REACH && (def.x > 0.0 ? 1 : -1) == dir && !def.splatted &&
                           (kb >= 0.4 || was_air || kd_hit) && !m.launch;
        if (splat) {
            def.set_state(FighterState::hitstun);
            def.splatted = true;
            def.splat = SPLAT_FRAMES;
            def.stun = SPLAT_FRAMES;
            def.x = fdir * HALF;
            def.vy = 0.0;
            def.react_kind = ReactKind::wall;
            emit(FightEvent::wall_splat(def.side, def.x, def.y + 1.0));
        } else if (m.launch || was_air) {
            def.set_state(FighterState::hitstun);
            if (was_air) {
                // Counted first, so even the first air hit gets a reduced lift. At JUGGLE_MAX any
                // upward speed is removed and the fighter can only fall.
                def.air_hits += 1;
                if (tornado) {
                    def.screwed = true;
                    def.vy = TORNADO_V;
                    def.react_kind = ReactKind::tornado;
                    emit(FightEvent::tornado(att.side, def.x, def.y + 1.0));
                } else if (def.air_hits >= JUGGLE_MAX) {
                    def.vy = std::min(def.vy, 0.0);
                } else {
                    def.vy = std::max(def.vy, JUGGLE_V - JUGGLE_DECAY * static_cast<double>(def.air_hits));
                }
            } else {
                def.vy = LAUNCH_V;
                def.air_hits = 0;
            }
            def.y = std::max(def.y, 0.01);
            def.stun = m.hitstun;
        } else if (kd_hit) {
            def.set_state(FighterState::kd);
            _drop_weapon(def);
            def.stun = 54;
            def.inv = KD_INV;
            // Opens the knockdown to one low hit once the invulnerability has run out.
            def.otg = false;
            emit(FightEvent::floor(def.side, def.x));
        } else {
            def.set_state(FighterState::hitstun);
            // combo already counts this hit, so even a first hit stuns one frame under the move's hitstun.
            def.stun = std::max<int64_t>(8, m.hitstun - def.combo) + (counter ? COUNTER_STUN : 0);
            if (heavy && counter) def.react_kind = ReactKind::crumple;
        }
        // Push.
        if (m.launch && !was_air)
            def.vx = fdir * 0.8;
        else
            def.vx = fdir * (1.2 + kb * 6.0);
        if (splat) {
            def.vx = 0.0;
        } else if (std::abs(def.x) >= HALF - 0.05 && kb >= 0.4) {
            // Only the reaction changes here; unlike a splat, there is no pin and the stun stays
            // as set.
            def.react_kind = ReactKind::wall;
            emit(FightEvent::wall(def.side, def.x, def.y + 1.0));
        }
    }
    // Hold beats and finishers overwrite this with their own stop after _land returns.
    hitstop = (last_hit || m.hits <= 1) ? hitstop_of(m.tier) : MULTI_STOP;
    _gain(att.side, dmg * CHI_HIT);
    _gain(def.side, dmg * CHI_TAKEN);
    const double hy = zone == Zone::head ? 1.5 : (zone == Zone::legs ? 0.5 : 1.1);
    // Compared with the stage read before the wear was added, so the event can tell that this hit
    // raised it.
    const int64_t stage1 = def.stage(zone);
    emit(FightEvent::hit(def.side, def.x - fdir * 0.15, def.y + hy, m.tier, zone, dmg, att.element(), def.combo, m.name,
                 m.vfx, m.id, stage1 > stage0, stage1));
}

// A floored fighter stays down: there is no new reaction, zone wear, counter or punish, just
// scaled damage and a small slide.
void Match::_ground_hit(Fighter& att, Fighter& def, const MoveRecord& m, int64_t dir) {
    const double fdir = static_cast<double>(dir);
    const double dmg = m.dmg * std::max(0.4, 1.0 - 0.1 * static_cast<double>(def.combo)) * OTG_MULT;
    take_hit(def, dmg);
    def.otg = true;
    // Stun and invulnerability are raised to at least 20 frames, never shortened.
    def.stun = std::max<int64_t>(def.stun, 20);
    def.inv = std::max<int64_t>(def.inv, 20);
    def.vx = fdir * 1.5;
    hitstop = hitstop_of(m.tier);
    _gain(att.side, dmg * CHI_HIT);
    _gain(def.side, dmg * CHI_TAKEN);
    emit(FightEvent::ground_hit(att.side, def.x, def.y + 0.3));
    emit(FightEvent::hit(def.side, def.x - fdir * 0.15, 0.3, m.tier, Zone::legs, dmg, att.element(), def.combo, m.name, m.vfx,
                 m.id, false, def.stage(Zone::legs)));
}

}  // namespace velmora
