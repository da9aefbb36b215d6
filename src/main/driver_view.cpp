// The view driver: steps a scenario's match, syncs one fighter view per fighter on every rendered
// frame (several per tick if asked) and prints what each view shows, headless and without GL.
//
//   build/velmora --run=test/view FILE
//
// FILE is a replay scenario (teams, easy, set, inputs, frames, dump_at; see main/scenario.h) with
// these keys of its own:
//   "render_per_tick": N   rendered frames per fixed tick, 1 to 16 (default 1); each frame steps the
//                          views by 1/60/N s and, from N = 2 up (a display faster than 72 Hz), draws
//                          the active fighters between the last two ticks at fractions 0, 1/N, ...
//   "smooth": true|false   forces drawing between ticks on or off
//   "palette": [p, ...]    0 or 1 per fighter (team 0 then team 1; default 0)
//   "view_expect": [...]   expectations of the view tests; ignored here
// Every "hit" event flashes the struck fighter's view in the struck zone, jolted away from the
// attacker's facing by the hit's tier. After set-up the views are synced once with a zero step.
//
// For each tick of "dump_at" (default: the last) it prints one JSON line per view, team 0 first:
//   {"tick", "frames" (rendered so far), "view" (index), "id", "side", "state", "fx", "fy" (the record's place),
//    "x", "y", "z", "yaw"        the view's placement (drawn between ticks when smoothing) and turn,
//    "zoff", "tilt"              side-step depth and backward lean,
//    "root": {"hinge", "yaw", "lift"}, "hips": {"x", "y"}, "twist",
//    "joints": {name: angle} for the 16 joints, "kneel", "hands": [lead, rear],
//    "zones": {zone: {"albedo": [r, g, b], "glow": energy, "glow_color": [r, g, b], "plates"}},
//    "face": {"albedo", "glow", "glow_color", "expr"}, "hand_glow": [energy, energy],
//    "flash", "flash_zone", "recoil", "flex": {"arms", "legs", "torso"}, "veins", "sway",
//    "shattered": [zones reported since the view's last line]}
// Bad input prints one "VIEW ERROR: ..." line on standard error and exits with 2.
#include <array>
#include <cstdio>
#include <exception>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/views/view_input.h"
#include "game/views/view_state.h"
#include "main/driver_registry.h"
#include "main/scenario.h"
#include "main/state_json.h"
#include "sim/match.h"

namespace velmora {

namespace {

using nlohmann::json;

constexpr double TICK = 1.0 / 60.0;
constexpr int64_t MAX_PER_TICK = 16;

int fail(const std::string& msg) {
    std::fprintf(stderr, "VIEW ERROR: %s\n", msg.c_str());
    return 2;
}

struct ViewRun {
    Scenario sc;
    int64_t per_tick = 1;
    int smooth = -1;   // -1: by the frame rate
    std::vector<int> palette;
};

bool read_text(const std::string& path, std::string& text, std::string& err) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        err = "cannot read scenario file " + path;
        return false;
    }
    char buf[65536];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        text.append(buf, static_cast<size_t>(in.gcount()));
        if (text.size() > Scenario::MAX_FILE_BYTES) {
            err = "scenario file too large: " + path;
            return false;
        }
    }
    return true;
}

// The view keys are taken off before the replay reader checks the rest.
std::optional<ViewRun> parse_run(json j, std::string& err) {
    ViewRun r;
    if (!j.is_object()) {
        err = "scenario must be a JSON object";
        return std::nullopt;
    }
    json per, smooth, palette;
    if (j.contains("render_per_tick")) per = j["render_per_tick"];
    if (j.contains("smooth")) smooth = j["smooth"];
    if (j.contains("palette")) palette = j["palette"];
    for (const char* k : {"render_per_tick", "smooth", "palette", "view_expect"}) j.erase(k);
    std::optional<Scenario> sc = Scenario::parse(j, err);
    if (!sc) return std::nullopt;
    r.sc = std::move(*sc);
    if (!per.is_null()) {
        if (!per.is_number_integer() || per.get<int64_t>() < 1 || per.get<int64_t>() > MAX_PER_TICK) {
            err = "\"render_per_tick\" must be an integer from 1 to " + std::to_string(MAX_PER_TICK);
            return std::nullopt;
        }
        r.per_tick = per.get<int64_t>();
    }
    if (!smooth.is_null()) {
        if (!smooth.is_boolean()) {
            err = "\"smooth\" must be true or false";
            return std::nullopt;
        }
        r.smooth = smooth.get<bool>() ? 1 : 0;
    }
    const size_t n = r.sc.teams[0].size() + r.sc.teams[1].size();
    r.palette.assign(n, 0);
    if (!palette.is_null()) {
        if (!palette.is_array() || palette.size() != n) {
            err = "\"palette\" must list 0 or 1 for each of the " + std::to_string(n) + " fighters";
            return std::nullopt;
        }
        for (size_t i = 0; i < n; ++i) {
            if (!palette[i].is_number_integer() || (palette[i] != 0 && palette[i] != 1)) {
                err = "\"palette\" entries must be 0 or 1";
                return std::nullopt;
            }
            r.palette[i] = palette[i].get<int>();
        }
    }
    return r;
}

std::string apply_set(Match& m, const Scenario::Set& s, size_t i) {
    std::string e = s.match ? StateJson::patch_match(m, s.fields) : StateJson::patch_fighter(m, s.fighter, s.fields);
    return e.empty() ? e : "set[" + std::to_string(i) + "]: " + e;
}

json rgb(Rgb c) { return json::array({c.r, c.g, c.b}); }

struct Shown {
    ViewState st;
    double x = 0, y = 0;   // placement after drawing between ticks
    std::vector<std::string> shattered;
};

json view_line(int64_t tick, int64_t frames, size_t i, const Fighter& f, Shown& v) {
    const ViewState& s = v.st;
    const PoseSolver& p = s.solver;
    const ViewLooks& lk = s.looks;
    json joints = json::object();
    for (size_t j = 0; j < JOINT_COUNT; ++j) joints[std::string(JOINT_NAMES[j])] = p.cur[j];
    json zones = json::object();
    for (size_t z = 0; z < body::ZONE_COUNT; ++z) {
        const ZoneLook& zl = lk.zones[z];
        zones[std::string(body::ZONE_NAMES[z])] = {{"albedo", rgb(zl.albedo)},
                                                   {"glow", zl.glow.on ? zl.glow.energy : 0.0},
                                                   {"glow_color", rgb(zl.glow.color)},
                                                   {"plates", zl.plates}};
    }
    json line = {
        {"tick", tick}, {"frames", frames}, {"view", i}, {"id", f.id}, {"side", f.side},
        {"state", std::string(body::to_text(read_view_input(f).state))},
        {"fx", f.x}, {"fy", f.y}, {"x", v.x}, {"y", v.y}, {"z", lk.z}, {"yaw", lk.yaw}, {"zoff", s.zoff}, {"tilt", p.tilt},
        {"root", {{"hinge", p.rig.root_hinge}, {"yaw", p.rig.root_yaw}, {"lift", p.rig.root_lift}}},
        {"hips", {{"x", p.rig.hips_x}, {"y", p.rig.hips_y}}}, {"twist", p.rig.chest_yaw},
        {"joints", joints}, {"kneel", p.kneel},
        {"hands", {std::string(to_text(p.hand_form[0])), std::string(to_text(p.hand_form[1]))}},
        {"zones", zones},
        {"face", {{"albedo", rgb(lk.face_albedo)}, {"glow", lk.face_glow.on ? lk.face_glow.energy : 0.0},
                  {"glow_color", rgb(lk.face_glow.color)}, {"expr", std::string(to_text(lk.expr))}}},
        {"hand_glow", {lk.hand_glow[0].on ? lk.hand_glow[0].energy : 0.0, lk.hand_glow[1].on ? lk.hand_glow[1].energy : 0.0}},
        {"flash", s.flash},
        {"flash_zone", s.flash_zone ? json(std::string(body::to_text(*s.flash_zone))) : json(nullptr)},
        {"recoil", s.recoil_x()},
        {"flex", {{"arms", lk.flex_arms}, {"legs", lk.flex_legs}, {"torso", lk.flex_torso}}},
        {"veins", lk.veins}, {"sway", lk.chest_roll}, {"shattered", v.shattered},
    };
    v.shattered.clear();
    return line;
}

std::string run(const ViewRun& r, const std::function<void(const json&)>& out) {
    const Scenario& sc = r.sc;
    Match m;
    if (!m.setup(sc.teams[0], sc.teams[1], sc.easy[0], sc.easy[1])) return "cannot set up the match";
    {
        Match dry = m;
        for (size_t i = 0; i < sc.sets.size(); ++i) {
            std::string e = apply_set(dry, sc.sets[i], i);
            if (!e.empty()) return e;
        }
    }
    // Views in the order team 0 then team 1, as the replay driver numbers fighters.
    std::vector<std::pair<int, size_t>> order;
    for (int s = 0; s < 2; ++s)
        for (size_t k = 0; k < m.teams[s].size(); ++k) order.push_back({s, k});
    std::vector<Shown> views(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        const Fighter& f = m.teams[order[i].first][order[i].second];
        views[i].st.setup(f.id, BodyLook::of(f.id, r.palette[i]));
    }
    const bool smooth = r.smooth >= 0 ? r.smooth == 1 : TICK / double(r.per_tick) < 1.0 / 72.0;
    std::vector<std::array<double, 2>> prev(order.size());
    int64_t frames = 0;

    auto render = [&](double delta, double frac) {
        for (size_t i = 0; i < order.size(); ++i) {
            const Fighter& f = m.teams[order[i].first][order[i].second];
            Shown& v = views[i];
            for (body::Zone z : v.st.sync(read_view_input(f), delta, m.chi[order[i].first]))
                v.shattered.emplace_back(body::to_text(z));
            v.x = v.st.looks.x;
            v.y = v.st.looks.y;
            if (smooth && delta > 0 && !f.benched) {
                const ViewState::Offset o = ViewState::smooth_back(prev[i][0], prev[i][1], f.x, f.y, frac);
                v.x += o.x;
                v.y += o.y;
            }
        }
    };
    auto dump = [&](int64_t tick) {
        for (size_t i = 0; i < order.size(); ++i)
            out(view_line(tick, frames, i, m.teams[order[i].first][order[i].second], views[i]));
    };

    const std::set<int64_t> dumps(sc.dump_at.begin(), sc.dump_at.end());
    render(0.0, 0.0);
    if (dumps.count(0)) dump(0);
    size_t next = 0;
    for (int64_t k = 1; k <= sc.frames; ++k) {
        // Writes before a tick move the fighter within that tick, as far as drawing goes.
        for (size_t i = 0; i < order.size(); ++i) {
            const Fighter& f = m.teams[order[i].first][order[i].second];
            prev[i] = {f.x, f.y};
        }
        while (next < sc.sets.size() && sc.sets[next].before == k) {
            std::string e = apply_set(m, sc.sets[next], next);
            if (!e.empty()) return e;   // not reached: the dry run saw every write
            ++next;
        }
        const std::array<int64_t, 2> w =
            static_cast<size_t>(k - 1) < sc.inputs.size() ? sc.inputs[k - 1] : std::array<int64_t, 2>{0, 0};
        for (const FightEvent& e : m.step(w[0], w[1])) {
            if (e.type() != EventType::hit) continue;
            const int64_t side = e.integer("side");
            if (side < 0 || side > 1) continue;
            const Fighter& struck = m.cur(side);
            for (size_t i = 0; i < order.size(); ++i)
                if (order[i].first == side && &m.teams[side][order[i].second] == &struck)
                    views[i].st.hit_flash(body::parse_zone(e.text("zone")), double(m.cur(1 - side).facing),
                                          body::parse_tier(e.text("tier")));
        }
        for (int64_t j = 0; j < r.per_tick; ++j) {
            render(TICK / double(r.per_tick), double(j) / double(r.per_tick));
            ++frames;
        }
        if (dumps.count(k)) dump(k);
    }
    return "";
}

int run_view(const std::vector<std::string>& args) {
    try {
        std::string path;
        for (const auto& a : args)
            if (a.rfind("--", 0) != 0) {
                path = a;
                break;
            }
        if (path.empty()) return fail("no scenario file given (usage: --run=test/view FILE)");
        std::string text, err;
        if (!read_text(path, text, err)) return fail(err);
        json j = json::parse(text, nullptr, false);
        if (j.is_discarded()) return fail("scenario file is not valid JSON: " + path);
        std::optional<ViewRun> r = parse_run(std::move(j), err);
        if (!r) return fail(err);
        std::string lines;
        err = run(*r, [&](const json& line) { lines += line.dump() + "\n"; });
        // Every write is checked before the first step, so an error comes before any output line.
        if (!err.empty()) return fail(err);
        std::fwrite(lines.data(), 1, lines.size(), stdout);
        std::fflush(stdout);
        return 0;
    } catch (const std::exception& e) {
        return fail(std::string("internal error: ") + e.what());
    }
}

}  // namespace

VELMORA_DRIVER("test/view", run_view);

}  // namespace velmora
