// The game director: the root object of the running game. It owns every long-lived layer (shader
// keeper, quality governor, arena, camera, sound, effects, HUD, touch), starts and steps each match
// through a session, and holds the whole state the HUD paints as plain fields.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/director/game_services.h"
#include "platform/app/backend.h"
#include "platform/input/input_event.h"
#include "platform/io/json.h"
#include "platform/render/node.h"
#include "platform/render/scene_math.h"
#include "sim/fight_event.h"
#include "sim/fighter_ref.h"
#include "sim/rng.h"

namespace velmora {

class App;
class Input;
class Camera;
class Match;
class Bot;
class Seal;
class Souls;
class Story;
class Gauntlet;
class Session;
class Settings;
class Quality;
class Fighter;
struct SealResult;
struct MoveRecord;

// Every menu event reduced to six flags.
struct MenuFlags {
    bool up = false, down = false, left = false, right = false, ok = false, back = false;
};

// A timed text on one side of the screen.
struct Callout {
    std::string text;
    int side = -1;          // -1 centre, 0, 1
    double t = 0.0;         // seconds left
    double dur = 0.0;
    std::string key;        // "" or a key that allows one such callout at a time
    std::string sub;        // a second line or ""
};

// A damage number of training and trials.
struct DmgPop {
    Vec3 p;
    int64_t n = 0;
    double born = 0.0;      // seconds of the millisecond clock
    bool ch = false;        // a counter hit
};

// A trailer mark: rendered frames since start-up / 60, and what happened.
struct TrailerMark {
    double t = 0.0;
    std::string kind;
};

// A combo trial row: title, command tokens, wanted move keys, wanted string name.
struct Trial {
    std::string title;
    std::vector<std::string> tokens;
    std::vector<std::string> keys;
    std::string name;
};

// A tutorial step: title, instruction and the command shown (empty for none).
struct TutStep {
    std::string_view title;
    std::string_view text;
    std::vector<std::string> tokens;
};

struct Vec2d {
    double x = 0.0, y = 0.0;
    bool operator==(const Vec2d&) const = default;
};

// A hit jolt of a fighter view: its amplitude in metres and the seconds it has left. A new jolt of
// some amplitude runs the whole jolt time.
struct Jolt {
    double amp = 0.0;
    double t = 0.0;
    Jolt() = default;
    Jolt(double amplitude, double seconds = 0.16) : amp(amplitude), t(seconds) {}
    bool operator==(const Jolt&) const = default;
};

// Per-fighter tables key by side, then team index, so a replaced match never meets stale entries.
struct FighterKey {
    int64_t side = 0;
    int64_t index = 0;
    auto operator<=>(const FighterKey&) const = default;
};

class Game : public Node {
public:
    // ---- constant tables ----
    static constexpr std::array<std::string_view, 15> TITLE_ITEMS = {
        "VS CPU  (1 v 1)", "TAG BATTLE  (2 v 2)", "STORY: LEGENDS TOURNAMENT", "2P VERSUS  (2 gamepads)",
        "ONLINE VERSUS  (beta)", "GAUNTLET (5 FIGHTS)", "TRAINING", "COMBO TRIALS", "TUTORIAL",
        "WATCH CPU vs CPU", "CONTROLLERS + MAPPING", "HOW TO PLAY", "SETTINGS", "MARTIAL ARTS SCROLLS",
        "CREDITS"};
    static constexpr std::array<std::string_view, 5> PAUSE_ITEMS = {"RESUME", "MOVE LIST", "HOW TO PLAY",
                                                                    "SETTINGS", "QUIT TO TITLE"};
    static constexpr std::array<std::string_view, 5> ONLINE_ITEMS = {"HOST 1 v 1", "HOST TAG  (2 v 2)",
                                                                     "JOIN A ROOM", "WATCH A ROOM", "BACK"};
    static constexpr std::array<std::string_view, 3> RESULT_ITEMS = {"REMATCH", "CHARACTER SELECT", "TITLE"};
    static constexpr std::array<std::string_view, 3> LEVEL_NAMES = {"EASY", "NORMAL", "HARD"};
    static constexpr std::string_view CODE_ABC = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    static constexpr int ROUNDS_TO_WIN = 2;
    static constexpr int MAX_ROUNDS = 5;
    static constexpr double ROUND_BREAK = 2.2;
    // Seconds of round break kept while the peer still lacks inputs of the round that ended.
    static constexpr double ROUND_HOLD = 0.25;
    static constexpr double SOUL_SLIDE = 1.6;
    static constexpr double INTRO_SHOT = 2.6;
    static constexpr double WIN_SHOT = 3.4;
    static constexpr double POP_SEC = 0.9;
    static constexpr double SMOOTH_FPS = 72.0;
    static constexpr double SMOOTH_MAX_STEP = 0.5;
    static constexpr double JOLT_TIME = 0.16;
    // The final knockout's slow motion ("ko_slowmo").
    static inline const std::map<std::string, double, std::less<>> JUICE = {{"ko_slowmo", 0.35}};
    // The rumble level a hit raises by tier, and the sideways jolt of the struck view (game_events.cpp).
    static const std::map<std::string, double, std::less<>> TIER_SHAKE;
    static const std::map<std::string, double, std::less<>> JOLT_AMP;
    static constexpr double NAV_DELAY = 0.42;
    static constexpr double NAV_EVERY = 0.14;
    static constexpr int CTL_ROWS = 12;
    static constexpr std::array<std::string_view, 13> SCROLL_ORDER = {
        "kapi", "bao", "mei", "zui", "kalari", "lin", "yong", "long", "she", "ba", "wu", "ying", "tai"};
    // The story's two pages of its own: before the last fight, and Heng's after a clear that unlocked
    // the fighter's scroll.
    static constexpr std::string_view STORY_SHACKLES =
        "Zhan's shackles burst and the seal stones crack. For the first time in forty years he stands up "
        "straight.";
    static constexpr std::string_view STORY_SCROLL =
        "The scroll of your art is yours now. Find it among the MARTIAL ARTS SCROLLS, and read it slowly.";
    // A rebinding capture ignores what arrives this soon after it began (the press that started it).
    static constexpr uint64_t BIND_GRACE_MS = 200;
    static constexpr uint64_t TEST_SEED = 20261031;
    static constexpr int WARM_FRAMES_BEFORE = 2;   // frames before the keeper pre-warms
    static constexpr int WARM_FRAMES_AFTER = 3;    // frames after it, before the objects go

    // The director lives in app's scene once added; input is the platform input it reads actions from.
    // Layers come from `services` (recording stand-ins unless a subsystem supplies its own).
    Game(App& app, Input& input, GameServices services = {});
    ~Game() override;

    // Start-up: creates every long-lived layer in order, reads the user arguments, loads and applies
    // the settings and takes a start-up shortcut. Call once, after the director joined the scene.
    void start(const std::vector<std::string>& args);

    App* app = nullptr;
    Input* input = nullptr;
    GameServices services;
    std::vector<std::string> args;   // the command-line user arguments given to start()

    // ---- screen, mode, overlay ----
    std::string screen = "title";
    std::string mode = "cpu";
    std::string overlay;

    // ---- fight and match ----
    Match* m = nullptr;
    std::array<Bot*, 2> bots = {nullptr, nullptr};
    std::map<FighterKey, FighterViewService*> views;
    std::array<std::vector<std::string>, 2> last_teams;
    bool tag = false;
    std::array<bool, 2> easy = {true, true};
    int64_t cpu_level = 1;
    std::array<int64_t, 2> wins = {0, 0};
    int64_t round_n = 1;
    double round_t = 0.0;
    Seal* seal = nullptr;
    Seal* seal_main = nullptr;
    int64_t seal_side = 0;
    double seal_bot_at = 0.0;
    std::string finisher;
    std::string force_fin;
    double finish_t = 0.0;
    std::vector<SealsService*> fin_nodes;
    int64_t rating = 0;
    Souls* souls = nullptr;
    Story* story = nullptr;
    Gauntlet* gauntlet = nullptr;
    std::string soul_slide_fid;
    double soul_slide_t = 0.0;
    bool paused = false;
    int64_t pause_i = 0;

    // ---- presentation ----
    Camera* cam = nullptr;
    double cam_x = 0.0, cam_goal = 0.0, cam_z = 6.2, z_goal = 6.2;
    double shake = 0.0, last_shake = 0.0;
    std::map<FighterKey, Jolt> jolt;
    std::map<FighterKey, Vec2d> prev_pos;
    double frame_ema = 1.0 / 60.0;
    bool smooth_on = false;
    int64_t bench_tick = 0;
    // Read by the skinned model views before their sync: the fraction between the last two ticks at
    // which this frame is drawn (-1 for none), and the match frame.
    double smooth_alpha = -1.0;
    int64_t sim_frame = 0;
    std::vector<Callout> callouts;
    std::vector<DmgPop> dmg_pops;
    std::string train_adv;
    double train_last = 0.0;
    std::array<std::string, 2> last_zone;
    // A counter hit seen in training or trials: the next hit's damage pop is marked with it.
    bool ch_pending = false;
    bool warming = false;
    StageService* stage = nullptr;
    std::string stage_id;
    ShaderKeepService* shader_keep = nullptr;
    Quality* quality = nullptr;
    HudService* hud = nullptr;
    TouchService* touch = nullptr;
    SoundService* sfx = nullptr;
    VfxService* vfx = nullptr;
    std::unique_ptr<Settings> settings;
    Rng rng;
    bool touch_on = false;

    // ---- menus and screens ----
    int64_t menu_i = 0, results_i = 0, overlay_i = 0, howto_page = 0;
    std::vector<std::string> sel;
    int64_t sel_i = 0;
    std::vector<std::string> sel2;
    int64_t sel_i2 = 1;
    double cine_t = 0.0;
    int64_t cine_side = 0;
    std::string cine_line;
    std::vector<std::pair<std::string, std::string>> story_pages;   // [speaker, text]
    int64_t story_page = 0;
    std::string story_after;
    std::string story_title;
    std::vector<std::string> story_art;
    std::string scroll_fid;
    int64_t scroll_page = 0;
    std::vector<std::string> scroll_new;
    int64_t ctl_player = 0;
    std::string binding;
    double bind_t = 0.0;
    std::vector<Trial> trials;
    int64_t trial_i = 0;
    std::vector<std::string> trial_hits;
    std::vector<bool> trial_done;
    int64_t tut_step = 0;
    double tut_wait = 0.0;
    int64_t tut_n = 0;
    int64_t tut_after = -1;
    // The drill projectiles' move records, by source fighter id + move key.
    std::map<std::string, const MoveRecord*> tut_proj_moves;
    FighterViewService* show_view = nullptr;
    Match* show_m = nullptr;
    std::string show_fid;
    double show_t = 0.0;
    std::vector<int64_t> show_plan;                 // input words still to feed the showcase
    std::map<std::string, int> axis_dir;            // "device:axis" -> last gated direction
    std::optional<InputEvent> nav_ev;               // the held navigation event

    double nav_t = 0.0;
    bool nav_repeat = false;

    // ---- online ----
    OnlineService* online = nullptr;
    int64_t online_i = 0;
    bool online_entry = false;
    std::string online_kind = "join";
    std::string online_pending;
    std::string code_buf;
    int64_t code_pick = 0;
    std::string online_msg;
    bool online_auto = false;
    Bot* online_bot = nullptr;
    int64_t spec_f = 0;
    bool spec_started = false;
    double leave_t = 0.0;

    // ---- runs and hooks ----
    bool autoplay = false, shots = false, greybox = false, trailer = false;
    std::array<std::vector<std::string>, 2> trailer_teams;
    std::vector<TrailerMark> marks;
    std::string _last_screen;       // the screen the trailer marks saw last
    std::vector<std::string> shot_done;
    // Set by outside drivers before start().
    bool test_mode = false;
    bool smooth_force = false;
    double frac_override = -1.0;
    // Named run marks: "select_shots", "online_enet" (role text), "online_rtc", "online_auto_team"
    // (list of ids), "room_said", and "online_rematch" (--online-rematch).
    std::map<std::string, Json> run_marks;
    bool has_mark(const std::string& k) const { return run_marks.count(k) > 0; }

    // The state of the fixed tick: the session the current match steps through (the local one
    // offline), and the command-line stage pick.
    Session* session = nullptr;
    std::string stage_arg;          // the first --stage= text, "" when none
    bool has_stage_arg = false;

    // ---- queries (HUD, touch layer, effects layer) ----
    int64_t team_n(int64_t side) const;
    bool uses_rounds() const;
    std::string soul_ready() const;
    bool shows_numbers() const;
    int64_t team_size() const;
    int64_t title_rows() const;
    int64_t pick_count() const;
    std::vector<std::string> result_items() const;
    bool scroll_open_ok(const std::string& fid) const;
    std::vector<std::string> stage_ids() const;
    std::map<std::string, std::string> stage_names() const;
    std::array<std::string, 2> pad_names() const;
    std::string control_for(int player, const std::string& action) const;
    int key_for(int player, const std::string& action) const;
    void _open_overlay(const std::string& which);
    void _crack(Vec3 position, bool wall);

    // ---- match start, clear, warm-up, fixed tick ----
    void start_match(const std::vector<std::string>& t0, const std::vector<std::string>& t1,
                     const std::string& md);
    void _clear_fight();
    void _warm_shaders();
    std::array<bool, 2> _easy_pair(const std::string& md) const;
    OnlineService* _online_node();
    void _physics_body();
    void _remember_positions();
    std::string _pick_stage();
    // The director's random integer: unsigned, so a modulo never gives a negative index.
    uint32_t _randi() { return rng.next_u32(); }

    // ---- the rendered frame (game_frame.cpp) ----
    // One rendered frame with the platform's frame delta (scaled by the global time scale).
    void _frame_step(double delta);
    // Syncs every view of the current match with the scaled step (0 while paused).
    void _sync(double delta);
    // The share of the tick this frame is drawn at: frac_override when set, else the platform's.
    double _frac() const;
    // The frame's real seconds: delta / the global time scale (never less than 0.01).
    double _real(double delta) const;

    // ---- fight event presentation (game_events.cpp) ----
    void _on_event(const FightEvent& e);
    // The sound kind of a strike by the fighter's id, the limb's text and whether it is a grab.
    static std::string _swing_kind(std::string_view fid, std::string_view limb, bool grab);
    // The start-up half of the event's move effect at the side's current fighter.
    void _move_vfx(const FightEvent& e);
    // The signature form name of the side's current move; "" when none.
    std::string _form(int64_t side) const;

    // ---- hooks into later work (signatures fixed; they do nothing yet) ----
    void _trial_hit(const FightEvent& e);
    void _trial_string(const FightEvent& e);
    // The sealed echo: appended for the one step whose TAG press may bring it in (its id, or "").
    std::string _soul_attach(int64_t word);
    void _soul_settle(const std::string& fid);
    void _training_tick();
    void _tut_event(const FightEvent& e);
    void _tut_tick();
    int64_t _tut_dummy();
    // ---- rounds, Legend Seal, souls, finisher, results, trailer marks (game_flow.cpp) ----
    bool _round_over();
    void _begin_seal();
    void _seal_result(const SealResult& r);
    double _bot_target();
    bool _soul_capture_ok() const;
    void _soul_ring_press(const SealResult& r);
    void _soul_ring_end(bool sealed);
    void _build_finisher();
    void _results();
    // The fight log's file (fights.json, or fights_test.json for unattended and watched fights).
    std::string log_path() const;
    // Where the trailer's marks file goes, and writing it; false (said on stderr) when it failed.
    std::string marks_path() const;
    bool _write_marks();
    // Whether team 0's last record is an echo that did not come in but is still named by an entity.
    bool echo_held() const { return echo_held_; }
    void _online_physics();
    // ---- the online and spectator drive (game_online.cpp) ----
    void _spectate_physics();
    void _spectate_result();
    void _online_end(const std::string& msg);
    void _online_pause_key();
    bool _web_flag(const std::string& f) const;
    // An online role taken at start-up from the command line (nobody at the keys).
    bool _unattended_online() const;
    // An unattended role whose room failed: one "online: " line, then it quits with status 1.
    void _unattended_stop(const std::string& msg);
    // Applies the signalling and STUN settings and their command-line overrides to a new session.
    void _online_config(OnlineService& o) const;
    // The unattended WebRTC guest and viewer roles (--online-rtc-join=CODE, --online-rtc-watch=CODE).
    void _online_roles();
    FighterViewService* _new_view(const std::string& fid);
    void _mark(const std::string& kind);
    void _say(const std::string& text, int side, double seconds, const std::string& key = "",
              const std::string& sub = "");
    // Hooks of later work that the menus lead to.
    void rate(int64_t n);

    // ---- intro and victory shots, the story after a result, scrolls (game_shots.cpp) ----
    // Where the shot camera stands at a moment of a shot: orbit angle, distance, height, look-at
    // height and roll (radians, metres).
    struct CinePose {
        double angle = 0.0, dist = 0.0, height = 0.0, look = 0.0, roll = 0.0;
    };
    // The shots' ease of the fraction k (clamped to 0..1), and the pose t seconds into a shot.
    static double cine_ease(double k);
    static CinePose cine_pose(bool victory, double t, int facing);
    void _begin_intro(int64_t side);
    void _begin_victory();
    void _cine_tick(double real);
    void _cine_camera();
    void _story_next();
    std::vector<std::string> _story_clears_with(const std::string& fid) const;
    void unlock_scrolls(const std::vector<std::string>& ids);
    void _scrolls_input(const MenuFlags& f);

    // ---- overlays, pause and rebinding (game_overlays.cpp) ----
    static std::string _next_profile(const std::string& profile, int d);
    void _controls_input(const MenuFlags& f);
    // The rebinding capture: sees every input event before the menu input handler.
    bool _capture(const InputEvent& ev);

    // ---- menu input (menu_input.cpp) ----
    void _nav_tick(double real);
    void _press(const std::string& action);
    void _tap(const HitZone& zone);
    bool _is_pause(const InputEvent& ev) const;
    // Rendered-frame steps of the screens and the camera, and the armour shards of a shattered zone.
    void _trail_screen();
    void _round_tick(double real);
    void _seal_tick(double real);
    void _finish_tick(double real);
    // ---- camera, rumble, sparks, shards (game_camera.cpp) ----
    void _camera(double real);
    void _rumble(double amount);
    void _sparks(Vec3 pos, Color col, int amount, double speed);
    MaterialPtr _mat(Color c, double rough = 0.85);
    void _shards(const Fighter& f, const std::string& zone);
    // Tests watch what each event became: the flags of every event that reached a menu.
    std::function<void(const MenuFlags&)> menu_probe;
    // ---- title, results, online, pause and the first-fight question (menus.cpp) ----
    void _title_pick();
    void _title_go(std::string_view item);
    void _results_pick();
    void _online_input(const InputEvent& ev, const MenuFlags& f);
    void _online_submit();
    void _pause_pick();
    // ---- select screen, looks and the showcase (select_screen.cpp) ----
    void _to_select();
    bool is_skin_key(const InputEvent& ev) const;
    void cycle_skin(const std::string& fid);
    std::string skin_for(int64_t side, const std::string& fid) const;
    void _showcase(double delta);
    // The look keys the model views offer for a fighter; none until they do.
    std::function<std::vector<std::string>(const std::string& fid)> skins_for;
    // ---- mode launch (mode_launch.cpp) ----
    void _launch();
    std::vector<std::string> _cpu_team(int64_t n = -1, const std::vector<std::string>& avoid = {});
    void start_tutorial();
    void start_trials(const std::string& fid);
    // ---- combo trials (game_trials.cpp) ----
    // The two fixed exercises that close every fighter's list.
    static const std::vector<Trial> TRIALS;
    static std::vector<Trial> trials_for(const std::string& fid);
    // The display tokens of a list of move keys (the move list's converter, unresolved).
    static std::vector<std::string> string_tokens(const std::vector<std::string>& keys);
    static bool trial_match(const std::vector<std::string>& want, const std::vector<std::string>& hits);
    void _trial_clear();
    // ---- tutorial (game_tutorial.cpp) ----
    static const std::vector<TutStep> TUT;
    static constexpr double TUT_WAIT = 0.9;
    void _tut_pass();
    void _tut_projectile(const std::string& fid, const std::string& key);
    void _finish_tutorial();
    // ---- story pages (story_pages.cpp) ----
    void _story_show(const std::vector<std::pair<std::string, std::string>>& pages, const std::string& after,
                     const std::string& title = "", const std::vector<std::string>& art = {});
    void _story_advance();
    void _story_fight();
    // ---- capture runs (capture.cpp) ----
    void _shots(double delta);

    // Every field of the director's published state as JSON (keys sorted); `names` picks some, empty = all.
    Json dump(const std::vector<std::string>& names = {}) const;
    // Whether a user argument equals flag.
    bool has_arg(std::string_view flag) const;
    // Fixed ticks that stepped the match (the fight's own clock, for tests and drivers).
    int64_t ticks_stepped = 0;

    // Lines the director printed ("SHADERS warmed ..."), kept for tests and the director driver.
    std::vector<std::string> printed;
    // Where result lines go; standard output when unset (the director driver orders them with its own).
    std::function<void(const std::string&)> out;
    // A driver's fixed seed for the director's generator (ignored when negative; test_mode wins).
    int64_t fixed_seed = -1;

private:
    friend class Quality;   // prints its level changes with the director's result lines
    // Steps of the event presentation, each also noted in the call log (game_events.cpp).
    void _present_hit(const FightEvent& e);
    void _raise_shake(double at_least);
    void _set_shake(double v);
    void _callout(const std::string& text, int side, double seconds, const std::string& key = "",
                  const std::string& sub = "");
    void _jolt(int64_t side, double amp, double seconds);
    void _read_args();
    void _build_world();
    void _print(const std::string& line);
    // The profiler's frame count, and in a page its report every five seconds of the fight.
    void _prof_frame(double delta);
    double prof_t_ = 0.0;
    void _process_frame(double delta);
    // The menu input handler (menu_input.cpp): every event no earlier handler took.
    bool _input(const InputEvent& ev);
    bool _nav_gate(const InputEvent& ev);
    bool _is_nav_dir(const InputEvent& ev) const;
    MenuFlags _menu_flags(const InputEvent& ev) const;
    void _title_input(const MenuFlags& f);
    void _results_input(const InputEvent& ev, const MenuFlags& f);
    void _overlay_input(const MenuFlags& f);
    void _pause_input(const InputEvent& ev, const MenuFlags& f);
    void _select_input(const InputEvent& ev, const MenuFlags& f);
    void _select_2p(const InputEvent& ev);
    void _story_input(const MenuFlags& f);
    void _story_launch();
    void _leave_fight();
    // Every view's act cleared, then the side's current view given act ("" gives none).
    void _set_acts(int64_t side, const std::string& act);
    void _free_showcase();
    std::string _stored_look(const std::string& fid) const;
    void _state_log();
    void _note(const char* op, Json args = Json::array());
    void _replace_match(std::unique_ptr<Match> next);
    void _drop_echo();
    std::string _marks_stage() const;
    // The match whose end was already counted (reset with every new match), and what it answered.
    const Match* round_seen_ = nullptr;
    bool round_answer_ = false;
    bool echo_held_ = false;
    std::unique_ptr<FighterViewService> _make_view(const std::string& fid);
    // The unsynced step of benched views that keep no such value of their own (stand-ins).
    std::map<FighterKey, double> bench_dt_;

    std::unique_ptr<Match> match_;
    std::unique_ptr<Session> session_;
    std::array<std::unique_ptr<Bot>, 2> bots_;
    std::unique_ptr<Bot> online_bot_;
    // The session whose round end the online drive has handled (the end is handled once).
    const Session* online_over_ = nullptr;
    bool online_stopping_ = false;
    std::unique_ptr<Seal> seal_own_, seal_main_own_;
    std::unique_ptr<Souls> souls_;
    std::unique_ptr<Story> story_;
    std::unique_ptr<Gauntlet> gauntlet_;
    std::unique_ptr<Match> show_m_own_;
    // Capture runs: the select run's clock, frames on the results screen, frames of a finished fight
    // that no later screen took over.
    double shots_t_ = 0.0;
    int64_t results_wait_ = 0;
    int64_t shots_stuck_ = 0;
    // The window test's state log (VELMORA_STATE_LOG): where it goes and the last line written.
    std::string state_log_path_;
    std::string state_log_last_;
    bool state_log_read_ = false;
    std::vector<int> app_callbacks_;
    int input_listener_ = 0;
    int capture_listener_ = 0;
    bool started_ = false;
    bool bench_added_ = false;
    Size2i last_size_;
    // Cleared when the director goes, so frame waits it left behind do nothing.
    std::shared_ptr<bool> alive_;
};

}  // namespace velmora
