// The headless director run from a JSON script (format in the header).
#include "game/director/director_script.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "game/director/call_log.h"
#include "game/director/game.h"
#include "game/director/headless_app.h"
#include "game/director/settings.h"
#include "platform/app/app.h"
#include "platform/input/input.h"
#include "platform/io/config_file.h"
#include "platform/io/files.h"
#include "sim/match.h"
#include "sim/moves.h"
#include "sim/story.h"

namespace velmora {

namespace {

// The modes a start_match step may name. The check happens at load only, so a mode missing here
// cannot be started from a script even if the game knows it.
const std::set<std::string> MODES = {"cpu", "2p", "online", "spectate", "gauntlet", "story",
                                     "training", "tutorial", "trials", "watch"};
// A set step writes the screen name straight into the game, so this list is what keeps a misspelt
// screen from getting there.
const std::set<std::string> SCREENS = {"title", "online", "story", "select", "intro", "fight",
                                       "round", "seal", "finish", "victory", "results"};
// Each name here needs a branch both in check_step and in run's step loop. One added only here
// would load with its value unchecked and then do nothing when it ran.
const std::set<std::string> OPS = {"dump", "key", "pad_button", "pad_axis", "pad_connect", "pad_disconnect",
                                   "action", "start_match", "set", "hp", "timer", "story_result"};

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for bytes above 127.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// A physical key by its layout-independent name ("a", "escape", "kp 1") or by code; -1 when unknown.
int key_code(const Json& v) {
    // A number is taken as the code itself and must lie in 1 to Key::MAX - 1, the same range the
    // name search covers. A fraction such as 4.0 is neither integer nor string and ends as -1.
    if (v.is_number_integer()) {
        const auto k = v.get<int64_t>();
        return k > 0 && k < Key::MAX ? static_cast<int>(k) : -1;
    }
    if (!v.is_string()) return -1;
    const std::string want = lower(v.get<std::string>());
    for (int k = 1; k < Key::MAX; ++k) {
        // Codes without a name give null or empty text and are skipped, so an empty name in a
        // script matches no key. If two codes share a name, the lower one wins.
        const char* n = Key::default_name(k);
        if (n && *n && lower(n) == want) return k;
    }
    return -1;
}

int pad_button_code(const Json& v) {
    // A name's position is the enum value that run casts back to PadButton, so the list must keep
    // the enum's order and hold at least PadButton::count entries.
    static const char* NAMES[] = {"south", "east", "west", "north", "back", "guide", "start", "left_stick",
                                  "right_stick", "left_shoulder", "right_shoulder", "dpad_up", "dpad_down",
                                  "dpad_left", "dpad_right", "misc"};
    if (!v.is_string()) return -1;
    for (int i = 0; i < static_cast<int>(PadButton::count); ++i)
        if (v.get<std::string>() == NAMES[i]) return i;
    return -1;
}

int pad_axis_code(const Json& v) {
    // Position is the PadAxis value, under the same rule as the button names: same order as the
    // enum, no fewer entries than its count.
    static const char* NAMES[] = {"left_x", "left_y", "right_x", "right_y", "trigger_left", "trigger_right"};
    if (!v.is_string()) return -1;
    for (int i = 0; i < static_cast<int>(PadAxis::count); ++i)
        if (v.get<std::string>() == NAMES[i]) return i;
    return -1;
}

// A step without a device passes, and run then uses device 0. Given ones must be 0 to 15, the same
// range pad_connect accepts.
bool device_ok(const Json& step) {
    if (!step.contains("device")) return true;
    const Json& d = step["device"];
    return d.is_number_integer() && d.get<int64_t>() >= 0 && d.get<int64_t>() < 16;
}

// One to four ids, each present in Moves::FIGHTERS. The same fighter may appear more than once.
bool team_ok(const Json& t) {
    if (!t.is_array() || t.empty() || t.size() > 4) return false;
    for (const auto& id : t)
        if (!id.is_string() || !Moves::FIGHTERS.count(id.get<std::string>())) return false;
    return true;
}

// The dump fields a director knows, from a fresh dump of the published state.
const std::set<std::string>& field_names() {
    // Building a whole app and game is costly, so it happens once, on the first dump step that
    // lists names, and the set is kept for later checks.
    static const std::set<std::string> names = [] {
        std::set<std::string> n;
        // The game holds on to the app and the input, so they are declared first and destroyed
        // after it.
        App app(make_headless_backend());
        Input in;
        Game g(app, in);
        const Json all = g.dump();
        for (auto it = all.begin(); it != all.end(); ++it) n.insert(it.key());
        return n;
    }();
    return names;
}

// Checks one step completely, so that run can cast and index its values without testing them
// again. The index i is the step's place in the script and goes into the message; err may be null.
bool check_step(const Json& step, size_t i, std::string* err) {
    auto fail = [&](const std::string& why) {
        if (err) *err = "step " + std::to_string(i) + ": " + why;
        return false;
    };
    if (!step.is_object()) return fail("not an object");
    if (step.contains("at") && (!step["at"].is_number_integer() || step["at"].get<int64_t>() < 0))
        return fail("\"at\" is not a tick count");
    std::string op;
    // Finds the single op among the keys. The modifier names are passed over whichever op they
    // stand beside, so {"key": "a", "pressed": true} yields "key", while {"key": "a", "timer": 1}
    // fails as two ops.
    for (auto it = step.begin(); it != step.end(); ++it) {
        if (it.key() == "at" || it.key() == "pressed" || it.key() == "device" || it.key() == "value" ||
            it.key() == "name")
            continue;
        if (!OPS.count(it.key())) return fail("unknown op \"" + it.key() + "\"");
        if (!op.empty()) return fail("two ops in one step");
        op = it.key();
    }
    if (op.empty()) return fail("no op");
    const Json& v = step[op];
    if (step.contains("pressed") && !step["pressed"].is_boolean()) return fail("\"pressed\" is not a boolean");
    if (!device_ok(step)) return fail("bad \"device\"");
    if (op == "dump") {
        // Either boolean is accepted, and run treats both alike: the name list stays empty, which
        // asks for every field.
        if (v.is_boolean()) return true;
        if (!v.is_array()) return fail("dump wants a list of field names");
        for (const auto& f : v)
            if (!f.is_string() || !field_names().count(f.get<std::string>()))
                return fail("dump of an unknown field " + f.dump());
    } else if (op == "key") {
        if (key_code(v) < 0) return fail("unknown key " + v.dump());
    } else if (op == "pad_button") {
        if (pad_button_code(v) < 0) return fail("unknown pad button " + v.dump());
    } else if (op == "pad_axis") {
        if (pad_axis_code(v) < 0) return fail("unknown pad axis " + v.dump());
        // The value is required here because run reads it without a default. Its size is not
        // limited, only that it is finite.
        if (!step.contains("value") || !step["value"].is_number() || !std::isfinite(step["value"].get<double>()))
            return fail("pad_axis wants a numeric \"value\"");
    } else if (op == "pad_connect" || op == "pad_disconnect") {
        // These ops carry the pad number as their own value; a "device" beside them is checked but
        // not used.
        if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() >= 16) return fail("bad pad number");
        if (step.contains("name") && !step["name"].is_string()) return fail("\"name\" is not a text");
    } else if (op == "action") {
        // Only an empty name is refused. Whether the action is registered is not looked up, so a
        // misspelt name passes the load.
        if (!v.is_string() || v.get<std::string>().empty()) return fail("action wants a name");
    } else if (op == "start_match") {
        if (!v.is_object()) return fail("start_match wants an object");
        if (!v.contains("t0") || !team_ok(v["t0"]) || !v.contains("t1") || !team_ok(v["t1"]))
            return fail("start_match wants teams t0 and t1 of 1 to 4 known fighter ids");
        if (!v.contains("mode") || !v["mode"].is_string() || !MODES.count(v["mode"].get<std::string>()))
            return fail("start_match wants a known mode");
    } else if (op == "hp") {
        // The side is tested as an integer before its range, since run uses it to pick the
        // fighter. Health may be fractional and has no upper limit here.
        if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || v[0].get<int64_t>() < 0 ||
            v[0].get<int64_t>() > 1 || !v[1].is_number() || !std::isfinite(v[1].get<double>()) || v[1].get<double>() < 0.0)
            return fail("hp wants [side 0 or 1, health of 0 or more]");
    } else if (op == "timer") {
        if (!v.is_number_integer() || v.get<int64_t>() < 0) return fail("timer wants a frame count");
    } else if (op == "story_result") {
        // The size test refuses extra keys beside "won", so a misspelt or misplaced option is
        // reported instead of ignored.
        if (!v.is_object() || !v.contains("won") || !v["won"].is_boolean() || v.size() != 1)
            return fail("story_result wants {\"won\": true or false}");
    } else if (op == "set") {
        if (!v.is_object() || v.empty()) return fail("set wants an object");
        // Each key is checked on its own, so one set step may change several fields at once.
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (it.key() == "screen") {
                if (!it->is_string() || !SCREENS.count(it->get<std::string>())) return fail("set of an unknown screen");
            } else if (it.key() == "paused") {
                if (!it->is_boolean()) return fail("set paused wants a boolean");
            } else if (it.key() == "tut_step") {
                // Jumps a tutorial to a later step, so one drill can be scripted on its own.
                if (!it->is_number_integer() || it->get<int64_t>() < 0 || it->get<int64_t>() > 13)
                    return fail("set tut_step wants a step 0 to 13");
            } else {
                return fail("set of \"" + it.key() + "\" (only screen, paused and tut_step)");
            }
        }
    }
    return true;
}

// A temporary per-user folder for the run, removed at the end; none when the environment names one.
struct UserFolder {
    // Path of the folder this object created; empty when it made none, and then the destructor
    // touches neither disk nor environment.
    std::string made;
    UserFolder() {
        if (const char* e = std::getenv(Files::USER_DIR_ENV); e && *e) return;
        std::string tmpl = (std::filesystem::temp_directory_path() / "velmora_director_XXXXXX").string();
        // mkdtemp replaces the six X characters inside tmpl itself, so the real path is known only
        // after it succeeds.
        if (mkdtemp(tmpl.data())) {
            made = tmpl;
            setenv(Files::USER_DIR_ENV, made.c_str(), 1);
        }
    }
    ~UserFolder() {
        if (made.empty()) return;
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(made, ec);
        unsetenv(Files::USER_DIR_ENV);
    }
};

}  // namespace

// Stops at the first fault and stores the script only when everything passed, so a failed load
// leaves an earlier script in place. Faults inside a step are worded by check_step.
bool DirectorScript::load(const Json& s, std::string* err) {
    auto fail = [&](const std::string& why) {
        if (err) *err = why;
        return false;
    };
    if (!s.is_object()) return fail("the script is not a JSON object");
    // Unknown top-level keys are refused, so a typo such as "frame" is reported rather than
    // silently running with zero frames.
    static const std::set<std::string> TOP = {"args", "frames", "frame_dt", "test_mode", "seed", "settings", "script"};
    for (auto it = s.begin(); it != s.end(); ++it)
        if (!TOP.count(it.key())) return fail("unknown key \"" + it.key() + "\"");
    if (s.contains("args")) {
        if (!s["args"].is_array()) return fail("\"args\" is not a list");
        for (const auto& a : s["args"])
            if (!a.is_string()) return fail("\"args\" holds a value that is not a text");
    }
    if (s.contains("frames") && (!s["frames"].is_number_integer() || s["frames"].get<int64_t>() < 0 ||
                                 s["frames"].get<int64_t>() > MAX_FRAMES))
        return fail("\"frames\" is not a frame count up to " + std::to_string(MAX_FRAMES));
    if (s.contains("frame_dt")) {
        const Json& d = s["frame_dt"];
        // Zero is refused and one second is allowed. Finiteness is tested as well as the range.
        if (!d.is_number() || !std::isfinite(d.get<double>()) || d.get<double>() <= 0.0 || d.get<double>() > 1.0)
            return fail("\"frame_dt\" is not a time in (0, 1] seconds");
    }
    if (s.contains("test_mode") && !s["test_mode"].is_boolean()) return fail("\"test_mode\" is not a boolean");
    if (s.contains("seed") && (!s["seed"].is_number_integer() || s["seed"].get<int64_t>() < 0))
        return fail("\"seed\" is not a whole number of 0 or more");
    if (s.contains("settings")) {
        const Json& st = s["settings"];
        if (!st.is_object()) return fail("\"settings\" is not an object of sections");
        // Only the shape is checked, sections holding keys; the names and values inside go to the
        // config file as they are.
        for (auto it = st.begin(); it != st.end(); ++it)
            if (!it->is_object()) return fail("settings section \"" + it.key() + "\" is not an object");
    }
    if (s.contains("script")) {
        if (!s["script"].is_array()) return fail("\"script\" is not a list");
        for (size_t i = 0; i < s["script"].size(); ++i)
            if (!check_step(s["script"][i], i, err)) return false;
    }
    script_ = s;
    return true;
}

// Needs a script that load accepted, since values are read here without further checks. The order
// matters: user folder, settings file, app, input, game, then the frames. The folder is declared
// first so it is removed last, after everything that may still use it.
int DirectorScript::run(const std::function<void(const std::string&)>& out) {
    UserFolder folder;
    if (script_.contains("settings")) {
        ConfigFile cfg;
        // The file is written before the app and the game exist, so it is already in place when
        // the game starts.
        for (auto sec = script_["settings"].begin(); sec != script_["settings"].end(); ++sec)
            for (auto kv = sec->begin(); kv != sec->end(); ++kv) cfg.set_value(sec.key(), kv.key(), *kv);
        cfg.save(Files::user_path("settings.cfg"));
    }

    const std::unique_ptr<App> headless = start_headless_app();
    App& app = *headless;
    Input input;
    input.attach(app);

    GameServices services;
    services.log = std::make_shared<CallLog>();
    CallLog& log = *services.log;
    // Count of logged calls already printed. Each flush continues from here, so a call is printed
    // once and in the order it was received.
    size_t shown = 0;
    auto flush_calls = [&] {
        for (; shown < log.calls().size(); ++shown) out(JsonText::dump(log.calls()[shown].to_json()));
    };

    // The scene root owns the game from here on; this pointer is borrowed and ends with
    // remove_child below.
    auto* game = static_cast<Game*>(app.scene().root()->add_child(std::make_unique<Game>(app, input, services)));
    // The test hook, the seed and the output callback are all set before start, so they already
    // hold for whatever start does.
    game->test_mode = script_.value("test_mode", false);
    if (script_.contains("seed")) game->fixed_seed = script_["seed"].get<int64_t>();
    // Calls logged before a result line are printed ahead of it, which keeps the output in the
    // order things happened.
    game->out = [&](const std::string& line) {
        flush_calls();
        out(line);
    };
    std::vector<std::string> args;
    if (script_.contains("args"))
        for (const auto& a : script_["args"]) args.push_back(a.get<std::string>());
    game->start(args);
    flush_calls();

    const Json steps = script_.value("script", Json::array());
    // Holds step indices rather than moving the steps themselves.
    std::vector<size_t> order(steps.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Steps run by their tick, in script order among equals.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        // Steps at ticks 10, 0 and 10 give the order 1, 0, 2: the middle one first, then the two
        // equal ones as written.
        return steps[a].value("at", int64_t{0}) < steps[b].value("at", int64_t{0});
    });
    size_t next = 0;
    // Runs each step not yet run whose tick has been reached. The position next is kept between
    // calls, so no step runs twice. When a frame covers three ticks the count goes 0, 3, 6, and a
    // step at 4 waits until 6.
    auto run_due = [&](int64_t ticks) {
        while (next < order.size() && steps[order[next]].value("at", int64_t{0}) <= ticks) {
            const Json& st = steps[order[next++]];
            const bool pressed = st.value("pressed", true);
            const int device = st.value("device", 0);
            if (st.contains("dump")) {
                std::vector<std::string> names;
                if (st["dump"].is_array())
                    for (const auto& f : st["dump"]) names.push_back(f.get<std::string>());
                // Calls made so far are printed before the dump, so the reader can tell which ones
                // led to the dumped state.
                flush_calls();
                out(JsonText::dump(game->dump(names)));
            } else if (st.contains("key")) {
                const int k = key_code(st["key"]);
                // The event carries the physical key and the default keycode for it, and is fed as
                // a fresh press or release, not a repeat.
                input.feed(InputEvent::key(k, pressed, false, Key::default_keycode(k)));
            } else if (st.contains("pad_button")) {
                input.feed(InputEvent::pad_button(device, static_cast<PadButton>(pad_button_code(st["pad_button"])), pressed));
            } else if (st.contains("pad_axis")) {
                input.feed(InputEvent::pad_axis(device, static_cast<PadAxis>(pad_axis_code(st["pad_axis"])),
                                                st["value"].get<double>()));
            } else if (st.contains("pad_connect")) {
                PadInfo pad;
                pad.device = st["pad_connect"].get<int>();
                pad.name = st.value("name", std::string("Pad"));
                input.pad_connect(pad);
            } else if (st.contains("pad_disconnect")) {
                input.pad_disconnect(st["pad_disconnect"].get<int>());
            } else if (st.contains("action")) {
                if (pressed)
                    input.action_press(st["action"].get<std::string>());
                else
                    input.action_release(st["action"].get<std::string>());
            } else if (st.contains("start_match")) {
                const Json& sm = st["start_match"];
                game->start_match(sm["t0"].get<std::vector<std::string>>(), sm["t1"].get<std::vector<std::string>>(),
                                  sm["mode"].get<std::string>());
            } else if (st.contains("hp")) {
                // The side's current fighter; health 0 knocks it out on the next fighting frame.
                if (game->m) game->m->cur(st["hp"][0].get<int64_t>()).hp = st["hp"][1].get<double>();
            } else if (st.contains("timer")) {
                if (game->m) game->m->timer = st["timer"].get<int64_t>();
            } else if (st.contains("story_result")) {
                // The story fight's end as the results bookkeeping records it, without playing it out.
                if (game->story && game->m) {
                    // A win makes side 0 the winner and a loss side 1. Only a win that also
                    // completes the story unlocks the fighter's scrolls, adds the clear and saves
                    // the settings; either way the results screen opens at its first entry.
                    const bool won = st["story_result"]["won"].get<bool>();
                    game->m->winner = won ? 0 : 1;
                    game->m->phase = Phase::over;
                    if (won && game->story->won() && game->settings) {
                        const std::string fid = game->story->fid;
                        game->unlock_scrolls({fid});
                        game->settings->story_clear = game->_story_clears_with(fid);
                        game->settings->save_cfg();
                    }
                    game->screen = "results";
                    game->results_i = 0;
                }
            } else if (st.contains("set")) {
                const Json& v = st["set"];
                // Fields are written directly, without the game's own screen changes, and in this
                // fixed order whatever the order in the script.
                if (v.contains("screen")) game->screen = v["screen"].get<std::string>();
                if (v.contains("paused")) game->paused = v["paused"].get<bool>();
                if (v.contains("tut_step")) game->tut_step = v["tut_step"].get<int64_t>();
            }
            // Flushed after each step, so its calls come out before those of the next step.
            flush_calls();
        }
    };

    const int64_t frames = script_.value("frames", int64_t{0});
    const double dt = script_.value("frame_dt", App::TICK);
    for (int64_t f = 0; f < frames; ++f) {
        // Due steps run before the frame is stepped, so their input is there for that frame. At
        // one tick a frame, a step at 5 runs after five frames and before the sixth.
        run_due(static_cast<int64_t>(app.ticks_done()));
        app.step(dt);
        flush_calls();
    }
    // Steps due at or after the last tick still run (a final dump).
    run_due(INT64_MAX);
    flush_calls();
    // The director goes before the input it listens to.
    game->out = nullptr;
    // The callback refers to locals of this function, so it is cleared before the game goes, and
    // nothing printed during removal reaches out. The game pointer must not be used after this.
    app.scene().root()->remove_child(game);
    input.detach();
    return 0;
}

}  // namespace velmora
