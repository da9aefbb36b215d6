// Settings: file form, coercion of what was stored, and the SETTINGS rows.
#include "game/director/settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "game/hud/hud_service.h"
#include "platform/io/files.h"

namespace velmora {

namespace {

// Euclidean modulo: stepping left from the first value wraps to the last, never below 0.
int wrap(long long v, int n) {
    // In C++ -1 % 3 is -1, and adding 3 gives 2, the last of three values. n must be above 0; the
    // callers pass 3, 4 or the size of a list that holds at least one entry.
    long long r = v % n;
    return static_cast<int>(r < 0 ? r + n : r);
}

// Clamped while still wide, so a stored number too big for an int ends at the limit instead of
// changing its value in the cast.
int clamp_int(long long v, int lo, int hi) { return static_cast<int>(std::clamp<long long>(v, lo, hi)); }

// std::clamp would let a NaN through. Here NaN and both infinities become the lower bound, so such
// a volume is 0.
double clamp_real(double v, double lo, double hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : lo; }

std::string upper(std::string s) {
    // Only ASCII letters change; the bytes of longer UTF-8 characters stay as they are.
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::vector<std::string> text_list(const Json& v) {
    std::vector<std::string> out;
    // A value of the wrong type gives an empty list, and a wrong item is skipped without losing
    // the rest.
    if (!v.is_array()) return out;
    for (const Json& item : v)
        if (item.is_string()) out.push_back(item.get<std::string>());
    return out;
}

Json list_json(const std::vector<std::string>& v) { return Json(v); }

// A stored number as a whole number, when it is one.
bool whole(const Json& v, long long& out) {
    if (v.is_number_integer()) {
        // The library counts unsigned numbers as integers too. Very large ones are refused before
        // the signed read, which could not hold all of them.
        if (v.is_number_unsigned() && v.get<unsigned long long>() > 1ull << 62) return false;
        out = v.get<long long>();
        return true;
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        // Up to 1e15 a double holds every whole number exactly, so the cast loses nothing: 3.0
        // gives 3, while 3.5 is refused. On refusal out is left untouched.
        if (!std::isfinite(d) || std::fabs(d) > 1e15 || d != std::floor(d)) return false;
        out = static_cast<long long>(d);
        return true;
    }
    return false;
}

Controls::PadMap pad_map_of(const Json& v) {
    Controls::PadMap out;
    // Bad entries are dropped one by one, so a single wrong binding does not cost the player the
    // others.
    if (!v.is_object()) return out;
    for (const auto& [action, control] : v.items())
        if (Controls::is_bindable(action) && control.is_string()) out[action] = control.get<std::string>();
    return out;
}

Controls::KeyMap key_map_of(const Json& v) {
    Controls::KeyMap out;
    if (!v.is_object()) return out;
    for (const auto& [action, code] : v.items()) {
        // Set by whole() within the condition further down; the range tests there rely on being
        // evaluated after it.
        long long k = 0;
        // Outside the platform's key numbering no key could ever press it: the default serves better.
        if (Controls::is_bindable(action) && whole(code, k) && k > 0 && k < Key::MAX) out[action] = static_cast<int>(k);
    }
    return out;
}

constexpr double TOUCH_FACTOR_MIN = 0.5, TOUCH_FACTOR_MAX = 2.2;
constexpr double TOUCH_ALPHA_MIN = 0.35, TOUCH_ALPHA_MAX = 0.85;

}  // namespace

std::string Settings::file_path() const {
    const std::string folder = dir.empty() ? Files::user_dir() : dir;
    // path has to be a plain file name: a slash, "." or ".." would point outside the folder or at
    // a folder. The empty result makes load_cfg report a missing file and save_cfg return false.
    if (folder.empty() || path.empty() || path.find('/') != std::string::npos || path == "." || path == "..")
        return "";
    return folder + "/" + path;
}

// The counterpart of from_cfg: section and key names must match there, and a new field has to be
// added to both or it is lost between runs.
ConfigFile Settings::to_cfg() const {
    ConfigFile c;
    c.set_value("game", "easy", easy);
    c.set_value("game", "cpu_level", cpu_level);
    c.set_value("game", "stage", stage);
    c.set_value("game", "shake", shake);
    c.set_value("game", "ratings", ratings);
    c.set_value("game", "tutorial_done", tutorial_done);
    c.set_value("game", "finisher_mode", finisher_mode);
    c.set_value("game", "easy_streak", easy_streak);
    c.set_value("audio", "music", music);
    c.set_value("audio", "sfx", sfx);
    c.set_value("audio", "voice", voice);
    c.set_value("video", "fullscreen", fullscreen);
    c.set_value("video", "fps_cap", fps_cap);
    c.set_value("video", "ui_size", ui_size);
    c.set_value("look", "skins", Json(skins));
    for (int p = 0; p < 2; ++p) {
        // The player's index ends the key, giving "profile0" and "profile1"; from_cfg builds the
        // same names.
        const std::string n = std::to_string(p);
        c.set_value("controls", "profile" + n, pad_profile[p]);
        c.set_value("controls", "pad" + n, Json(pad_map[p]));
        c.set_value("controls", "keys" + n, Json(key_map[p]));
    }
    c.set_value("progress", "scrolls", list_json(scrolls));
    c.set_value("progress", "story_clear", list_json(story_clear));
    c.set_value("progress", "arcade_clear", list_json(arcade_clear));
    c.set_value("progress", "soul_taught", soul_taught);
    Json layout = Json::object();
    // Written as a pair of exactly two numbers, the only form from_cfg accepts.
    for (const auto& [id, xy] : touch_layout) layout[id] = Json::array({xy[0], xy[1]});
    c.set_value("touch", "layout", layout);
    c.set_value("touch", "scale", Json(touch_scale));
    c.set_value("touch", "size", touch_size);
    c.set_value("touch", "alpha", touch_alpha);
    // Defaults stay out of the file, so a player who never changed them follows the built-in value
    // if it is changed later.
    if (signal_site != SIGNAL_SITE) c.set_value("online", "signal_site", signal_site);
    if (stun != STUN) c.set_value("online", "stun", stun);
    return c;
}

// Most single values fall back on the current field, but lists and maps are replaced and not
// merged, so entries held before the call do not survive it.
void Settings::from_cfg(const ConfigFile& c) {
    // Each key falls back on the field's value; numbers are brought into their ranges.
    easy = c.get_bool("game", "easy", easy);
    // A level outside 0..2 is the nearest level.
    cpu_level = clamp_int(c.get_int("game", "cpu_level", cpu_level), 0, 2);
    stage = c.get_text("game", "stage", stage);
    shake = clamp_int(c.get_int("game", "shake", shake), 0, 2);
    ratings = c.get_bool("game", "ratings", ratings);
    tutorial_done = c.get_bool("game", "tutorial_done", tutorial_done);
    finisher_mode = clamp_int(c.get_int("game", "finisher_mode", finisher_mode), 0, 2);
    // Only the lower end matters in practice: a negative streak becomes 0.
    easy_streak = clamp_int(c.get_int("game", "easy_streak", easy_streak), 0, std::numeric_limits<int>::max());
    music = clamp_real(c.get_real("audio", "music", music), 0.0, 1.0);
    sfx = clamp_real(c.get_real("audio", "sfx", sfx), 0.0, 1.0);
    voice = clamp_real(c.get_real("audio", "voice", voice), 0.0, 1.0);
    fullscreen = c.get_bool("video", "fullscreen", fullscreen);
    // Only web addresses and STUN addresses are taken; anything else keeps the current value.
    if (const std::string v = c.get_text("online", "signal_site", signal_site);
        v.rfind("http://", 0) == 0 || v.rfind("https://", 0) == 0)
        signal_site = v;
    // rfind with position 0 is a prefix test. An empty text is accepted too, since it stands for
    // no STUN server.
    if (const std::string v = c.get_text("online", "stun", stun); v.empty() || v.rfind("stun://", 0) == 0) stun = v;
    // The cap has two values only: 60 stays, and any other number, such as 144, becomes 0, which
    // follows the display.
    fps_cap = c.get_int("video", "fps_cap", fps_cap) == 60 ? 60 : 0;
    ui_size = clamp_int(c.get_int("video", "ui_size", ui_size), 0, 3);

    skins.clear();
    // Held in locals: a range-for over items() of a temporary would read a freed value.
    const Json stored_skins = c.get_map("look", "skins");
    for (const auto& [fid, look] : stored_skins.items())
        if (look.is_string()) skins[fid] = look.get<std::string>();

    for (int p = 0; p < 2; ++p) {
        const std::string n = std::to_string(p);
        pad_profile[p] = c.get_text("controls", "profile" + n, pad_profile[p]);
        // The overlays cycle from "auto" when the stored profile is none they know.
        if (std::find(PadUi::PROFILES.begin(), PadUi::PROFILES.end(), pad_profile[p]) == PadUi::PROFILES.end())
            pad_profile[p] = "auto";
        pad_map[p] = pad_map_of(c.get_value("controls", "pad" + n));
        key_map[p] = key_map_of(c.get_value("controls", "keys" + n));
    }

    scrolls = text_list(c.get_value("progress", "scrolls"));
    story_clear = text_list(c.get_value("progress", "story_clear"));
    // has_key tells an absent list from an empty one. A file without this key takes over the story
    // list, so story_clear has to be read first.
    arcade_clear = c.has_key("progress", "arcade_clear") ? text_list(c.get_value("progress", "arcade_clear"))
                                                          : story_clear;
    // Falls back on false and not on the field, so a file without the key clears the flag.
    soul_taught = c.get_bool("progress", "soul_taught", false);

    // Positions stay as stored, even off the canvas (a drag brings them back); factors come into
    // their range, so no control grows over the others; a value that is no finite number is dropped.
    auto finite = [](const Json& v) { return v.is_number() && std::isfinite(v.get<double>()); };
    touch_layout.clear();
    const Json layout = c.get_map("touch", "layout");
    for (const auto& [id, xy] : layout.items()) {
        // The order matters: type and size are checked before the two items are read.
        if (!xy.is_array() || xy.size() != 2 || !finite(xy[0]) || !finite(xy[1])) continue;
        touch_layout[id] = {xy[0].get<double>(), xy[1].get<double>()};
    }
    touch_scale.clear();
    const Json scale = c.get_map("touch", "scale");
    for (const auto& [id, f] : scale.items())
        if (finite(f)) touch_scale[id] = std::clamp(f.get<double>(), TOUCH_FACTOR_MIN, TOUCH_FACTOR_MAX);
    const double size = c.get_real("touch", "size", touch_size);
    // A non-finite size or alpha keeps the current value, unlike the volumes, which drop to their
    // lower bound.
    if (std::isfinite(size)) touch_size = std::clamp(size, TOUCH_FACTOR_MIN, TOUCH_FACTOR_MAX);
    const double alpha = c.get_real("touch", "alpha", touch_alpha);
    if (std::isfinite(alpha)) touch_alpha = std::clamp(alpha, TOUCH_ALPHA_MIN, TOUCH_ALPHA_MAX);
}

ConfigFile::LoadResult Settings::load_cfg() {
    const std::string file = file_path();
    ConfigFile c;
    // Without a path there is nothing to read; this is reported like a first run, and the fields
    // keep their values.
    if (file.empty()) {
        ConfigFile::LoadResult r;
        r.status = ConfigFile::LoadStatus::missing;
        return r;
    }
    // A damaged or unreadable file is moved aside (and said once) before anything can overwrite it.
    ConfigFile::LoadResult r = c.load_keeping_damage(file);
    // In both cases the fields stay untouched and nothing is written.
    if (r.status == ConfigFile::LoadStatus::missing || r.status == ConfigFile::LoadStatus::unreadable) return r;
    from_cfg(c);
    // What could be read of a damaged file is written back, so the next run starts from it; never
    // over the damaged file itself when it could not be moved aside.
    if (r.status == ConfigFile::LoadStatus::damaged && !r.kept_as.empty()) save_cfg();
    return r;
}

bool Settings::save_cfg() const {
    const std::string file = file_path();
    return !file.empty() && to_cfg().save(file);
}

// shake is a public field that can be set without from_cfg, so it is clamped before it is used as
// an index.
double Settings::shake_mult() const { return SHAKE_MULT[static_cast<std::size_t>(std::clamp(shake, 0, 2))]; }

bool Settings::fps_applies() const { return !display.headless && !display.fps_blocked; }

double Settings::screen_inches() const {
    // A fixed size, so runs without a display do not depend on the machine: 10 inches always ends
    // at the full 720 units in ui_factor.
    if (display.headless) return 10.0;
    const double h = display.window_h;
    // Dividing by the pixel ratio gives the page's own pixels, taken as 160 to the inch: 1440 high
    // at a ratio of 2 is 720, or 4.5 inches. A ratio below 1 counts as 1.
    if (display.web) return (h / std::max(display.dpr, 1.0)) / 160.0;
    // A density given by argument wins over the reported one.
    const double dpi = display.dpi_arg > 0.0 ? display.dpi_arg : display.dpi;
    // The floor of 72 also covers a reported density of 0. A window 1080 high at 96 is 11.25
    // inches.
    return h / std::max(dpi, 72.0);
}

double Settings::ui_factor() const {
    // Smaller screens get fewer units, so everything is drawn larger: 3 inches give 570 units and
    // a factor of 720 / 570, about 1.26. From about 3.8 inches up the factor is 1, and below about
    // 2.3 it stops at about 1.64.
    const double units = std::clamp(screen_inches() * UNITS_PER_INCH, MIN_UNITS, BASE_UNITS);
    const double k = BASE_UNITS / units * UI_MULT[static_cast<std::size_t>(std::clamp(ui_size, 0, 3))];
    // With the present UI_MULT the factor already lies between 0.85 and about 2.13, so these
    // bounds take effect only if that table changes.
    return std::clamp(k, 0.8, BASE_UNITS / MIN_UNITS * 1.3);
}

std::array<int, 2> Settings::canvas_size() const {
    const double k = ui_factor();
    // A window size of 0 is raised to 1, because the height is a divisor below.
    const int ww = display.headless ? 1280 : std::max(display.window_w, 1);
    const int wh = display.headless ? 720 : std::max(display.window_h, 1);
    const long h = std::lround(BASE_UNITS / k);
    // Worked out from the rounded height to keep the window's aspect. 1920 x 1080 with a factor of
    // 1.15 gives 1113 x 626; an upright 720 x 1280 with a factor of 1 would be 405 wide and is
    // widened to 640.
    const long w = std::max(std::lround(static_cast<double>(h) * ww / wh), 640L);
    return {static_cast<int>(w), static_cast<int>(h)};
}

std::string Settings::_bar(double v) {
    // Rounded to the nearest square: 0.75 fills 8 of 10 and is followed by 75%. The square count
    // is held to 0..10, the percentage is not.
    const long n = std::clamp(std::lround(v * 10.0), 0L, 10L);
    std::string s;
    for (long i = 0; i < 10; ++i) s += i < n ? "\u25A0" : "\u25A1";
    return s + "  " + std::to_string(std::lround(v * 100.0)) + "%";
}

std::vector<std::array<std::string, 2>> Settings::items(const std::vector<std::string>& stage_ids,
                                                        const std::map<std::string, std::string>& stage_names,
                                                        const std::vector<std::string>& level_names) const {
    // A stored stage that is not on offer is shown as RANDOM, and adjust steps from that same
    // position.
    std::string stage_text = "RANDOM";
    if (stage != "random" && std::find(stage_ids.begin(), stage_ids.end(), stage) != stage_ids.end()) {
        auto it = stage_names.find(stage);
        stage_text = upper(it != stage_names.end() ? it->second : stage);
    }
    std::string level;
    // Without this test an empty list would give std::clamp an upper bound of -1, below its lower
    // one. The row then shows no level.
    if (!level_names.empty())
        level = level_names[static_cast<std::size_t>(std::clamp(cpu_level, 0, int(level_names.size()) - 1))];
    // The percentage is the final factor with the screen size included, not the bare multiplier,
    // so AUTO can show more than 100%.
    char ui[64];
    std::snprintf(ui, sizeof ui, "%s  (%ld%%)", UI_NAMES[static_cast<std::size_t>(std::clamp(ui_size, 0, 3))],
                  std::lround(ui_factor() * 100.0));
    auto on_off = [](bool b) { return std::string(b ? "ON" : "OFF"); };
    // A row's place here is its number in adjust and in the ROW_ constants; inserting or moving a
    // row means changing all three.
    return {
        {"CONTROLS", easy ? "EASY (one-button specials)" : "CLASSIC (motion inputs)"},
        {"CPU LEVEL", level},
        {"STAGE", stage_text},
        {"MUSIC", _bar(music)},
        {"SOUND EFFECTS", _bar(sfx)},
        {"VOICES + ANNOUNCER", _bar(voice)},
        {"VIBRATION + HIT SHAKE", SHAKE_NAMES[static_cast<std::size_t>(std::clamp(shake, 0, 2))]},
        {"FULLSCREEN", on_off(fullscreen)},
        {"RATE FIGHTS AFTER A MATCH", on_off(ratings)},
        {"LEGEND SEAL FINISHER", FINISHER_NAMES[static_cast<std::size_t>(std::clamp(finisher_mode, 0, 2))]},
        {"CONTROLLER + BUTTON MAPPING", "open  \u25B6"},
        {"UI SIZE (menus + HUD)", ui},
        {"TOUCH CONTROLS LAYOUT", "edit  \u25B6"},
        {"FRAME RATE", fps_cap == 60 ? "60 FPS (steady)" : "MATCH DISPLAY (120 / 144 Hz)"},
        {"BACK", ""},
    };
}

bool Settings::adjust(int row, int d, const std::vector<std::string>& stage_ids) {
    const int step = d == 0 ? 1 : d;
    // Rounding to tenths keeps repeated steps from piling up floating-point error: 0.72 plus one
    // step gives 0.8. Volumes stop at 0 and 1 and do not wrap, so accepting at 100% changes
    // nothing.
    auto volume = [step](double& v) { v = std::clamp(std::round((v + 0.1 * step) * 10.0) / 10.0, 0.0, 1.0); };
    switch (row) {
        // The switches ignore the direction, so left, right and accept all flip them.
        case 0: easy = !easy; break;
        // Widened before the addition so that it cannot overflow; from 0 a step left gives 2.
        case 1: cpu_level = wrap(static_cast<long long>(cpu_level) + step, 3); break;
        case 2: {
            // "random" is always entry 0, so the list is never empty and the modulo has a valid
            // divisor.
            std::vector<std::string> list = {"random"};
            list.insert(list.end(), stage_ids.begin(), stage_ids.end());
            auto it = std::find(list.begin(), list.end(), stage);
            // An unknown stage counts as "random": a step right goes to the first stage, a step
            // left to the last.
            const long long pos = it == list.end() ? 0 : it - list.begin();
            stage = list[static_cast<std::size_t>(wrap(pos + step, static_cast<int>(list.size())))];
            break;
        }
        case 3: volume(music); break;
        case 4: volume(sfx); break;
        case 5: volume(voice); break;
        case 6: shake = wrap(static_cast<long long>(shake) + step, 3); break;
        case 7: fullscreen = !fullscreen; break;
        case 8: ratings = !ratings; break;
        case 9: finisher_mode = wrap(static_cast<long long>(finisher_mode) + step, 3); break;
        case 11: ui_size = wrap(static_cast<long long>(ui_size) + step, 4); break;
        case 13: fps_cap = fps_cap == 60 ? 0 : 60; break;
        case ROW_BACK: return true;
        // The mapping and touch rows end here as well: they hold no value to change, so they
        // return false like any other row but BACK.
        default: break;
    }
    return false;
}

}  // namespace velmora
