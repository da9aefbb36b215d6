// The director's rendered frame: real time against the global time scale, interpolation between
// ticks, and every fighter view synced, drawn between ticks, jolted and placed on the bench.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "game/director/game.h"
#include "game/director/prof.h"
#include "game/director/settings.h"
#include "game/views/fighter_view.h"
#include "game/views/model_view.h"
#include "game/views/view_color.h"
#include "platform/app/app.h"
#include "sim/match.h"
#include "sim/moves.h"

namespace velmora {

namespace {

constexpr float HALF_TURN = float(std::numbers::pi);
// The bench at the back of the arena: the first benched member further out than the rest.
constexpr double BENCH_X_FIRST = 5.4, BENCH_X_NEXT = 4.5, BENCH_Z = -2.9;
constexpr float BENCH_SCALE = 0.7f;
constexpr float ASSIST_Z = 0.35f;
// Benched views are synced on one frame in three, with the step they missed.
constexpr int64_t BENCH_EVERY = 3;

// Profiler keys, made once rather than on every call.
const std::string& key_sync() {
    static const std::string k = "game.view_sync";
    return k;
}
const std::string& key_sync_benched() {
    static const std::string k = "game.view_sync(benched)";
    return k;
}

Color color_of(Rgb c) { return Color(float(c.r), float(c.g), float(c.b)); }

void place(Node& v, Vec3 at, float yaw, float scale) {
    v.position = at;
    v.rotation = Quat::axis_angle({0, 1, 0}, yaw);
    v.scale = Vec3(scale, scale, scale);
}

}  // namespace

double Game::_real(double delta) const {
    // A scale that is no number holds the platform's time still; real time then stands still too.
    const double scale = std::isfinite(app->time_scale) ? std::max(app->time_scale, 0.01) : 1.0;
    return delta / scale;
}

double Game::_frac() const { return frac_override >= 0.0 ? frac_override : app->frac(); }

void Game::_frame_step(double delta) {
    const double real = _real(delta);
    // A stall or a paused frame says nothing about the display's rate.
    if (real > 0.0 && real < 0.25) frame_ema += (real - frame_ema) * 0.05;
    smooth_on = smooth_force || (frame_ema < 1.0 / SMOOTH_FPS && !test_mode);
    soul_slide_t = std::max(0.0, soul_slide_t - real);
    leave_t = std::max(0.0, leave_t - real);
    _nav_tick(real);
    if (trailer) _trail_screen();
    for (auto& c : callouts) c.t -= real;
    std::erase_if(callouts, [](const Callout& c) { return c.t <= 0.0; });
    if (paused) {
        if (m) _sync(0.0);
        _camera(0.0);
        return;
    }
    if (m) _sync(delta);
    _showcase(delta);
    if (screen == "seal")
        _seal_tick(real);
    else if (screen == "round")
        _round_tick(real);
    else if (screen == "finish")
        _finish_tick(real);
    else if (screen == "intro" || screen == "victory")
        _cine_tick(real);
    _camera(real);
    if (shots) _shots(delta);
}

void Game::_sync(double delta) {
    if (!m) return;
    ++bench_tick;
    const bool running = !paused && delta > 0.0;
    const double frac = _frac();
    smooth_alpha = smooth_on && running ? frac : -1.0;
    sim_frame = m->frame;
    ModelView::smooth_alpha = smooth_alpha;
    ModelView::sim_frame = sim_frame;
    const double shake_m = settings ? settings->shake_mult() : 1.0;
    const double real = _real(delta);
    // The finishing cinematic moves the loser's view itself.
    const int64_t loser = screen == "finish" && m->winner >= 0 ? 1 - m->winner : -1;

    for (int64_t s = 0; s < 2; ++s) {
        int64_t b = 0;   // benched members of this side met so far
        for (size_t i = 0; i < m->teams[s].size(); ++i) {
            const FighterKey key{s, static_cast<int64_t>(i)};
            const auto it = views.find(key);
            if (it == views.end() || !it->second) continue;
            if (s == loser && static_cast<int64_t>(i) == m->active[s]) continue;
            FighterViewService& v = *it->second;
            auto* fv = dynamic_cast<FighterView*>(&v);
            const Fighter& f = m->teams[s][i];
            // A procedural body cannot tell where its head is, so no view looks at its foe yet.

            double step = delta;
            if (f.benched && delta > 0.0 && !test_mode) {
                double& owed = fv ? fv->bench_dt : bench_dt_[key];
                owed += delta;
                if ((bench_tick + b + s) % BENCH_EVERY != 0) {
                    ++b;
                    continue;   // the view keeps its place on the bench
                }
                step = owed;
                owed = 0.0;
            }

            const int64_t t0 = Prof::t();
            // A held fighter's model plays its grappler's side of the hold.
            auto* mv = dynamic_cast<ModelView*>(&v);
            const Fighter* holder = nullptr;
            if (mv && f.grip_src && f.grip_src->side >= 0 && f.grip_src->side < 2 && f.grip_src->index >= 0 &&
                size_t(f.grip_src->index) < m->teams[f.grip_src->side].size())
                holder = &m->teams[f.grip_src->side][size_t(f.grip_src->index)];
            // A model aims at its foe's head as the foe's view showed it last.
            if (mv) {
                mv->look_target.reset();
                const auto foe = views.find({1 - s, m->active[1 - s]});
                if (!f.benched && foe != views.end() && foe->second) {
                    if (auto* fm = dynamic_cast<ModelView*>(foe->second)) mv->look_target = fm->head_world();
                    else if (auto* fp = dynamic_cast<FighterView*>(foe->second); fp && fp->built())
                        mv->look_target = fp->pivot(Joint::head)->global_position();
                }
            }
            const std::vector<std::string> shattered =
                mv ? mv->sync_with(f, holder, step, m->chi[s]) : v.sync(f, step, m->chi[s]);
            Prof::add(f.benched ? key_sync_benched() : key_sync(), t0);

            // Drawn where the fighter was a fraction of a tick ago; a jump of half a metre or more
            // (a teleport, a round reset) is drawn at once.
            if (smooth_on && running && !f.benched) {
                const auto pp = prev_pos.find(key);
                if (pp != prev_pos.end()) {
                    const double bx = pp->second.x - f.x, by = pp->second.y - f.y;
                    if (std::hypot(bx, by) < SMOOTH_MAX_STEP) {
                        v.position.x += float(bx * (1.0 - frac));
                        v.position.y += float(by * (1.0 - frac));
                    }
                }
            }

            if (fv && fv->trail_pos && delta > 0.0 && vfx && f.data) {
                const Rgb elem = Moves::element_color(f.data->element);
                const bool super = f.move && f.move->super;
                vfx->_flare("light_01", *fv->trail_pos, color_of(lighten(elem, 0.25)), super ? 0.75 : 0.5,
                            super ? 0.24 : 0.16, 1.0, 0.25, 0.85);
                if (super) vfx->_flare("spark_05", *fv->trail_pos, color_of(elem), 0.5, 0.2, 0.8, 0.2, 0.7);
            }

            for (const auto& zone : shattered) _shards(f, zone);

            // The hit jolt runs down in real time; while paused it holds its offset.
            if (const auto jt = jolt.find(key); jt != jolt.end()) {
                Jolt& j = jt->second;
                j.t -= real;
                if (j.t <= 0.0) {
                    jolt.erase(jt);
                } else if (shake_m > 0.0) {
                    const double k = j.t / JOLT_TIME;
                    v.position.x += float(std::sin(j.t * 140.0) * j.amp * k * (0.5 + 0.5 * shake_m));
                }
            }

            if (f.benched) {
                const double x = (b == 0 ? BENCH_X_FIRST : BENCH_X_NEXT) * (s == 0 ? -1.0 : 1.0);
                place(v, Vec3(float(x), 0.f, float(BENCH_Z)), s == 0 ? 0.f : HALF_TURN, BENCH_SCALE);
                ++b;
            } else {
                v.scale = Vec3(1, 1, 1);
            }
        }
    }

    // An assisting mate strikes from its entity's place, in front of the fight line.
    for (const Entity& e : m->ents) {
        if (e.kind != EntKind::assist) continue;
        const auto it = views.find({e.owner.side, e.owner.index});
        if (it == views.end() || !it->second) continue;
        place(*it->second, Vec3(float(e.x), 0.f, ASSIST_Z), e.dir == 1 ? 0.f : HALF_TURN, 1.f);
    }

    if (vfx) {
        const int64_t t0 = Prof::t();
        vfx->sync(m->ents, m, delta);
        Prof::add("game.vfx_sync", t0);
    }
}

}  // namespace velmora
