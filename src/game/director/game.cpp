// The game director: start-up, match start and clear, the shader warm-up and the fixed tick.
#include "game/director/game.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "game/arena/recording_arena.h"
#include "game/director/call_log.h"
#include "game/director/controls.h"
#include "game/director/prof.h"
#include "game/director/quality.h"
#include "game/director/recording_online.h"
#include "game/director/recording_view.h"
#include "game/director/settings.h"
#include "game/hud/recording_hud.h"
#include "game/sound/recording_sfx.h"
#include "net/local_session.h"
#include "net/session.h"
#include "platform/app/app.h"
#include "platform/app/user_args.h"
#include "platform/app/web_bridge.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "sim/bot.h"
#include "sim/gauntlet.h"
#include "sim/match.h"
#include "sim/moves.h"
#include "sim/seal.h"
#include "sim/souls.h"
#include "sim/story.h"

namespace velmora {

namespace {

bool is_fighter(const std::string& id) { return Moves::FIGHTERS.count(id) > 0; }

// "kapi,lin:bao,mei" -> the two lists; false when there is no ":" or a side names no known fighter.
// Unknown ids are dropped, so a typo never reaches the match set-up.
bool parse_teams(const std::string& text, std::array<std::vector<std::string>, 2>& out) {
    // The split is at the first colon, so any later one stays in the second half and becomes part
    // of an id there: "kapi:bao:mei" looks up "bao:mei" as one name for side 1.
    const auto colon = text.find(':');
    if (colon == std::string::npos) return false;
    std::array<std::vector<std::string>, 2> t;
    const std::string halves[2] = {text.substr(0, colon), text.substr(colon + 1)};
    for (int s = 0; s < 2; ++s) {
        size_t from = 0;
        // The test is <= so that an empty half still gets one pass, with an empty id, and then
        // ends. For "kapi,lin" (8 characters) the first pass cuts at 4 and moves to 5, the second
        // takes 8 as the cut and moves to 9, which stops the loop.
        while (from <= halves[s].size()) {
            size_t comma = halves[s].find(',', from);
            if (comma == std::string::npos) comma = halves[s].size();
            std::string id = halves[s].substr(from, comma - from);
            if (is_fighter(id)) t[s].push_back(id);
            from = comma + 1;
        }
        if (t[s].empty()) return false;
    }
    // The output is written only after both sides have a fighter. _read_args ignores the return
    // value and relies on this: a bad --teams= leaves trailer_teams as they were.
    out = t;
    return true;
}


// Nodes of a light kind ("omni", "spot") anywhere below a node, first in tree order.
Node* first_light(Node* root, const char* class_name) {
    // A null root is accepted because _warm_shaders passes the stage without checking it. The root
    // itself is not tested, and each child is tested before its own subtree.
    if (!root) return nullptr;
    for (const auto& c : root->children()) {
        if (std::string_view(c->class_name()) == class_name) return c.get();
        if (Node* n = first_light(c.get(), class_name)) return n;
    }
    return nullptr;
}

}  // namespace

// Construction only stores what it is given; the layers, callbacks and listeners come in start().
// The app and input are kept as plain pointers, so both must outlive the director.
Game::Game(App& a, Input& in, GameServices s)
    : Node("game"), app(&a), input(&in), services(std::move(s)), settings(std::make_unique<Settings>()),
      alive_(std::make_shared<bool>(true)) {}

Game::~Game() {
    *alive_ = false;
    // The callbacks and listeners capture this, so they are taken off before the members go. A
    // listener id of 0 means start() never registered it.
    for (int id : app_callbacks_) app->remove_callback(id);
    if (input_listener_) input->remove_listener(input_listener_);
    if (capture_listener_) input->remove_listener(capture_listener_);
}

void Game::_note(const char* op, Json args) {
    if (services.log) services.log->add("game", op, std::move(args));
}

// ---------------------------------------------------------------- start-up

void Game::start(const std::vector<std::string>& user_args) {
    // A second call returns before touching args, so the layers are never built twice and the
    // callbacks never registered twice.
    if (started_) return;
    started_ = true;
    args = user_args;
    UserArgs::set(args);
    const auto& log = services.log;

    // 1. The profiler first, so the rest of start-up can be timed.
    const WebBridge& web = WebBridge::instance();
    if (has_arg("--prof-live") || (web.is_web() && web.query_has("prof"))) Prof::on = true;
    // 2. Input actions before anything reads input.
    Controls::register_actions(*input);
    // The input may have been set up before the director got it; the menu actions are added only
    // when the accept action is missing, which avoids registering them a second time.
    if (!input->actions().has_action(Actions::UI_ACCEPT)) input->actions().add_standard_menu_actions();
    _note("register_actions");
    // 3. The shader keeper first of the children: its hook sees every node added after it.
    auto keep = services.shader_keep ? services.shader_keep() : std::make_unique<RecordingShaderKeep>(log);
    if (keep) {
        keep->shader_log = has_arg("--shader-log") || (web.is_web() && web.query_has("shaderlog"));
        _note("new", Json::array({"shader_keep"}));
        shader_keep = static_cast<ShaderKeepService*>(add_child(std::move(keep)));
    }
    // 4. The quality governor reads --quality= as it joins.
    quality = add<Quality>("quality");
    quality->game = this;
    quality->joined(args);
    _note("new", Json::array({"quality"}));
    // 5. The director's generator.
    if (test_mode) {
        rng.seed_with(TEST_SEED);
    } else if (fixed_seed >= 0) {
        // Zero is a usable fixed seed; only negative values, such as the default -1, fall through
        // to the clock. Seeding comes before the world is built because _pick_stage may draw from
        // the generator.
        rng.seed_with(static_cast<uint64_t>(fixed_seed));
    } else {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        rng.seed_with(static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
    }
    // 6. The user arguments.
    _read_args();
    // 7. The arena as the title backdrop, and the camera.
    _build_world();
    // 8. The sound player.
    auto snd = services.sfx ? services.sfx() : std::make_unique<RecordingSfx>(log);
    if (snd) {
        _note("new", Json::array({"sfx"}));
        sfx = static_cast<SoundService*>(add_child(std::move(snd)));
    }
    // 9. Settings: unattended runs keep the defaults in the test file and load nothing.
    if (test_mode || autoplay || shots || trailer || has_arg("--duel-test")) {
        // This choice depends on autoplay, shots and trailer, which _read_args may have just set,
        // so it has to stay after step 6.
        settings->path = Settings::TEST_PATH;
        _note("settings", Json::array({settings->path, false}));
    } else {
        settings->path = Settings::PATH;
        settings->load_cfg();
        _note("settings", Json::array({settings->path, true}));
    }
    // Both branches end here, so an unattended run has its defaults applied to the layers too. The
    // --classic flag comes after it to have the last word on side 0.
    settings->apply(*this);
    _note("apply_settings");
    if (has_arg("--classic")) easy[0] = false;
    // 10. The window's size is watched every frame (re-applies the UI scale on a change).
    last_size_ = app->backend().drawable_size();
    // 11. Title music.
    if (sfx) sfx->music("title");
    // 12. The effects layer.
    auto fx = services.vfx ? services.vfx() : std::make_unique<RecordingVfx>(log);
    if (fx) {
        // The back pointer is set before the layer joins the tree, so the layer can already reach
        // the director while it joins. The HUD and touch layers follow the same order.
        fx->game = this;
        _note("new", Json::array({"vfx"}));
        vfx = static_cast<VfxService*>(add_child(std::move(fx)));
    }
    // 13. The 2D layer: the HUD, and the touch layer above it.
    Node* layer = add<Node>("ui");
    auto h = services.hud ? services.hud() : std::make_unique<RecordingHud>(log);
    if (h) {
        h->game = this;
        _note("new", Json::array({"hud"}));
        hud = static_cast<HudService*>(layer->add_child(std::move(h)));
    }
    auto t = services.touch ? services.touch() : std::make_unique<RecordingTouch>(log);
    if (t) {
        t->game = this;
        _note("new", Json::array({"touch"}));
        touch = static_cast<TouchService*>(layer->add_child(std::move(t)));
        touch_on = touch->visible_at_join();
    }
    // From here on the scrolls service is never null, even when the caller supplied none.
    if (!services.scrolls) services.scrolls = std::make_shared<StandInScrolls>();

    // The loops: the fixed tick and the rendered frame run whatever the platform's pause says; the
    // director pauses the fight itself.
    app_callbacks_.push_back(app->on_tick([this] { _physics_body(); }, false));
    app_callbacks_.push_back(app->on_frame([this](double d) { _process_frame(d); }, false));
    input_listener_ = input->add_listener([this](const InputEvent& ev) { return _input(ev); });
    // The capture listener is registered with 1 to come ahead of _input, so that a press meant for
    // a rebinding does not also drive a menu.
    capture_listener_ = input->add_listener([this](const InputEvent& ev) { return _capture(ev); }, 1);

    // 14. Start-up shortcuts.
    if (trailer) {
        settings->ratings = false;   // this run only: never saved
        settings->shake = 1;
        // The level must be set before start_match, which hands cpu_level to the bots as it
        // creates them.
        cpu_level = 2;
        std::vector<std::string> t0 = trailer_teams[0], t1 = trailer_teams[1];
        // One empty side is enough to replace both teams with drawn ones; a single given side is
        // not kept.
        if (t0.empty() || t1.empty()) {
            t0 = _cpu_team();
            t1 = _cpu_team();
        }
        start_match(t0, t1, "watch");
    } else if (shots && has_mark("select_shots")) {
        // This branch is tested before the plain shots one because --shots-select raises the shots
        // flag as well as the mark.
        mode = "cpu";
        _to_select();
    } else if (shots) {
        if (!trailer_teams[0].empty() && !trailer_teams[1].empty())
            start_match(trailer_teams[0], trailer_teams[1], "watch");
        else
            start_match({"kapi", "bao"}, {"mei", "lin"}, "watch");
    }
    if (web.is_web() && web.query_has("online_auto=1")) online_auto = true;
    if (has_mark("online_rtc")) {
        settings->path = Settings::TEST_PATH;
        OnlineService* o = _online_node();
        mode = "online";
        tag = false;
        sel = {"kapi"};
        screen = "online";
        if (o) o->host({"kapi"}, easy[0], "courtyard", false);
    }
    // The roles read here are skipped when either mark has already chosen one, so a run takes a
    // single online role.
    if (!has_mark("online_rtc") && !has_mark("online_enet")) _online_roles();
    if (has_mark("online_enet")) {
        settings->path = Settings::TEST_PATH;
        OnlineService* o = _online_node();
        // The transport is chosen before host, watch or join is called below, since those calls
        // open the room.
        if (o) o->enet = true;
        mode = "online";
        screen = "online";
        tag = has_arg("--online-tag");
        // Only "host" and "watch" are told apart; any other role text joins as the guest.
        const std::string role = run_marks["online_enet"].get<std::string>();
        sel = {role == "host" ? "kapi" : "bao"};
        if (!o) return;
        if (role == "host") {
            o->host(tag ? std::vector<std::string>{"kapi", "lin", "wu"} : std::vector<std::string>{"kapi"}, easy[0],
                    "courtyard", tag);
        } else if (role == "watch") {
            mode = "spectate";
            o->watch("LOCAL");
        } else {
            o->join("LOCAL", easy[0]);
            // The guest's team is left as a mark for later: three fighters with --online-tag,
            // otherwise one.
            run_marks["online_auto_team"] = tag ? Json::array({"bao", "mei", "ba"}) : Json::array({"bao"});
        }
    }
}

bool Game::has_arg(std::string_view flag) const { return UserArgs::has(args, flag); }

// Walks the arguments in order and turns them into fields and run marks that the later steps of
// start() test. An argument that matches nothing is skipped silently.
void Game::_read_args() {
    for (const auto& a : args) {
        if (a == "--shots") {
            shots = autoplay = true;
        } else if (a == "--shots-select") {
            // Unlike --shots, this does not set autoplay, so side 0 gets no bot on account of this
            // flag.
            shots = true;
            run_marks["select_shots"] = true;
        } else if (a == "--trailer") {
            trailer = autoplay = true;
        } else if (a == "--bench") {
            trailer = autoplay = true;
            // The flag keeps a repeated --bench from adding a second driver node.
            if (!bench_added_) {
                bench_added_ = true;
                if (services.fps_bench) {
                    if (auto b = services.fps_bench()) add_child(std::move(b));
                } else {
                    std::fprintf(stderr, "game: no frame-rate bench driver is built in; --bench runs as --trailer\n");
                }
            }
        } else if (a.rfind("--teams=", 0) == 0) {
            parse_teams(a.substr(8), trailer_teams);
        } else if (a.rfind("--finisher=", 0) == 0) {
            const std::string k = a.substr(11);
            // A name outside these three leaves force_fin unchanged, so a typo forces nothing.
            if (k == "mountain" || k == "gourd" || k == "cloud") force_fin = k;
        } else if (a == "--greybox") {
            greybox = true;
        } else if (a.rfind("--online-enet=", 0) == 0) {
            run_marks["online_enet"] = a.substr(14);
        } else if (a == "--online-auto") {
            online_auto = true;
        } else if (a == "--online-rematch") {
            run_marks["online_rematch"] = true;   // read when an automated online match ends
        } else if (a == "--online-rtc-host") {
            run_marks["online_rtc"] = true;
        } else if (a.rfind("--stage=", 0) == 0) {
            // The first --stage= wins and later ones are ignored. FightShot puts its own stage
            // ahead of the caller's extra arguments, so those cannot replace it.
            if (!has_stage_arg) {
                has_stage_arg = true;
                stage_arg = a.substr(8);
            }
        }
        // --classic and --online-tag are read where they act; --quality=, --dpi=,
        // --touch and --shader-log by the layers they tune.
    }
}

void Game::_build_world() {
    auto st = services.stage ? services.stage() : std::make_unique<RecordingStage>(services.log);
    if (st) {
        _note("new", Json::array({"stage"}));
        stage = static_cast<StageService*>(add_child(std::move(st)));
        stage->build(_pick_stage());
    }
    cam = add<Camera>("camera");
    cam->fov = 40.f;
    cam->far = 800.f;  // past the cloud palace's horizon band, 700 m out
    cam->position = {0.f, 1.7f, 7.0f};
    cam->make_current();
    cam_x = 0.0;
    _note("new", Json::array({"camera", json_of(cam->position), cam->fov}));
}

// Creates the online layer on first use and returns the same one afterwards. Callers must handle
// null, which comes back when the factory supplies nothing; a later call then tries again.
OnlineService* Game::_online_node() {
    if (online) return online;
    auto o = services.online ? services.online() : std::make_unique<RecordingOnline>(services.log);
    if (!o) return nullptr;
    _note("new", Json::array({"online"}));
    // The configuration goes in before the node joins the tree, so the layer never runs there with
    // unset signalling settings.
    _online_config(*o);
    online = static_cast<OnlineService*>(add_child(std::move(o)));
    return online;
}

// ---------------------------------------------------------------- stage pick

std::string Game::_pick_stage() {
    // The order of preference is the command line, then a known stage from the settings, then the
    // fallback while no arena stands, then a random one. The command-line text is returned
    // unchecked; start_match swaps an unknown id for the fallback.
    if (has_stage_arg) return stage_arg;
    if (settings && settings->stage != "random" && StageService::known(settings->stage)) return settings->stage;
    if (!stage || stage->id.empty()) return std::string(StageService::FALLBACK);
    const auto& ids = StageService::IDS;
    std::string id(ids[_randi() % ids.size()]);
    // Redraws until the id differs from the standing arena, so a random pick always changes the
    // scenery. With a list of one that could never happen and the loop would not end, hence the
    // size test.
    if (ids.size() > 1)
        while (id == stage->id) id = std::string(ids[_randi() % ids.size()]);
    return id;
}

// ---------------------------------------------------------------- match start and clear

std::array<bool, 2> Game::_easy_pair(const std::string& md) const {
    // In a room the flags come from the agreed setup rather than the local setting, since both
    // peers must simulate the same match. Offline, only side 0 follows the local choice and side 1
    // is always easy.
    if (md == "online" && online && !online->setup.empty()) return {online->setup.easy0, online->setup.easy1};
    if (md == "spectate" && online && !online->spec_setup.empty())
        return {online->spec_setup.setup.easy0, online->spec_setup.setup.easy1};
    return {easy[0], true};
}

void Game::_replace_match(std::unique_ptr<Match> next) {
    // The per-fighter tables belong to the match they were filled from.
    prev_pos.clear();
    jolt.clear();
    bench_dt_.clear();
    // The local session is built on a reference to the match, so it goes before the match it
    // steps. The next fixed tick creates a new one. Passing null leaves m null, which the rest of
    // the director reads as "no fight".
    session_.reset();
    session = nullptr;
    match_ = std::move(next);
    m = match_.get();
}

// Resets the counters, frees the old fight, sets up the new match, then adds bots, views and arena
// and opens the intro. The order matters: bots and views need the match in place, and the shader
// warm-up needs the new stage's materials.
void Game::start_match(const std::vector<std::string>& t0, const std::vector<std::string>& t1,
                       const std::string& md) {
    // 1.
    mode = md;
    // Souls carry over from one story fight to the next, so they are dropped only when another
    // mode starts.
    if (mode != "story") {
        souls_.reset();
        souls = nullptr;
    }
    // 2.
    last_teams = {t0, t1};
    results_i = 0;
    wins = {0, 0};
    round_n = 1;
    round_seen_ = nullptr;
    // 3.
    _clear_fight();
    // 4-5. A match of fighters outside the roster cannot be set up: the fight does not start.
    auto next = std::make_unique<Match>();
    const auto ez = _easy_pair(mode);
    // Set-up runs on a local match, so a half-built one never reaches m. On failure the old fight
    // is already cleared and m ends up null, which is what FightShot::fighting() reports.
    if (!next->setup(t0, t1, ez[0], ez[1])) {
        std::fprintf(stderr, "game: cannot start a match of these teams (an unknown fighter id)\n");
        _replace_match(nullptr);
        return;
    }
    if (mode == "story" && souls) {
        // Only the first opponent decides whether this is a boss fight. The count() test comes
        // before at(), which throws on a missing key.
        const bool boss = !t1.empty() && Moves::FIGHTERS.count(t1[0]) && Moves::FIGHTERS.at(t1[0]).boss;
        souls->begin_fight(boss);
    }
    _replace_match(std::move(next));
    // 6.
    bots_ = {};
    bots = {nullptr, nullptr};
    online_bot_.reset();
    online_bot = nullptr;
    if (mode == "online" && online) {
        online->wins = {0, 0};
        online->new_round(*m, 1);
        if (online_auto) {
            online_bot_ = std::make_unique<Bot>();
            // The seed is fixed by side, 17 for side 0 and 18 for side 1, so the automated peers
            // differ from each other and take no draw from the director's generator.
            online_bot_->setup(17 + online->side, 2);
            online_bot = online_bot_.get();
        }
    }
    // 7-8. Seeds are unsigned draws of the director's generator.
    if (mode == "watch" || autoplay) {
        bots_[0] = std::make_unique<Bot>();
        bots_[0]->setup(_randi(), cpu_level);
    }
    // In these three modes side 1 is not a local bot. A "2p" match under autoplay therefore gets a
    // bot on side 0 alone.
    if (mode != "2p" && mode != "online" && mode != "spectate") {
        bots_[1] = std::make_unique<Bot>();
        bots_[1]->setup(_randi(), cpu_level);
        // In practice modes the bot is created but idle; the tutorial replaces its input word
        // every tick with _tut_dummy().
        bots_[1]->idle = (mode == "training" || mode == "tutorial" || mode == "trials");
    }
    bots = {bots_[0].get(), bots_[1].get()};
    // 9. One view per fighter, side 0 first, in team order.
    const std::vector<std::string>* teams[2] = {&t0, &t1};
    for (int s = 0; s < 2; ++s) {
        for (size_t i = 0; i < teams[s]->size(); ++i) {
            const std::string& id = (*teams[s])[i];
            auto v = _make_view(id);
            // A fighter without a view is left out of the table, so a lookup in views by side and
            // index can miss.
            if (!v) continue;
            // When both sides field the same fighter, side 1 takes the second palette so the two
            // can be told apart. For {"kapi"} against {"kapi"}, only the second view changes.
            // Palette and look are both set before build() uses them.
            if (s == 1 && std::find(t0.begin(), t0.end(), id) != t0.end() && v->has_palette_choice()) v->palette = 1;
            if (v->takes_look()) v->set_look(skin_for(s, id));
            v->build(id);
            views[{s, static_cast<int64_t>(i)}] = static_cast<FighterViewService*>(add_child(std::move(v)));
        }
    }
    // 10. The arena: rebuilt only when the id it would build differs from the one standing. An id
    // outside the list builds the fallback, so the fallback is what is compared and kept.
    std::string want = _pick_stage();
    // The agreed setup overrides the local pick so that both peers stand in the same arena. The
    // local pick has already run by then and may have used random draws.
    if (mode == "online" && online && !online->setup.stage.empty()) want = online->setup.stage;
    if (mode == "spectate" && online && !online->spec_setup.setup.stage.empty()) want = online->spec_setup.setup.stage;
    if (!StageService::known(want)) want = std::string(StageService::FALLBACK);
    if (stage) {
        // A rematch in the same arena skips the costly rebuild, but the damage is cleared either
        // way.
        if (stage->id != want) stage->build(want);
        stage->reset_damage();
        stage_id = stage->id;
    } else {
        stage_id = want;
    }
    // 11.
    if (sfx) sfx->music(stage_id);
    // 12.
    screen = "intro";
    finisher.clear();
    seal_own_.reset();
    seal_main_own_.reset();
    seal = seal_main = nullptr;
    rating = 0;
    // A slow motion left running by the previous fight would otherwise carry into this one.
    app->time_scale = 1.0;
    // 13-15.
    _begin_intro(0);
    if (quality) quality->fight_start();
    _warm_shaders();
}

std::unique_ptr<FighterViewService> Game::_make_view(const std::string& fid) {
    if (services.view) return services.view(fid);
    return std::make_unique<RecordingView>(services.log);
}

FighterViewService* Game::_new_view(const std::string& fid) {
    auto v = _make_view(fid);
    return v ? static_cast<FighterViewService*>(add_child(std::move(v))) : nullptr;
}

// The views are children owned by the scene, so they are queued for freeing instead of deleted.
// The tables are emptied at once so that nothing looks up a node that is on its way out.
void Game::_clear_fight() {
    dmg_pops.clear();
    train_adv.clear();
    for (auto& [k, v] : views)
        if (v) v->queue_free();
    views.clear();
    if (vfx) vfx->clear_projs();
    for (auto* n : fin_nodes)
        if (n) n->queue_free();
    fin_nodes.clear();
    callouts.clear();
}

// ---------------------------------------------------------------- shader warm-up

void Game::_warm_shaders() {
    if (!shader_keep || !vfx) return;
    for (const auto& mat : vfx->warm_materials()) shader_keep->_keep(mat);
    if (stage)
        for (const auto& mat : stage->warm_materials()) shader_keep->_keep(mat);
    // The warm-up spots are one at the camera's x, 1 m up, and one 0.15 m below the first omni and
    // first spot light found, so materials are also drawn while lit by them. The label joins the
    // kinds found: "omnispot" for both, empty for none.
    std::vector<Vec3> spots = {{static_cast<float>(cam_x), 1.0f, 0.0f}};
    std::string lighting;
    const std::pair<const char*, const char*> kinds[] = {{"OmniLight3D", "omni"}, {"SpotLight3D", "spot"}};
    for (const auto& [cls, word] : kinds) {
        if (Node* l = first_light(stage, cls)) {
            Vec3 p = l->global_position();
            p.y -= 0.15f;
            spots.push_back(p);
            lighting += word;
        }
    }
    warming = true;
    if (hud) hud->repaint();
    // The frame waits belong to the app and may fire after the director is gone. The weak pointer
    // is tested before any member is touched, in the outer and the inner callback.
    std::weak_ptr<bool> alive = alive_;
    app->after_frames(WARM_FRAMES_BEFORE, [this, alive, spots, lighting] {
        if (alive.expired() || !*alive.lock()) return;
        const int n = shader_keep ? shader_keep->prewarm(spots, lighting) : 0;
        // The warmed objects stay for a few frames so they are really drawn, then go. With waits
        // of 2 and 3 frames, warming ends about five frames after the match starts.
        app->after_frames(WARM_FRAMES_AFTER, [this, alive, n, lighting] {
            if (alive.expired() || !*alive.lock()) return;
            if (shader_keep) shader_keep->clear_warm();
            warming = false;
            if (n > 0) {
                char line[160];
                std::snprintf(line, sizeof line, "SHADERS warmed %d materials (%s)", n, lighting.c_str());
                _print(line);
            }
        });
    });
}

void Game::_prof_frame(double delta) {
    ++Prof::frames;
    // Desktop runs leave the report to whoever drives them; a page has no other way to show it.
    if (!WebBridge::instance().is_web()) return;
    prof_t_ += delta;
    if (prof_t_ < 5.0) return;
    // The window restarts whatever the screen is, and the counters are reset with it, so a report
    // covers only its own five seconds and never time spent in menus before it.
    prof_t_ = 0.0;
    if (screen == "fight") _print(Prof::report());
    Prof::reset();
}

void Game::_print(const std::string& line) {
    printed.push_back(line);
    // A set hook replaces standard output rather than adding to it; FightShot uses this to send
    // the lines to standard error.
    if (out) {
        out(line);
        return;
    }
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// ---------------------------------------------------------------- fixed tick

void Game::_remember_positions() {
    if (!m) return;
    for (int64_t s = 0; s < 2; ++s)
        for (size_t i = 0; i < m->teams[s].size(); ++i)
            prev_pos[{s, static_cast<int64_t>(i)}] = {m->teams[s][i].x, m->teams[s][i].y};
}

// One fixed tick: it gathers an input word per side, steps the match once through the session,
// presents the events, then looks at the phase. Nothing here depends on elapsed time, so equal
// inputs give equal steps.
void Game::_physics_body() {
    const int64_t t0 = Prof::t();
    // This comes before the pause test, so that while paused the remembered positions equal the
    // current ones and a frame drawn between ticks shows no movement.
    _remember_positions();
    if (mode == "online" || mode == "spectate") {
        _online_physics();
        Prof::add("game.physics(sim+events)", t0);
        return;
    }
    if (screen != "fight" || !m || paused) return;
    if (mode == "training" || mode == "tutorial" || mode == "trials") _training_tick();
    int64_t in[2] = {0, 0};
    for (int s = 0; s < 2; ++s) in[s] = bots[s] ? bots[s]->think(*m, s) : Controls::bits(*input, s);
    if (mode == "tutorial") in[1] = _tut_dummy();
    // The echo fighter is attached before the step so that this tick's press can bring it in, and
    // settled after the events. An empty id means nothing was attached.
    const std::string echo = mode == "story" && souls ? _soul_attach(in[0]) : std::string();
    // The session is made on the first stepped tick of a match, because _replace_match dropped the
    // previous one.
    if (!session_) {
        session_ = std::make_unique<LocalSession>(*m);
        session = session_.get();
    }
    SessionTick tick = session_->tick(in[0], in[1]);
    ++ticks_stepped;
    for (const auto& e : tick.events) {
        _on_event(e);
        if (mode == "tutorial") _tut_event(e);
        // Presenting an event can clear m, and the remaining events would then refer to a fight
        // that is gone. The tick result is a local value, so the loop itself does not depend on
        // the match.
        if (!m) break;   // an event's presentation ended the fight
    }
    if (!echo.empty()) _soul_settle(echo);
    if (mode == "tutorial") _tut_tick();
    if (m && (m->phase == Phase::seal || m->phase == Phase::over)) {
        // When _round_over() answers true it has taken care of the end itself. It may also have
        // replaced or dropped the match, so m and its phase are read again before the seal or the
        // results begin.
        if (!_round_over()) {
            if (m && m->phase == Phase::seal)
                _begin_seal();
            else if (m && m->phase == Phase::over)
                _results();
        }
    }
    Prof::add("game.physics(sim+events)", t0);
}

void Game::_process_frame(double delta) {
    // The UI scale follows the window's size.
    const Size2i size = app->backend().drawable_size();
    // The UI scale is applied again only on a change of size, not on every frame.
    if (!(size == last_size_)) {
        last_size_ = size;
        if (settings) settings->apply_ui(*this);
    }
    if (Prof::on) _prof_frame(delta);
    const int64_t t0 = Prof::t();
    _frame_step(delta);
    Prof::add("game.process(total)", t0);
    _state_log();
}

// ---------------------------------------------------------------- queries

bool Game::shows_numbers() const { return mode == "training" || mode == "trials"; }

int64_t Game::team_size() const { return tag ? 2 : 1; }

// Rounds up for a two-column list: 15 titles give (15 + 1) / 2 = 8 rows, the last one half filled.
int64_t Game::title_rows() const { return (static_cast<int64_t>(TITLE_ITEMS.size()) + 1) / 2; }

int64_t Game::pick_count() const { return mode == "gauntlet" ? 4 : team_size(); }

bool Game::scroll_open_ok(const std::string& fid) const {
    return settings && std::find(settings->scrolls.begin(), settings->scrolls.end(), fid) != settings->scrolls.end();
}

std::vector<std::string> Game::stage_ids() const {
    if (!stage) return {};
    return {StageService::IDS.begin(), StageService::IDS.end()};
}

std::map<std::string, std::string> Game::stage_names() const {
    if (!stage) return {};
    return StageService::NAMES();
}

std::array<std::string, 2> Game::pad_names() const {
    return {input->pad_connected(0) ? input->pad_name(0) : "", input->pad_connected(1) ? input->pad_name(1) : ""};
}

std::string Game::control_for(int player, const std::string& action) const {
    // The player number indexes a two-entry map, so anything outside 0 and 1 gets the empty answer
    // instead of reading past it. key_for does the same and answers 0.
    if (!settings || player < 0 || player > 1) return "";
    return Controls::control_for(settings->pad_map[player], action);
}

int Game::key_for(int player, const std::string& action) const {
    if (!settings || player < 0 || player > 1) return 0;
    return Controls::key_for(player, settings->key_map[player], action);
}

void Game::_open_overlay(const std::string& which) {
    overlay = which;
    overlay_i = 0;
    howto_page = 0;
}

void Game::_crack(Vec3 position, bool wall) {
    if (stage) stage->damage("earth", position, 0.8, wall ? "wall" : "floor");
}

// ---------------------------------------------------------------- hooks of later work


void Game::_say(const std::string& text, int side, double seconds, const std::string& key, const std::string& sub) {
    // A keyed callout replaces the earlier one with its key, so repeats restart the text instead
    // of stacking. Callouts without a key pile up freely.
    if (!key.empty())
        callouts.erase(std::remove_if(callouts.begin(), callouts.end(), [&](const Callout& c) { return c.key == key; }),
                       callouts.end());
    // The seconds go in twice: one copy is the time left and the other keeps the full duration for
    // comparison.
    callouts.push_back({text, side, seconds, seconds, key, sub});
}

}  // namespace velmora
