// The director's published state as JSON: what the director driver prints and tests compare.
#include <algorithm>

#include "game/director/call_log.h"
#include "game/director/game.h"
#include "game/director/quality.h"
#include "game/director/settings.h"
#include "platform/render/camera.h"
#include "sim/bot.h"
#include "sim/match.h"
#include "sim/seal.h"
#include "sim/souls.h"
#include "sim/move_record.h"

namespace velmora {

namespace {

// Map keys in JSON have to be strings, so the pair becomes one: side 1, index 0 gives "1:0". The
// colon keeps pairs such as 1 and 10 apart from 11 and 0.
std::string key_text(const FighterKey& k) { return std::to_string(k.side) + ":" + std::to_string(k.index); }

// Gives null when there is no match, so a reader can tell that from a match with empty lists. The
// teams carry only ids, benched fighters included; positions and health are given for the active
// pair alone.
Json match_json(const Match* m) {
    if (!m) return nullptr;
    Json teams = Json::array();
    for (const auto& t : m->teams) {
        Json side = Json::array();
        for (const auto& f : t) side.push_back(f.id);
        teams.push_back(side);
    }
    // The active fighters and the live entities, as far as the guided modes' checks read them.
    Json cur = Json::array();
    // The place in the array is the side, so the entries need no side field of their own.
    for (int64_t s = 0; s < 2; ++s) {
        const Fighter& f = m->cur(s);
        cur.push_back({{"id", f.id}, {"x", f.x}, {"y", f.y}, {"hp", f.hp}, {"max_hp", f.max_hp}, {"red", f.red},
                       {"state", std::string(to_text(f.state))}, {"combo", f.combo}, {"combo_dmg", f.combo_dmg}});
    }
    Json ents = Json::array();
    for (const Entity& e : m->ents)
        ents.push_back({{"kind", std::string(to_text(e.kind))}, {"side", e.side}, {"x", e.x}, {"dir", e.dir}, {"t", e.t}});
    return Json{{"frame", m->frame},   {"phase", std::string(to_text(m->phase))},
                {"cur", cur},          {"ents", ents},
                {"chi", Json::array({m->chi[0], m->chi[1]})},
                {"teams", teams},      {"timer", m->timer},
                {"winner", m->winner}, {"active", Json::array({m->active[0], m->active[1]})}};
}

// A seal minigame: its prompts, the grades so far, the prompt and clock now, and its kind.
Json seal_json(const Seal* s) {
    if (!s) return nullptr;
    // Grades are written as their names instead of enum numbers, so reordering the enum does not
    // alter the dump.
    Json grades = Json::array();
    for (const auto& r : s->results) grades.push_back(std::string(to_text(r)));
    return Json{{"prompts", s->prompts}, {"results", grades}, {"i", s->i},
                {"t", s->t}, {"active", s->active}, {"soul_ring", s->soul_ring}};
}

Json bot_json(const Bot* b) {
    if (!b) return nullptr;
    return Json{{"idle", b->idle}, {"level", b->level}};
}

}  // namespace

// The fields the dump publishes as they stand, under their own names (the object sorts its keys, so
// the order here is only the reader's).
#define GAME_DUMP_AS_IS(X)                                                                                  \
    /* fight and match */                                                                                   \
    X(last_teams) X(tag) X(easy) X(cpu_level) X(wins) X(round_n) X(round_t) X(seal_side) X(seal_bot_at)       \
    X(finisher) X(force_fin) X(finish_t) X(rating) X(soul_slide_fid) X(soul_slide_t) X(paused) X(pause_i)     \
    X(screen) X(mode) X(overlay)                                                                              \
    /* presentation */                                                                                        \
    X(cam_x) X(cam_goal) X(cam_z) X(z_goal) X(shake) X(last_shake) X(frame_ema) X(smooth_on) X(bench_tick)    \
    X(train_adv) X(train_last) X(last_zone) X(ch_pending) X(warming) X(stage_id) X(touch_on)                  \
    /* menus and screens */                                                                                   \
    X(menu_i) X(results_i) X(overlay_i) X(howto_page) X(sel) X(sel_i) X(sel2) X(sel_i2) X(cine_t)             \
    X(cine_side) X(cine_line) X(story_page) X(story_after) X(story_title) X(story_art) X(scroll_fid)           \
    X(scroll_page) X(scroll_new) X(ctl_player) X(binding) X(bind_t) X(trial_i) X(trial_hits) X(trial_done)    \
    X(tut_step) X(tut_wait) X(tut_n) X(tut_after) X(show_fid) X(show_t) X(show_plan) X(nav_t) X(nav_repeat)   \
    /* online */                                                                                              \
    X(online_i) X(online_entry) X(online_kind) X(online_pending) X(code_buf) X(code_pick) X(online_msg)       \
    X(online_auto) X(spec_f) X(spec_started) X(leave_t)                                                       \
    /* runs and hooks */                                                                                      \
    X(autoplay) X(shots) X(greybox) X(trailer) X(trailer_teams) X(shot_done) X(test_mode) X(smooth_force)     \
    X(frac_override)

// The services and showcase parts the dump reports only as there or not.
#define GAME_DUMP_PRESENT(X) X(shader_keep) X(hud) X(sfx) X(vfx) X(show_view) X(show_m)

// Builds the whole object first and narrows it to the asked names at the end, so a name selects a
// finished top-level value and costs no less than a full dump.
Json Game::dump(const std::vector<std::string>& names) const {
    Json j = Json::object();
// The hash turns the member's name into the key, so renaming a member in the list also renames its
// key for whoever compares dumps. The PRESENT list works the same way but stores only whether the
// pointer is set.
#define AS_IS(f) j[#f] = f;
    GAME_DUMP_AS_IS(AS_IS)
#undef AS_IS
#define PRESENT(f) j[#f] = f != nullptr;
    GAME_DUMP_PRESENT(PRESENT)
#undef PRESENT
    // fight and match
    j["m"] = match_json(m);
    // There are two entries whatever the mode: a side without a bot shows as null, and the index
    // stays the side.
    j["bots"] = Json::array({bot_json(bots[0]), bot_json(bots[1])});
    Json vw = Json::object();
    // A slot whose view pointer is null keeps its key with a null value, which differs from a slot
    // that has no entry at all.
    for (const auto& [k, v] : views) vw[key_text(k)] = v ? Json(v->name) : Json(nullptr);
    j["views"] = vw;
    j["seal"] = seal_json(seal);
    j["seal_main"] = seal_json(seal_main);
    // Only the count is given; the finisher nodes themselves have no JSON form here.
    j["fin_nodes"] = fin_nodes.size();
    j["souls"] = souls ? Json{{"fight_soul", souls->fight_soul}, {"held", souls->held}, {"unlocked", souls->unlocked}}
                       : Json(nullptr);
    // These two are true or null, unlike the PRESENT fields, which are true or false. A comparison
    // has to expect null for a missing story or gauntlet.
    j["story"] = story ? Json(true) : Json(nullptr);
    j["gauntlet"] = gauntlet ? Json(true) : Json(nullptr);
    // presentation
    j["cam"] = cam ? Json{{"fov", cam->fov}, {"pos", json_of(cam->position)}} : Json(nullptr);
    Json jo = Json::object();
    // Each jolt is a pair, amplitude first and then time.
    for (const auto& [k, v] : jolt) jo[key_text(k)] = Json::array({v.amp, v.t});
    j["jolt"] = jo;
    Json pp = Json::object();
    for (const auto& [k, v] : prev_pos) pp[key_text(k)] = Json::array({v.x, v.y});
    j["prev_pos"] = pp;
    Json co = Json::array();
    for (const auto& c : callouts)
        co.push_back({{"text", c.text}, {"side", c.side}, {"t", c.t}, {"dur", c.dur}, {"key", c.key}, {"sub", c.sub}});
    j["callouts"] = co;
    Json dp = Json::array();
    for (const auto& p : dmg_pops) dp.push_back({{"p", json_of(p.p)}, {"n", p.n}, {"born", p.born}, {"ch", p.ch}});
    j["dmg_pops"] = dp;
    j["stage"] = stage ? Json(stage->id) : Json(nullptr);
    j["quality"] = quality ? Json{{"level", quality->level}, {"pinned", quality->pinned}} : Json(nullptr);
    // Without settings the key is still written, as null, so the set of top-level keys does not
    // depend on which services exist.
    if (settings) {
        // The file name and every stored value, by section, as the file would hold them.
        Json st = Json{{"path", settings->path}};
        // Going through to_cfg means a newly stored setting shows up here without a change to this
        // function. The path sits at the same level as the section names.
        const ConfigFile cfg = settings->to_cfg();
        for (const auto& sec : cfg.sections())
            for (const auto& key : cfg.keys(sec)) st[sec][key] = cfg.get_value(sec, key);
        j["settings"] = st;
    } else {
        j["settings"] = nullptr;
    }
    // Both numbers are needed to compare generators: equal state with a different increment would
    // still go on to different draws.
    j["rng"] = Json{{"state", rng.state()}, {"inc", rng.increment()}};
    // menus and screens
    Json sp = Json::array();
    for (const auto& [who, text] : story_pages) sp.push_back(Json::array({who, text}));
    j["story_pages"] = sp;
    Json tr = Json::array();
    for (const auto& t : trials) tr.push_back({{"title", t.title}, {"tokens", t.tokens}, {"keys", t.keys}, {"name", t.name}});
    j["trials"] = tr;
    Json pm = Json::object();
    // A name without a move is kept as null, so the dump shows that the lookup was made and found
    // nothing.
    for (const auto& [k, mv] : tut_proj_moves) pm[k] = mv ? Json(mv->name) : Json(nullptr);
    j["tut_proj_moves"] = pm;
    Json ad = Json::object();
    for (const auto& [k, v] : axis_dir) ad[k] = v;
    j["axis_dir"] = ad;
    j["nav_ev"] = nav_ev ? Json(nav_ev->describe()) : Json(nullptr);
    // online
    j["online"] = online ? Json{{"state", online->state}, {"room", online->room}, {"side", online->side},
                                {"enet", online->enet}, {"spectator", online->spectator}}
                         : Json(nullptr);
    // This bot is held apart from the two in "bots", and uses the same form, null included.
    j["online_bot"] = bot_json(online_bot);
    // runs and hooks
    Json mk = Json::array();
    for (const auto& k : marks) mk.push_back({{"kind", k.kind}, {"t", k.t}});
    j["marks"] = mk;
    Json rm = Json::object();
    for (const auto& [k, v] : run_marks) rm[k] = v;
    j["run_marks"] = rm;
    // An empty list asks for everything, not for nothing.
    if (names.empty()) return j;
    Json out = Json::object();
    // A name the dump does not have is skipped without an error, so asking for "wins" and a
    // misspelt name returns an object with "wins" alone. A repeated name just writes the same
    // value again.
    for (const auto& n : names)
        if (j.contains(n)) out[n] = j[n];
    return out;
}

}  // namespace velmora
