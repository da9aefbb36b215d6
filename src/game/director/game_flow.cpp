// What follows a decided fight: the round break, the Legend Seal and the story's soul ring, the sealed
// echo that TAG calls in, the finishing cinematic, the results' bookkeeping and the trailer marks.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "game/arena/recording_arena.h"
#include "game/director/fight_log.h"
#include "game/director/game.h"
#include "game/director/settings.h"
#include "game/views/fighter_view.h"
#include "platform/app/app.h"
#include "platform/input/input.h"
#include "platform/io/files.h"
#include "sim/bot.h"
#include "sim/gauntlet.h"
#include "sim/match.h"
#include "sim/moves.h"
#include "sim/seal.h"
#include "sim/souls.h"
#include "sim/story.h"

namespace velmora {

namespace {

Color rgb(double r, double g, double b) { return Color(float(r), float(g), float(b)); }

Vec3 at(double x, double y, double z) { return Vec3(float(x), float(y), float(z)); }

std::string roster_name(const std::string& fid) {
    const RosterEntry* r = Moves::fighter(fid);
    return r ? r->name : fid;
}

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Looks for the two kinds of reference the echo can leave behind: an entity it owns and a hold it
// is the source of. Both name a fighter by side and index, so removing that team entry would leave
// them naming a slot that is gone.
bool refers_to(const Match& m, FighterRef r) {
    for (const Entity& e : m.ents)
        if (e.owner == r) return true;
    for (const auto& team : m.teams)
        for (const Fighter& f : team)
            if (f.grip_src && *f.grip_src == r) return true;
    return false;
}

}  // namespace

// ---------------------------------------------------------------- queries

int64_t Game::team_n(int64_t side) const {
    // Counts the members who belong to the side by right. Without a match, or for a side other
    // than 0 and 1, the answer is 0.
    if (!m || side < 0 || side > 1) return 0;
    // Only side 0 can hold an echo, and only as an extra member, so every other case returns the
    // plain size.
    auto n = static_cast<int64_t>(m->teams[side].size());
    if (side != 0 || n <= 1) return n;
    // A summoned echo, or one kept only because something still names it, is no team member.
    const bool spent = souls && !souls->fight_soul.empty() && m->teams[0].back().id == souls->fight_soul;
    // The condition is the whole of "spent or held", and at most one member is taken off: a
    // fighter with an echo counts as 1 even if both are true.
    return spent || echo_held_ ? n - 1 : n;
}

// Side 0 is counted through team_n, so calling in an echo does not turn a duel into a team fight
// and end its rounds.
bool Game::uses_rounds() const {
    return m && team_n(0) == 1 && m->teams[1].size() == 1 && mode != "training" && mode != "tutorial" &&
           mode != "trials" && !trailer;
}

// An empty string means that no soul can be called now; otherwise it is the id of the fighter to
// call.
std::string Game::soul_ready() const {
    if (!souls || mode != "story" || !m || m->phase != Phase::fight || team_n(0) != 1) return "";
    return souls->ready();
}

// ---------------------------------------------------------------- rounds

bool Game::_round_over() {
    // One knockout is one round, however often the tick looks at the decided match.
    if (m && m == round_seen_) return round_answer_;
    // The match's address is the mark that its result has been counted. The answer is set to false
    // before the early returns, so a repeated call gives the same answer as the first.
    round_seen_ = m;
    round_answer_ = false;
    if (!uses_rounds()) return false;
    // A draw adds no win to either side but still uses up a round, which is why the round limit
    // below is needed to end the fight.
    if (m->winner == 0 || m->winner == 1) wins[static_cast<size_t>(m->winner)] += 1;
    // False tells the caller that the fight itself is decided, or has run out of rounds, and that
    // no break follows.
    if (wins[0] >= ROUNDS_TO_WIN || wins[1] >= ROUNDS_TO_WIN || round_n >= MAX_ROUNDS) return false;
    round_n += 1;
    screen = "round";
    round_t = ROUND_BREAK;
    app->time_scale = 1.0;
    _note("time_scale", Json::array({app->time_scale}));
    // Depends on the wins and not on the round number: after a draw, 1 to 0 going into the third
    // round is announced as "ROUND 3".
    const bool final = wins[0] == 1 && wins[1] == 1;
    _callout(final ? std::string("FINAL ROUND") : "ROUND " + std::to_string(round_n), -1, ROUND_BREAK);
    round_answer_ = true;
    return true;
}

// Runs the break down and then builds the next round. Once the time is up, everything from the new
// match to the views is replaced in one call.
void Game::_round_tick(double real) {
    round_t -= real;
    if (round_t > 0.0 || !m) return;
    // Each side goes on with its first member; a sealed echo's view goes with the old match.
    const std::string ids[2] = {m->teams[0].front().id, m->teams[1].front().id};
    // The new match is set up before anything old is removed. If the setup fails, the function
    // returns with the old match and views intact, and the next tick tries again because the time
    // stays at or below zero.
    auto next = std::make_unique<Match>();
    const auto ez = _easy_pair(mode);
    if (!next->setup({ids[0]}, {ids[1]}, ez[0], ez[1])) return;
    if (mode == "online" && online) {
        // The wins go to the online side before it is told of the new round.
        online->wins = wins;
        online->new_round(*next, round_n);
    } else if (mode == "spectate") {
        spec_f = 0;
        spec_started = false;
    }
    // The map holds plain pointers. Each node is queued for removal first, and then the map is
    // cleared so that nothing reaches a node on its way out.
    for (auto& [k, v] : views)
        if (v) v->queue_free();
    views.clear();
    // The flag spoke of the old match's team, and the new one starts with a single member on each
    // side.
    echo_held_ = false;
    for (int64_t s = 0; s < 2; ++s) {
        auto v = _make_view(ids[s]);
        if (!v) continue;
        // When both sides play the same fighter, the second takes the other palette, so the two
        // can be told apart.
        if (s == 1 && ids[0] == ids[1] && v->has_palette_choice()) v->palette = 1;
        if (v->takes_look()) v->set_look(skin_for(s, ids[s]));
        // Comes after the palette and the look, so both are in place when the view is built.
        v->build(ids[s]);
        // The child list takes ownership of the view and the map keeps a plain pointer to it. Slot
        // 0 is right for both sides, as each new team has one member.
        views[{s, 0}] = static_cast<FighterViewService*>(add_child(std::move(v)));
    }
    _replace_match(std::move(next));
    // A later match could be allocated at the address of an earlier one, and _round_over would
    // then take it for already counted. Clearing the mark prevents that.
    round_seen_ = nullptr;
    if (vfx) vfx->clear_projs();
    callouts.clear();
    screen = "fight";
    _callout("FIGHT!", -1, 1.4);
    if (sfx) {
        sfx->announce("fight");
        sfx->play("ko", 1.6, -4);
    }
}

// ---------------------------------------------------------------- the Legend Seal

double Game::_bot_target() {
    // A draw of -0.16 .. 0.16 around the perfect moment, from the director's generator.
    const double u = static_cast<double>(_randi()) / 4294967296.0;
    // The offset grows evenly with u: 0 gives -0.16, 0.5 gives none and 0.75 gives +0.08. It reads
    // the current seal, so callers set that first.
    return (seal ? seal->perfect_at() : Seal::WINDOW) + (u * 2.0 - 1.0) * 0.16;
}

// Either starts the seal minigame for the winner or goes straight to the victory screen.
void Game::_begin_seal() {
    if (!m) return;
    const int fm = settings ? settings->finisher_mode : 0;
    if (fm == 2 || mode == "online" || mode == "spectate") {
        // Emptied so that no finisher of an earlier fight is left standing when the seal is
        // skipped.
        finisher.clear();
        _begin_victory();
        return;
    }
    screen = "seal";
    // Owner and plain pointer are changed together here and in _seal_tick; the plain one must not
    // outlive what it points to.
    seal_main_own_.reset();
    seal_main = nullptr;
    seal_own_ = std::make_unique<Seal>();
    seal_own_->start(fm == 1 ? 2 : 4, rng);
    seal = seal_own_.get();
    // Any result other than a win for side 1, a draw included, gives the seal to side 0.
    seal_side = m->winner == 1 ? 1 : 0;
    seal_bot_at = _bot_target();
    Fighter& w = m->cur(seal_side);
    Fighter& l = m->cur(1 - seal_side);
    // Points from winner to loser. With the winner at 1 and the loser at 3 it is 1, so they are
    // placed at -0.9 and 0.9 around the centre, where the camera is set too, without changing
    // sides.
    const int64_t dir = l.x >= w.x ? 1 : -1;
    w.x = -0.9 * static_cast<double>(dir);
    l.x = 0.9 * static_cast<double>(dir);
    w.facing = dir;
    cam_x = 0.0;
    // Stays in force until _seal_tick has settled the finisher.
    app->time_scale = Seal::SLOWMO;
    _note("time_scale", Json::array({app->time_scale}));
    if (sfx) {
        sfx->play("seal", 1.2, -4);
        sfx->announce("legend_seal");
    }
}

void Game::_seal_tick(double real) {
    if (!seal || !m) return;
    // Moving the clock can itself produce a grade, without a press; an empty result is ignored by
    // _seal_result. The seal may have ended on this step, so activity is tested again before any
    // press is taken.
    _seal_result(seal->advance(real));
    if (seal->active) {
        if (bots[seal_side]) {
            if (seal->t >= seal_bot_at) {
                // The bot presses the prompted button each time, so only its timing decides the
                // grade. The next target is drawn after the press, for the prompt that follows.
                _seal_result(seal->press(seal->current()));
                seal_bot_at = _bot_target();
            }
        } else {
            // Joined with the names below to form an action such as "p1_lp". NAMES and
            // Seal::BUTTONS are read by the same index, so their orders must agree.
            const std::string who = seal_side == 0 ? "p1_" : "p2_";
            static constexpr const char* NAMES[] = {"lp", "mp", "hp", "sp"};
            for (size_t i = 0; i < 4; ++i) {
                if (!input->is_action_just_pressed(who + NAMES[i])) continue;
                _seal_result(seal->press(Seal::BUTTONS[i]));
                break;   // one press a frame: the first of the four in this order
            }
        }
    }
    if (seal->done() && !seal->soul_ring && _soul_capture_ok()) {
        // The finished seal is set aside and not dropped, because its grades still choose the
        // finisher once the soul ring is over.
        seal_main_own_ = std::move(seal_own_);
        seal_main = seal_main_own_.get();
        seal_own_ = std::make_unique<Seal>();
        seal_own_->start_soul(rng);
        seal = seal_own_.get();
        // No bot plays this ring, since _soul_capture_ok admits only side 0 without one.
        seal_bot_at = 99.0;
        _callout("SOUL SEAL", static_cast<int>(seal_side), 1.6, "soul");
        if (sfx) sfx->play("seal", 1.5, -6);
        // The new ring gets its first time step on the next tick, not the rest of this one.
        return;
    }
    if (seal->done() && seal->soul_ring) {
        // The outcome has to be read before the next line, which destroys the ring by moving the
        // first seal back into its owner. That seal is already done, so the code below goes on to
        // its finisher in the same tick.
        _soul_ring_end(seal->captured());
        seal_own_ = std::move(seal_main_own_);
        seal = seal_own_.get();
        seal_main = nullptr;
        if (!seal) return;
    }
    if (!seal->done()) return;
    // A forced finisher replaces the earned one, whatever the grades were.
    finisher = force_fin.empty() ? std::string(to_text(seal->finisher())) : force_fin;
    screen = "finish";
    finish_t = 0.0;
    app->time_scale = 1.0;
    _note("time_scale", Json::array({app->time_scale}));
    // Stays as the text when no row matches, which can happen with a forced name.
    std::string shown = "CLOUD TOSS";
    for (const auto& row : Seal::NAMES)
        if (to_text(row.kind) == finisher) shown = std::string(row.name);
    if (sfx) {
        sfx->play("seal");
        sfx->announce(finisher + "_seal");
    }
    _callout(shown, static_cast<int>(seal_side), 2.4);
    // Has to come after the finisher is chosen, because its name is passed to the node.
    _build_finisher();
}

// Shows a grade at once: sparks at the loser, sound, shake and a callout. Presses in a soul ring
// go to their own handler, so they show no grade callout.
void Game::_seal_result(const SealResult& r) {
    if (r.empty() || !m) return;
    if (seal && seal->soul_ring) {
        _soul_ring_press(r);
        return;
    }
    const Fighter& l = m->cur(1 - seal_side);
    const Vec3 p = at(l.x, 1.0, 0.2);
    switch (r.result) {
        case SealGrade::perfect:
            if (sfx) sfx->play("perfect");
            _sparks(p, rgb(1.0, 0.85, 0.3), 30, 1.3);
            // Set and not raised, so a good press after a perfect one brings the shake down from
            // 0.2 to 0.1.
            _set_shake(0.2);
            break;
        case SealGrade::good:
            if (sfx) sfx->play("good");
            _sparks(p, rgb(0.9, 0.9, 1.0), 16, 1.0);
            _set_shake(0.1);
            break;
        default:
            if (sfx) sfx->play("tick", 0.6);
            break;
    }
    _callout(upper(to_text(r.result)), static_cast<int>(seal_side), 0.6);
    const auto v = views.find({seal_side, m->active[seal_side]});
    // The flash is on the presser's own view, at the arms, and is not a sign of damage.
    if (v != views.end() && v->second) v->second->hit_flash("arms", int(m->cur(seal_side).facing), "light");
}

// ---------------------------------------------------------------- souls

bool Game::_soul_capture_ok() const {
    // The ring is open only to a human on side 0 who has won a story fight.
    if (!souls || mode != "story" || !m || m->winner != 0 || seal_side != 0 || bots[0]) return false;
    // The loser must be exhausted, so a win on time with the foe still standing does not qualify.
    // Counting through team_n lets a win with a summoned echo pass.
    if (m->teams[1].size() != 1 || !m->cur(1).exhausted || team_n(0) != 1) return false;
    return souls->can_capture(m->cur(1).id);
}

void Game::_soul_ring_press(const SealResult& r) {
    if (!m) return;
    // The ring knows two outcomes: a good press gets the same dull tick as a miss.
    if (r.result == SealGrade::perfect) {
        if (sfx) sfx->play("perfect", 1.3);
        _sparks(at(m->cur(1 - seal_side).x, 1.0, 0.2), rgb(0.55, 0.9, 1.0), 26, 1.2);
    } else if (sfx) {
        sfx->play("tick", 0.6);
    }
}

void Game::_soul_ring_end(bool sealed) {
    if (!m || !souls) return;
    const std::string foe = m->cur(1 - seal_side).id;
    // The capture is tried only after a sealed ring, and it can still be refused; both failures
    // end in the same message.
    if (sealed && souls->capture(foe)) {
        soul_slide_fid = foe;
        soul_slide_t = SOUL_SLIDE;
        _callout("SOUL SEALED", 0, 2.6, "soul", roster_name(foe) + "'s soul joins you. TAG calls it in a later fight.");
        if (sfx) {
            sfx->play("seal", 1.6);
            sfx->play("perfect", 1.0, -3);
        }
    } else {
        _callout("THE SOUL SLIPS AWAY", 0, 1.6, "soul", "no worries, only a perfect seal catches one");
    }
}

// Takes the echo off the team, or keeps it as a spent member while something still names it.
// Callers read echo_held_ afterwards to learn which it was.
void Game::_drop_echo() {
    if (!m || m->teams[0].size() < 2) {
        echo_held_ = false;
        return;
    }
    // The echo is the last member, so removing it leaves the other indices as they were.
    const auto idx = static_cast<int64_t>(m->teams[0].size()) - 1;
    // An assist or a hold that still names the echo would point past the team once it goes: it stays,
    // spent and out of reach of TAG, until nothing refers to it.
    if (refers_to(*m, {0, idx})) {
        m->teams[0].back().exhausted = true;
        echo_held_ = true;
        return;
    }
    m->teams[0].pop_back();
    echo_held_ = false;
    if (const auto v = views.find({0, idx}); v != views.end()) {
        if (v->second) v->second->queue_free();
        views.erase(v);
    }
    // Everything stored under this slot goes with the fighter, or the next one placed there would
    // inherit an old position and jolt.
    prev_pos.erase({0, idx});
    jolt.erase({0, idx});
    bench_dt_.erase({0, idx});
}

// Puts the echo on the team when TAG is pressed, so that the match can tag it in like any other
// member. The returned id is for _soul_settle, which keeps the echo or removes it; an empty string
// means none was added.
std::string Game::_soul_attach(int64_t word) {
    // A held echo is tried again first. While something still refers to it, no second one is
    // added.
    if (echo_held_) _drop_echo();
    if (echo_held_) return "";
    const std::string fid = soul_ready();
    if (fid.empty() || !(word & Match::TAG) || !m || m->hitstop > 0 || m->active[0] != 0 || m->tag_cd[0] != 0)
        return "";
    const Fighter& h = m->cur(0);
    // TAG must be newly pressed: if it was already down in the fighter's previous input, holding
    // it calls nothing.
    if (!h.can_act() || (h.prev_bits & Match::TAG)) return "";
    const int64_t idx = Souls::add_echo(*m, fid);
    if (idx < 0) return "";
    if (FighterViewService* v = _new_view(fid)) {
        v->build(fid);
        views[{0, idx}] = v;
    }
    return fid;
}

// Checks whether the tag went through. If the last member is the active one and is the called
// fighter, the soul is spent and the chi filled; in the other case the echo is taken off again and
// the soul is not used up.
void Game::_soul_settle(const std::string& fid) {
    if (!m || m->teams[0].size() < 2) return;
    const auto idx = static_cast<int64_t>(m->teams[0].size()) - 1;
    if (m->active[0] == idx && m->teams[0].back().id == fid && souls) {
        souls->summon();
        m->chi[0] = Match::CHI_MAX;
        _callout("SEALED ECHO: " + roster_name(fid), 0, 1.6, "soul", "full chi, 85% health, this fight only");
        return;
    }
    _drop_echo();
}

// ---------------------------------------------------------------- the finisher

void Game::_build_finisher() {
    if (!m) return;
    // The loser's side; a draw counts as a win for side 0, as in _begin_seal.
    const int64_t ls = m->winner == 1 ? 0 : 1;
    const Fighter& l = m->cur(ls);
    const Fighter& w = m->cur(1 - ls);
    Node* lv = nullptr;
    if (const auto v = views.find({ls, m->active[ls]}); v != views.end() && v->second) {
        // The starting position is kept only for a FighterView; for another kind of view the cast
        // gives null and nothing is stored. With no view at all, the node receives null.
        lv = v->second;
        if (auto* fv = dynamic_cast<FighterView*>(lv)) fv->fin_start = lv->position;
    }
    auto node = services.seals ? services.seals() : std::make_unique<RecordingSeals>(services.log);
    if (!node) return;
    // The tree owns the node, and fin_nodes keeps a plain pointer for _finish_tick.
    auto* fin = static_cast<SealsService*>(add_child(std::move(node)));
    fin->setup(finisher, lv, l.x, l.x >= w.x ? 1 : -1);
    fin_nodes.push_back(fin);
}

void Game::_finish_tick(double real) {
    finish_t += real;
    // With no finisher node the flow moves on to victory, so a fight cannot get stuck on this
    // screen.
    if (fin_nodes.empty() || !fin_nodes.front() || !m) {
        _begin_victory();
        return;
    }
    SealsService& fin = *fin_nodes.front();
    const double lx = m->cur(m->winner == 1 ? 0 : 1).x;
    // One step can return several cues, and they are played in the order given. A cue with no
    // branch below is passed over.
    for (const std::string& cue : fin.tick(real)) {
        if (cue == "impact") {
            _set_shake(0.55);
            if (sfx) {
                sfx->play("super", 0.6);
                sfx->element("earth", "super");
            }
            _sparks(at(lx, 0.3, 0.3), rgb(0.7, 0.65, 0.6), 60, 1.8);
            _crack(at(lx, 0.013, 0.0), false);
            if (stage) stage->damage("earth", at(lx, 0.0, 0.0), 1.0, "super");
        } else if (cue == "seal") {
            if (sfx) {
                sfx->play("seal", 1.3);
                sfx->play("perfect", 0.9, -4);
            }
        } else if (cue == "gulp") {
            if (sfx) sfx->play("heavy", 0.7);
            _set_shake(0.15);
        } else if (cue == "lift") {
            if (sfx) sfx->play("whoosh", 0.6);
        } else if (cue == "twinkle") {
            if (sfx) sfx->play("perfect", 1.6, -2);
        }
    }
    // Tested after the cues, so those that fall on the last step are still played.
    if (finish_t > fin.duration()) _begin_victory();
}

// ---------------------------------------------------------------- results

void Game::_results() {
    // The bookkeeping below must run once per fight; a second call would record the fight and
    // count the streak again.
    if (screen == "results") return;
    screen = "results";
    if (trailer) {
        _mark("end");
        const bool ok = _write_marks();
        // The delayed call may come after this object is gone. It holds only a weak reference to
        // the flag and checks it before touching any member.
        std::weak_ptr<bool> alive = alive_;
        app->after(0.5, [this, alive, ok] {
            if (!alive.expired() && *alive.lock()) app->quit(ok ? 0 : 1);
        });
    }
    app->time_scale = 1.0;
    _note("time_scale", Json::array({app->time_scale}));
    if (!m) return;
    // A draw counts as not won in all the records below.
    const bool won = m->winner == 0;
    // The ladder, the souls and the gauntlet count only the fights of their own mode.
    if (mode == "story" && souls) souls->end_fight(won);
    if (mode == "story" && story && won && story->won()) {
        unlock_scrolls({story->fid});
        if (settings) {
            // The helper returns the list with this fighter in it once, so clearing the story
            // again adds no duplicate; the arcade list is checked in the same way.
            settings->story_clear = _story_clears_with(story->fid);
            auto& ac = settings->arcade_clear;
            if (std::find(ac.begin(), ac.end(), story->fid) == ac.end()) ac.push_back(story->fid);
            settings->save_cfg();
        }
    }
    if (mode == "gauntlet" && gauntlet) {
        gauntlet->record(m->teams[0], won);
        if (gauntlet->cleared()) {
            std::vector<std::string> ids;
            // The map can hold ids whose flag is off, and these unlock nothing.
            for (const auto& [id, on] : gauntlet->fought)
                if (on) ids.push_back(id);
            unlock_scrolls(ids);
        }
    }
    if (mode == "cpu" && cpu_level == 0 && !test_mode && !autoplay && settings) {
        // Another win turns 3 into 4; a loss or a draw turns it into 0. Test and autoplay runs are
        // kept out, so they cannot change a player's streak.
        settings->easy_streak = won ? settings->easy_streak + 1 : 0;
        settings->save_cfg();
    }
}

// ---------------------------------------------------------------- the fight log

std::string Game::log_path() const {
    // Fights that no one plays go to a separate file, so they do not mix with the player's own
    // log.
    return Files::user_path(test_mode || autoplay || mode == "watch" ? FightLog::TEST_FILE : FightLog::FILE);
}

void Game::rate(int64_t n) {
    // Stored before the record is made, because the record is built from this object. It is stored
    // even when there is no match to log.
    rating = n;
    if (!m) return;
    FightLog::append(log_path(), FightLog::record(*this, n));
}

// ---------------------------------------------------------------- trailer marks

void Game::_mark(const std::string& kind) {
    // Time is counted in drawn frames at 60 a second and not by the clock: frame 150 gives 2.5.
    if (trailer) marks.push_back({static_cast<double>(app->frames_drawn()) / 60.0, kind});
}

// Compares with the last screen seen, so a screen leaves one mark on entry however many ticks it
// lasts.
void Game::_trail_screen() {
    if (screen == _last_screen) return;
    _last_screen = screen;
    _mark("screen_" + screen);
}

std::string Game::marks_path() const {
    // build/trailer beside the packaged tree's root; the name is the arena actually built.
    const std::string root = Files::asset_root();
    // Cuts off the last part of the path: a root of "/a/b/assets" leads to "/a/b/build/trailer". A
    // root without a slash falls back to the current directory.
    const auto cut = root.find_last_of('/');
    const std::string base = cut == std::string::npos ? std::string(".") : root.substr(0, cut);
    return base + "/build/trailer/" + _marks_stage() + "_marks.json";
}

std::string Game::_marks_stage() const {
    return StageService::known(stage_id) ? stage_id : std::string(StageService::FALLBACK);
}

bool Game::_write_marks() {
    const std::string path = marks_path();
    Json mk = Json::array();
    for (const auto& k : marks) mk.push_back({{"kind", k.kind}, {"t", k.t}});
    const Json doc = {{"fps", 60}, {"marks", mk}, {"stage", _marks_stage()}};
    // A slash is sure to be found, since marks_path puts the "/build/trailer/" part into every
    // path.
    const std::string dir = path.substr(0, path.find_last_of('/'));
    // The folder has to exist before the file is written. If either step fails the result is
    // false, and _results then quits with exit code 1.
    if (Files::make_dirs(dir) && Files::write_atomic(path, JsonText::dump(doc, true) + "\n")) return true;
    std::fprintf(stderr, "game: cannot write the trailer marks file %s\n", path.c_str());
    return false;
}

// ================================================================ STAND-IN (victory shot and scrolls)
// Until the victory shot and the scroll unlocking land with the shots work, these keep the flow
// whole: the victory screen waits WIN_SHOT and opens the results. Delete this block at that merge.

void Game::_begin_victory() {
    screen = "victory";
    app->time_scale = 1.0;
    _note("time_scale", Json::array({app->time_scale}));
    // A draw shows side 0.
    cine_side = m && m->winner == 1 ? 1 : 0;
    cine_t = 0.0;
    cine_line = "...";
}

void Game::_victory_tick(double real) {
    cine_t += real;
    if (cine_t >= WIN_SHOT) _results();
}

// Works on a copy and leaves the settings alone; the caller stores the result.
std::vector<std::string> Game::_story_clears_with(const std::string& fid) const {
    std::vector<std::string> out = settings ? settings->story_clear : std::vector<std::string>{};
    if (std::find(out.begin(), out.end(), fid) == out.end()) out.push_back(fid);
    return out;
}

void Game::unlock_scrolls(const std::vector<std::string>& ids) {
    // Emptied even when nothing is unlocked, so the list holds only what the latest call added.
    scroll_new.clear();
    if (!settings) return;
    bool added = false;
    for (const auto& id : ids) {
        // Without a scroll service every id is accepted.
        if (services.scrolls && !services.scrolls->has_scroll(id)) continue;
        auto& have = settings->scrolls;
        // The list grows inside the loop, so an id given twice is added once.
        if (std::find(have.begin(), have.end(), id) != have.end()) continue;
        have.push_back(id);
        scroll_new.push_back(id);
        added = true;
    }
    // One save covers all additions, and a call that adds nothing writes no file.
    if (added) settings->save_cfg();
}

// ================================================================ END STAND-IN

}  // namespace velmora
