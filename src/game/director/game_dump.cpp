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

namespace velmora {

namespace {

std::string key_text(const FighterKey& k) { return std::to_string(k.side) + ":" + std::to_string(k.index); }

Json match_json(const Match* m) {
    if (!m) return nullptr;
    Json teams = Json::array();
    for (const auto& t : m->teams) {
        Json side = Json::array();
        for (const auto& f : t) side.push_back(f.id);
        teams.push_back(side);
    }
    return Json{{"frame", m->frame},   {"phase", std::string(to_text(m->phase))},
                {"teams", teams},      {"timer", m->timer},
                {"winner", m->winner}, {"active", Json::array({m->active[0], m->active[1]})}};
}

// A seal minigame: its prompts, the grades so far, the prompt and clock now, and its kind.
Json seal_json(const Seal* s) {
    if (!s) return nullptr;
    Json grades = Json::array();
    for (const auto& r : s->results) grades.push_back(std::string(to_text(r)));
    return Json{{"prompts", s->prompts}, {"results", grades}, {"i", s->i},
                {"t", s->t}, {"active", s->active}, {"soul_ring", s->soul_ring}};
}

Json bot_json(const Bot* b) {
    if (!b) return nullptr;
    return Json{{"idle", b->idle}, {"level", b->level}};
}

template <class T>
Json list(const T& v) {
    Json a = Json::array();
    for (const auto& x : v) a.push_back(x);
    return a;
}

}  // namespace

Json Game::dump(const std::vector<std::string>& names) const {
    Json j = Json::object();
    // fight and match
    j["m"] = match_json(m);
    j["bots"] = Json::array({bot_json(bots[0]), bot_json(bots[1])});
    Json vw = Json::object();
    for (const auto& [k, v] : views) vw[key_text(k)] = v ? Json(v->name) : Json(nullptr);
    j["views"] = vw;
    j["last_teams"] = Json::array({list(last_teams[0]), list(last_teams[1])});
    j["tag"] = tag;
    j["easy"] = Json::array({easy[0], easy[1]});
    j["cpu_level"] = cpu_level;
    j["wins"] = Json::array({wins[0], wins[1]});
    j["round_n"] = round_n;
    j["round_t"] = round_t;
    j["seal"] = seal_json(seal);
    j["seal_main"] = seal_json(seal_main);
    j["seal_side"] = seal_side;
    j["seal_bot_at"] = seal_bot_at;
    j["finisher"] = finisher;
    j["force_fin"] = force_fin;
    j["finish_t"] = finish_t;
    j["fin_nodes"] = fin_nodes.size();
    j["rating"] = rating;
    j["souls"] = souls ? Json{{"fight_soul", souls->fight_soul}, {"held", souls->held}, {"unlocked", souls->unlocked}}
                       : Json(nullptr);
    j["story"] = story ? Json(true) : Json(nullptr);
    j["gauntlet"] = gauntlet ? Json(true) : Json(nullptr);
    j["soul_slide_fid"] = soul_slide_fid;
    j["soul_slide_t"] = soul_slide_t;
    j["paused"] = paused;
    j["pause_i"] = pause_i;
    j["screen"] = screen;
    j["mode"] = mode;
    j["overlay"] = overlay;
    // presentation
    j["cam"] = cam ? Json{{"fov", cam->fov}, {"pos", json_of(cam->position)}} : Json(nullptr);
    j["cam_x"] = cam_x;
    j["cam_goal"] = cam_goal;
    j["cam_z"] = cam_z;
    j["z_goal"] = z_goal;
    j["shake"] = shake;
    j["last_shake"] = last_shake;
    Json jo = Json::object();
    for (const auto& [k, v] : jolt) jo[key_text(k)] = Json::array({v.amp, v.t});
    j["jolt"] = jo;
    Json pp = Json::object();
    for (const auto& [k, v] : prev_pos) pp[key_text(k)] = Json::array({v.x, v.y});
    j["prev_pos"] = pp;
    j["frame_ema"] = frame_ema;
    j["smooth_on"] = smooth_on;
    j["bench_tick"] = bench_tick;
    Json co = Json::array();
    for (const auto& c : callouts)
        co.push_back({{"text", c.text}, {"side", c.side}, {"t", c.t}, {"dur", c.dur}, {"key", c.key}, {"sub", c.sub}});
    j["callouts"] = co;
    Json dp = Json::array();
    for (const auto& p : dmg_pops) dp.push_back({{"p", json_of(p.p)}, {"n", p.n}, {"born", p.born}, {"ch", p.ch}});
    j["dmg_pops"] = dp;
    j["train_adv"] = train_adv;
    j["train_last"] = train_last;
    j["last_zone"] = Json::array({last_zone[0], last_zone[1]});
    j["ch_pending"] = ch_pending;
    j["warming"] = warming;
    j["stage"] = stage ? Json(stage->id) : Json(nullptr);
    j["stage_id"] = stage_id;
    j["shader_keep"] = shader_keep != nullptr;
    j["quality"] = quality ? Json{{"level", quality->level}, {"pinned", quality->pinned}} : Json(nullptr);
    j["hud"] = hud != nullptr;
    j["sfx"] = sfx != nullptr;
    j["vfx"] = vfx != nullptr;
    if (settings) {
        // The file name and every stored value, by section, as the file would hold them.
        Json st = Json{{"path", settings->path}};
        const ConfigFile cfg = settings->to_cfg();
        for (const auto& sec : cfg.sections())
            for (const auto& key : cfg.keys(sec)) st[sec][key] = cfg.get_value(sec, key);
        j["settings"] = st;
    } else {
        j["settings"] = nullptr;
    }
    j["rng"] = Json{{"state", rng.state()}, {"inc", rng.increment()}};
    j["touch_on"] = touch_on;
    // menus and screens
    j["menu_i"] = menu_i;
    j["results_i"] = results_i;
    j["overlay_i"] = overlay_i;
    j["howto_page"] = howto_page;
    j["sel"] = list(sel);
    j["sel_i"] = sel_i;
    j["sel2"] = list(sel2);
    j["sel_i2"] = sel_i2;
    j["cine_t"] = cine_t;
    j["cine_side"] = cine_side;
    j["cine_line"] = cine_line;
    Json sp = Json::array();
    for (const auto& [who, text] : story_pages) sp.push_back(Json::array({who, text}));
    j["story_pages"] = sp;
    j["story_page"] = story_page;
    j["story_after"] = story_after;
    j["story_title"] = story_title;
    j["story_art"] = list(story_art);
    j["scroll_fid"] = scroll_fid;
    j["scroll_page"] = scroll_page;
    j["scroll_new"] = list(scroll_new);
    j["ctl_player"] = ctl_player;
    j["binding"] = binding;
    j["bind_t"] = bind_t;
    Json tr = Json::array();
    for (const auto& t : trials) tr.push_back({{"title", t.title}, {"tokens", t.tokens}, {"keys", t.keys}, {"name", t.name}});
    j["trials"] = tr;
    j["trial_i"] = trial_i;
    j["trial_hits"] = list(trial_hits);
    j["trial_done"] = list(trial_done);
    j["tut_step"] = tut_step;
    j["tut_wait"] = tut_wait;
    j["tut_n"] = tut_n;
    j["tut_after"] = tut_after;
    j["show_view"] = show_view != nullptr;
    j["show_m"] = show_m != nullptr;
    j["show_fid"] = show_fid;
    j["show_t"] = show_t;
    j["show_plan"] = list(show_plan);
    Json ad = Json::object();
    for (const auto& [k, v] : axis_dir) ad[k] = v;
    j["axis_dir"] = ad;
    j["nav_ev"] = nav_ev ? Json(nav_ev->describe()) : Json(nullptr);
    j["nav_t"] = nav_t;
    j["nav_repeat"] = nav_repeat;
    // online
    j["online"] = online ? Json{{"state", online->state}, {"room", online->room}, {"side", online->side},
                                {"enet", online->enet}, {"spectator", online->spectator}}
                         : Json(nullptr);
    j["online_i"] = online_i;
    j["online_entry"] = online_entry;
    j["online_kind"] = online_kind;
    j["online_pending"] = online_pending;
    j["code_buf"] = code_buf;
    j["code_pick"] = code_pick;
    j["online_msg"] = online_msg;
    j["online_auto"] = online_auto;
    j["online_bot"] = bot_json(online_bot);
    j["spec_f"] = spec_f;
    j["spec_started"] = spec_started;
    j["leave_t"] = leave_t;
    // runs and hooks
    j["autoplay"] = autoplay;
    j["shots"] = shots;
    j["greybox"] = greybox;
    j["trailer"] = trailer;
    j["trailer_teams"] = Json::array({list(trailer_teams[0]), list(trailer_teams[1])});
    Json mk = Json::array();
    for (const auto& k : marks) mk.push_back({{"kind", k.kind}, {"t", k.t}});
    j["marks"] = mk;
    j["shot_done"] = list(shot_done);
    j["test_mode"] = test_mode;
    j["smooth_force"] = smooth_force;
    j["frac_override"] = frac_override;
    Json rm = Json::object();
    for (const auto& [k, v] : run_marks) rm[k] = v;
    j["run_marks"] = rm;
    if (names.empty()) return j;
    Json out = Json::object();
    for (const auto& n : names)
        if (j.contains(n)) out[n] = j[n];
    return out;
}

}  // namespace velmora
