// The fight overlay: health with its recoverable and lagged parts, teammates, chi, the weapon line,
// cooldowns or round pips, the body wear map, combo counts, the clock, the controls line, the
// callouts, damage numbers and the escape cues of incoming projectiles.
#include <algorithm>
#include <cmath>

#include "game/director/game.h"
#include "game/hud/hud.h"
#include "game/hud/hud_format.h"
#include "platform/app/app.h"
#include "platform/render/camera.h"
#include "sim/match.h"
#include "sim/moves.h"

namespace velmora {

namespace {

constexpr Color RECOVER_RED{0.75f, 0.15f, 0.12f, 1.f};
constexpr Color LAG_PALE{1.0f, 0.95f, 0.85f, 0.85f};
constexpr Color HEALTH_GOLD{1.0f, 0.82f, 0.25f, 1.f};
constexpr Color HEALTH_LOW{1.0f, 0.45f, 0.2f, 1.f};
constexpr Color MATE_RED{0.6f, 0.15f, 0.12f, 1.f};
constexpr Color MATE_GOLD{0.9f, 0.75f, 0.3f, 1.f};
constexpr Color CHI_BLUE{0.4f, 0.8f, 1.0f, 1.f};
constexpr Color CHI_FULL{0.6f, 1.0f, 1.0f, 1.f};
constexpr Color PIP_OFF{0.25f, 0.25f, 0.3f, 1.f};
constexpr Color CLOCK_LOW{1.0f, 0.45f, 0.35f, 1.f};
constexpr Color CALLOUT{1.f, 0.9f, 0.5f, 1.f};
constexpr Color SUB_BLUE{0.7f, 0.88f, 1.f, 1.f};
constexpr Color GREY{0.62f, 0.62f, 0.62f, 1.f};

constexpr float BAR_H = 26.f;
constexpr float BAR_Y = 28.f;
constexpr float INSET = 24.f;

Color alpha(Color c, double a) { return {c.r, c.g, c.b, c.a * float(std::clamp(a, 0.0, 1.0))}; }

double clamp01(double v) { return std::clamp(std::isfinite(v) ? v : 0.0, 0.0, 1.0); }

double frac(double part, double whole) { return whole > 0.0 ? clamp01(part / whole) : 0.0; }

std::string stance_name(const Fighter& f) {
    if (!f.data) return "";
    return f.data->stances[static_cast<size_t>(std::clamp<int64_t>(f.stance, 0, 1))];
}

// The roster name, or the id in capitals for a record without one.
std::string fighter_name(const Fighter& f) {
    if (f.data && !f.data->name.empty()) return f.data->name;
    return f.id.empty() ? std::string("?") : upper(f.id);
}

const Fighter* active_of(const Match& m, int s) {
    const auto& team = m.teams[static_cast<size_t>(s)];
    const int64_t a = m.active[static_cast<size_t>(s)];
    if (a < 0 || a >= static_cast<int64_t>(team.size())) return nullptr;
    return &team[static_cast<size_t>(a)];
}

}  // namespace

// ---------------------------------------------------------------- the overlay

void Hud::_fight() {
    const Match* m = game->m;
    if (!m) return;
    if (m != lag_match_) {
        // A new match: the records of the last one are never painted again.
        lag_hp.clear();
        lag_hold.clear();
        lag_match_ = m;
    }
    HudCanvas* cv = canvas();
    const Vec2 vs = cv->size();
    for (int s = 0; s < 2; ++s) _fighter_side(*m, s, vs);

    // Clock.
    const Rect2 box{(vs.x - 96.f) * 0.5f, 16.f, 96.f, 64.f};
    cv->rect(box, {0.06f, 0.05f, 0.05f, 0.85f});
    cv->frame(box, GOLD, 2.f);
    const int64_t secs = std::max<int64_t>(0, m->timer / 60);
    _txt({box.x, box.y + 50.f}, strf("%lld", static_cast<long long>(secs)), 50.f, secs <= 10 ? CLOCK_LOW : WHITE,
         HAlign::Center, box.w);
    const bool rounds = game->uses_rounds();
    if (rounds)
        _txt({box.x - 40.f, box.y + box.h + 20.f}, strf("ROUND %lld", static_cast<long long>(game->round_n)), 16.f,
             WHITE, HAlign::Center, box.w + 80.f);

    // Controls line.
    if (!game->trailer)
        _txt({0, vs.y - 12.f},
             strf("%s controls \u00B7 %s \u00B7 %s", game->easy[0] ? "EASY" : "CLASSIC", upper(game->mode).c_str(),
                  game->team_n(0) > 1 ? "TAG 2 v 2" : "1 v 1"),
             14.f, {0.85f, 0.85f, 0.85f, 0.9f}, HAlign::Center, vs.x);

    _callouts(vs);
    _escape_cues();
    _soul_slots();
    if (game->screen == "seal" && game->seal) _seal_ui();
}

void Hud::_fighter_side(const Match& m, int s, Vec2 vs) {
    const Fighter* fp = active_of(m, s);
    if (!fp) return;
    const Fighter& f = *fp;
    HudCanvas* cv = canvas();
    const bool left = s == 0;
    const float bw = 0.36f * vs.x;
    const float bx = left ? INSET : vs.x - INSET - bw;
    const HAlign outer = left ? HAlign::Left : HAlign::Right;

    // 1. Health bar: each fill runs inward from the bar's outer end.
    cv->rect({bx - 3.f, BAR_Y - 3.f, bw + 6.f, BAR_H + 6.f}, INK);
    auto fill = [&](double part, Color c) {
        const float w = float(clamp01(part)) * bw;
        if (w <= 0.f) return;
        cv->rect({left ? bx : bx + bw - w, BAR_Y, w, BAR_H}, c);
    };
    const double hp = f.hp_frac();
    fill(frac(f.hp + f.red, f.max_hp), RECOVER_RED);
    fill(_lagged(f), LAG_PALE);
    fill(hp, hp <= 0.3 ? HEALTH_LOW : HEALTH_GOLD);

    // 2. Name line.
    // Cut to the bar's width: a record without a roster entry shows its id, which may be a peer's.
    _txt_clipped({bx, BAR_Y + BAR_H, bw, 32.f}, {bx, BAR_Y + BAR_H + 24.f},
                 strf("%s \u00B7 %s", fighter_name(f).c_str(), stance_name(f).c_str()), 22.f, WHITE, outer, bw);

    // 3. Teammates, in team order, from the outer edge inward; small bars fill from their left end.
    const auto& team = m.teams[static_cast<size_t>(s)];
    const float mw = bw * 0.5f - 6.f;
    int k = 0;
    for (size_t i = 0; i < team.size(); ++i) {
        if (static_cast<int64_t>(i) == m.active[static_cast<size_t>(s)]) continue;
        const Fighter& mate = team[i];
        const float mx = left ? bx + float(k) * (mw + 6.f) : bx + bw - mw - float(k) * (mw + 6.f);
        const float my = 88.f;
        cv->rect({mx - 2.f, my - 2.f, mw + 4.f, 16.f}, INK);
        if (!mate.exhausted) {
            const float rw = float(frac(mate.hp + mate.red, mate.max_hp)) * mw;
            const float hw = float(mate.hp_frac()) * mw;
            if (rw > 0.f) cv->rect({mx, my, rw, 12.f}, MATE_RED);
            if (hw > 0.f) cv->rect({mx, my, hw, 12.f}, MATE_GOLD);
        }
        const std::string label = mate.exhausted ? fighter_name(mate) + " \u00B7 EXHAUSTED" : fighter_name(mate);
        _txt_clipped({mx, my + 12.f, mw, 22.f}, {mx, my + 28.f}, label, 14.f, mate.exhausted ? GREY : WHITE, outer, mw);
        ++k;
    }

    // 6. Round pips (a side of one in a match of rounds); tag teams get the cooldown line below.
    const bool team_side = game->team_n(s) > 1;
    if (!team_side && game->uses_rounds()) {
        for (int p = 0; p < Game::ROUNDS_TO_WIN; ++p) {
            const Vec2 c{left ? bx + 9.f + float(p) * 22.f : bx + bw - 9.f - float(p) * 22.f, 98.f};
            cv->circle(c, 9.f, INK);
            cv->circle(c, 7.f, game->wins[static_cast<size_t>(s)] > p ? GOLD : PIP_OFF);
        }
    }

    // 7. Body wear map, while paused or in the practice modes.
    const bool body = game->paused || game->mode == "training" || game->mode == "tutorial" || game->mode == "trials";
    if (body) _body({left ? bx + 30.f : bx + bw - 30.f, 124.f}, f, s);

    // 8. Combo counter: the hits the other side's fighter has taken, shown on the half landing them.
    if (const Fighter* o = active_of(m, 1 - s); o && o->combo >= 2) {
        const float shift = body ? 70.f : 0.f;
        const float cx = left ? bx + shift : bx;
        _txt({cx, 176.f}, strf("%lld HITS", static_cast<long long>(o->combo)), 40.f, GOLD, outer, bw - shift);
        _txt({cx, 200.f}, strf("%lld damage", static_cast<long long>(std::floor(std::max(0.0, o->combo_dmg)))), 18.f,
             WHITE, outer, bw - shift);
    }

    // 4. Chi gauge: three segments of 100, mirrored on the right so the first stands at the outer edge.
    const float cw = bw * 0.5f;
    const float cx = left ? bx : bx + bw - cw;
    const float cy = vs.y - 34.f;
    const float sw = (cw - 8.f) / 3.f;
    const double chi = m.chi[static_cast<size_t>(s)];
    for (int seg = 0; seg < 3; ++seg) {
        const float sx = left ? cx + float(seg) * (sw + 4.f) : cx + cw - sw - float(seg) * (sw + 4.f);
        cv->rect({sx - 2.f, cy - 2.f, sw + 4.f, 16.f}, INK);
        const double part = clamp01((chi - 100.0 * seg) / 100.0);
        if (part >= 1.0) {
            cv->rect({sx, cy, sw, 12.f}, alpha(CHI_FULL, 0.75 + 0.25 * std::sin(8.0 * t)));
        } else if (part > 0.0) {
            const float w = float(part) * sw;
            cv->rect({left ? sx : sx + sw - w, cy, w, 12.f}, CHI_BLUE);
        }
    }
    _txt({cx, cy - 6.f}, "CHI", 14.f, WHITE, outer, cw);

    // 6. Cooldowns of a tag team, aligned toward the screen centre.
    if (team_side)
        _txt({cx, cy - 24.f},
             strf("TAG %s \u00B7 ASSIST %s", m.tag_cd[static_cast<size_t>(s)] == 0 ? "ready" : "\u2026",
                  m.assist_cd[static_cast<size_t>(s)] == 0 ? "ready" : "\u2026"),
             13.f, WHITE, left ? HAlign::Right : HAlign::Left, cw);

    // 5. Weapon line, above the cooldown line when there is one.
    _weapon_chip(f, s, cx, cw, team_side ? cy - 44.f : cy - 26.f);
}

double Hud::_lagged(const Fighter& f) {
    const double dt = frame_dt_;
    const double real = f.hp_frac();
    auto lag = lag_hp.find(&f);
    double lagged = lag == lag_hp.end() ? real : lag->second;
    if (real > lagged) {
        lagged = real;
    } else if (real < lagged) {
        auto h = lag_hold.find(&f);
        const double hold = (h == lag_hold.end() ? LAG_HOLD : h->second) - dt;
        lag_hold[&f] = hold;
        // (a hair of slack, so 27 frames of 1/60 make the 0.45 s hold whatever the rounding)
        if (hold <= 1e-9) lagged = std::max(real, lagged - LAG_DRAIN * dt);
    }
    // Re-armed only once the strip has caught up: a loss during the hold or the drain starts no new hold.
    if (std::fabs(lagged - real) < 1e-9) lag_hold[&f] = LAG_HOLD;
    lag_hp[&f] = lagged;
    return lagged;
}

void Hud::_body(Vec2 o, const Fighter& f, int side) {
    HudCanvas* cv = canvas();
    struct Block {
        const char* zone;
        Rect2 r;
    };
    static constexpr Block BLOCKS[6] = {
        {"head", {-9, 0, 18, 18}},   {"torso", {-12, 21, 24, 30}}, {"arms", {-21, 21, 7, 30}},
        {"arms", {14, 21, 7, 30}},   {"legs", {-11, 53, 9, 32}},   {"legs", {2, 53, 9, 32}},
    };
    const std::string& struck = game->last_zone[static_cast<size_t>(std::clamp(side, 0, 1))];
    // Four blinks a second: white while the whole part of 8t is even.
    const bool white = static_cast<int64_t>(std::floor(8.0 * t)) % 2 == 0;
    for (const Block& b : BLOCKS) {
        const Rect2 r{o.x + b.r.x, o.y + b.r.y, b.r.w, b.r.h};
        cv->rect({r.x - 2.f, r.y - 2.f, r.w + 4.f, r.h + 4.f}, INK);
        const int64_t stage = std::clamp<int64_t>(f.stage(std::string_view(b.zone)), 0, 4);
        const bool blink = !struck.empty() && struck == b.zone && white;
        cv->rect(r, blink ? WHITE : STAGE_COL[static_cast<size_t>(stage)]);
    }
}

void Hud::_weapon_chip(const Fighter& f, int side, float x, float w, float y) {
    const HAlign outer = side == 0 ? HAlign::Left : HAlign::Right;
    const Match* m = game->m;
    switch (f.weapon) {
        case WeaponState::sheathed: {
            // A fighter without a weapon has nothing to draw.
            if (f.data && f.data->no_weapon) return;
            // Ready exactly when the match would let the draw through (its 0.01 of slack included).
            const double chi = m ? m->chi[static_cast<size_t>(std::clamp(side, 0, 1))] : 0.0;
            if (chi < Match::WEAPON_COST - 0.01 || !f.can_act()) return;
            const char* how = side == 0 && game->touch_on ? "WPN" : "STANCE + HEAVY";
            _txt({x, y}, strf("WEAPON READY \u00B7 %s", how), 15.f, alpha(GOLD, 0.65 + 0.35 * std::sin(6.0 * t)), outer,
                 w);
            return;
        }
        case WeaponState::drawn: {
            // Whole seconds left, rounded up.
            const long long secs = (std::max<int64_t>(0, f.weapon_t) + 59) / 60;
            _txt({x, y}, strf("ARMED \u00B7 %llds", secs), 15.f, WHITE, outer, w);
            return;
        }
        case WeaponState::dropped: {
            _txt({x, y}, strf("WEAPON DROPPED %s walk over it", f.weapon_x < f.x ? "\u25C0" : "\u25B6"), 15.f, WHITE,
                 outer, w);
            const Camera* cam = game->cam;
            const Vec3 spot{float(f.weapon_x), 0.05f, 0.f};
            if (!cam || cam->is_behind(spot)) return;
            HudCanvas* cv = canvas();
            const Vec2 p = cam->project(spot, cv->size());
            const Color c = alpha(GOLD, 0.55 + 0.35 * std::sin(6.0 * t));
            cv->ring(p, 16.5f, 19.5f, c);
            cv->line({p.x, p.y - 42.f}, {p.x, p.y - 24.f}, c, 3.f);
            cv->line({p.x - 7.f, p.y - 31.f}, {p.x, p.y - 24.f}, c, 3.f);
            cv->line({p.x + 7.f, p.y - 31.f}, {p.x, p.y - 24.f}, c, 3.f);
            return;
        }
    }
}

void Hud::_callouts(Vec2 vs) {
    HudCanvas* cv = canvas();
    int row = 0;
    // The tutorial and trials boxes are painted over the top middle, where the side callouts stand:
    // those ("NICE!", "TRIAL CLEAR!", combo names) move below the box, with the hint line under it.
    float side_top = 0.3f * vs.y;
    if (const Rect2 box = _mode_box(vs); box.h > 0.f) side_top = std::max(side_top, box.y + box.h + 54.f);
    for (const Callout& c : game->callouts) {
        const double a = std::clamp(c.t / 0.25, 0.0, 1.0);
        const float cx = c.side == 0 ? vs.x * 0.25f : c.side == 1 ? vs.x * 0.75f : vs.x * 0.5f;
        const bool centre = c.side != 0 && c.side != 1;
        const float size = centre ? 56.f : 30.f;
        const float y = centre ? 0.42f * vs.y : side_top + 34.f * float(row);
        _txt({cx - 300.f, y}, c.text, size, alpha(CALLOUT, a), HAlign::Center, 600.f);
        if (!c.sub.empty()) {
            ++row;
            const float sy = y + 8.f;
            cv->rect({cx - 300.f, sy, 600.f, 30.f}, {0.f, 0.f, 0.f, float(0.55 * a)});
            _txt({cx - 300.f, sy + 21.f}, c.sub, 18.f, alpha(SUB_BLUE, a), HAlign::Center, 600.f);
        }
        ++row;
    }
}

void Hud::_dmg_pops() {
    const Camera* cam = game->cam;
    if (!cam) return;
    HudCanvas* cv = canvas();
    // The program's millisecond clock, as the director stamps the pops with.
    const double now = game->app ? double(game->app->ticks_msec()) / 1000.0 : 0.0;
    const double life = Game::POP_SEC;
    // Read only: expired numbers are skipped here, and the director keeps at most eight.
    for (const DmgPop& pop : game->dmg_pops) {
        const double age = now - pop.born;
        if (age > life) continue;
        if (cam->is_behind(pop.p)) continue;
        const Vec3 at{pop.p.x, pop.p.y + float(0.5 * age / life), pop.p.z};
        const Vec2 p = cam->project(at, cv->size());
        const double u = age / life;
        const double a = u <= 0.6 ? 1.0 : std::clamp(1.0 - (u - 0.6) / 0.4, 0.0, 1.0);
        if (pop.ch)
            _txt({p.x - 60.f, p.y}, strf("CH %lld", static_cast<long long>(pop.n)), 28.f,
                 alpha({1.0f, 0.8f, 0.25f, 1.f}, a), HAlign::Center, 120.f);
        else
            _txt({p.x - 60.f, p.y}, strf("%lld", static_cast<long long>(pop.n)), 24.f, alpha(WHITE, a), HAlign::Center,
                 120.f);
    }
}

void Hud::_escape_cues() {
    const Match* m = game->m;
    const Camera* cam = game->cam;
    if (!m || !cam) return;
    if (!(game->easy[0] || game->mode == "training" || game->mode == "tutorial")) return;
    HudCanvas* cv = canvas();
    const Color c = alpha(CALLOUT, 0.75 + 0.25 * std::sin(10.0 * t));
    for (const Entity& e : m->ents) {
        if (e.kind != EntKind::proj || e.side == 0) continue;
        const Vec3 at{float(e.x), float(e.y + 0.55), 0.f};
        if (cam->is_behind(at)) continue;
        const Vec2 p = cam->project(at, cv->size());
        const bool jump = e.m && e.m->escape && *e.m->escape == "jump";
        _txt({p.x - 100.f, p.y}, jump ? "\u25B2 JUMP" : "\u25BC DUCK", 24.f, c, HAlign::Center, 200.f);
    }
}

}  // namespace velmora
