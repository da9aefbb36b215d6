// Scenario files: reading and validating them, running them, and checking their expectations.
#include "main/scenario.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "main/json_match.h"
#include "main/state_json.h"
#include "platform/io/json.h"
#include "sim/match.h"
#include "sim/moves.h"

namespace velmora {

using nlohmann::json;

namespace {

// Reads a whole number as int64_t. The library also counts unsigned values as integers, so the
// unsigned case goes first: 9223372036854775808 is refused there instead of turning negative in
// the cast. A real such as 3.0 is refused too, and out is written only on success.
bool get_int(const json& j, int64_t& out) {
    if (j.is_number_unsigned()) {
        if (j.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) return false;
        out = static_cast<int64_t>(j.get<uint64_t>());
        return true;
    }
    if (!j.is_number_integer()) return false;
    out = j.get<int64_t>();
    return true;
}

}  // namespace

// Checks run in dependency order: teams fix how many fighters a write may name, and inputs then
// "frames" fix the frame count that bounds "dump_at" and "set". The first problem found ends the
// parse, with its message in err.
std::optional<Scenario> Scenario::parse(const json& j, std::string& err) {
    auto bad = [&](std::string msg) -> std::optional<Scenario> {
        err = std::move(msg);
        return std::nullopt;
    };
    if (!j.is_object()) return bad("scenario must be a JSON object");
    // A misspelt optional key would otherwise be skipped silently and the scenario would run
    // without it, so unknown keys are errors. "note" is accepted here but not read.
    static const std::set<std::string> KNOWN = {"teams", "easy", "set", "inputs", "frames", "dump_at", "expect", "note"};
    for (const auto& [k, v] : j.items())
        if (!KNOWN.count(k)) return bad("unknown scenario key \"" + k + "\"");

    Scenario sc;
    if (!j.contains("teams")) return bad("missing \"teams\"");
    const json& teams = j["teams"];
    if (!teams.is_array() || teams.size() != 2) return bad("\"teams\" must be an array of two teams");
    for (int s = 0; s < 2; ++s) {
        const json& t = teams[s];
        if (!t.is_array() || t.empty() || t.size() > MAX_TEAM)
            return bad("team " + std::to_string(s) + " must list 1 to " + std::to_string(MAX_TEAM) + " fighter ids");
        for (const json& id : t) {
            if (!id.is_string()) return bad("team " + std::to_string(s) + ": fighter ids must be strings");
            const std::string& fid = id.get_ref<const std::string&>();
            // Only the first 64 characters of the id go into the message, which keeps it short
            // however long the string in the file is.
            if (!Moves::fighter(fid)) return bad("unknown fighter id \"" + fid.substr(0, 64) + "\"");
            sc.teams[s].push_back(fid);
        }
    }

    if (j.contains("easy")) {
        const json& e = j["easy"];
        if (!e.is_array() || e.size() != 2 || !e[0].is_boolean() || !e[1].is_boolean())
            return bad("\"easy\" must be an array of two booleans");
        sc.easy = {e[0].get<bool>(), e[1].get<bool>()};
    }

    if (j.contains("inputs")) {
        const json& in = j["inputs"];
        if (!in.is_array()) return bad("\"inputs\" must be an array of input word pairs");
        // The size is checked before the reserve, so an oversized list is turned away before
        // memory is set aside for it.
        if (in.size() > static_cast<size_t>(MAX_FRAMES)) return bad("\"inputs\" holds too many frames");
        sc.inputs.reserve(in.size());
        for (size_t i = 0; i < in.size(); ++i) {
            const json& p = in[i];
            std::array<int64_t, 2> w{};
            if (!p.is_array() || p.size() != 2 || !get_int(p[0], w[0]) || !get_int(p[1], w[1]))
                return bad("inputs[" + std::to_string(i) + "] must be a pair of integers");
            // Each word must fit 16 bits: 65535 passes, while 65536 and -1 are refused.
            for (int64_t v : w)
                if (v < 0 || v > 0xFFFF) return bad("inputs[" + std::to_string(i) + "]: input words are 0 to 65535");
            sc.inputs.push_back(w);
        }
    }

    // Without "frames" the run lasts as long as the inputs. With it the two may differ: two input
    // pairs and 120 frames leave steps 3 to 120 with zero words, while two pairs and one frame
    // leave the second pair unused.
    sc.frames = static_cast<int64_t>(sc.inputs.size());
    if (j.contains("frames")) {
        if (!get_int(j["frames"], sc.frames) || sc.frames < 0 || sc.frames > MAX_FRAMES)
            return bad("\"frames\" must be an integer from 0 to " + std::to_string(MAX_FRAMES));
    }

    if (j.contains("dump_at")) {
        const json& d = j["dump_at"];
        if (!d.is_array() || d.size() > MAX_DUMPS) return bad("\"dump_at\" must be an array of frame numbers");
        // Frame 0 is the state after set-up, so both 0 and sc.frames are valid. Order and repeats
        // don't matter, because run gathers the numbers in a set.
        for (const json& f : d) {
            int64_t k = 0;
            if (!get_int(f, k) || k < 0 || k > sc.frames)
                return bad("\"dump_at\" frames must lie from 0 to " + std::to_string(sc.frames));
            sc.dump_at.push_back(k);
        }
    } else {
        // With no "dump_at" the final frame alone is dumped. An empty array differs: it asks for
        // no dumps.
        sc.dump_at.push_back(sc.frames);
    }

    if (j.contains("set")) {
        const json& sets = j["set"];
        if (!sets.is_array() || sets.size() > MAX_SETS) return bad("\"set\" must be an array of writes");
        // Fighters are numbered across both teams: with teams of two and one, 0 and 1 are team 0,
        // 2 is team 1, and 3 is refused.
        size_t nf = sc.teams[0].size() + sc.teams[1].size();
        for (size_t i = 0; i < sets.size(); ++i) {
            const json& w = sets[i];
            std::string where = "set[" + std::to_string(i) + "]";
            if (!w.is_object()) return bad(where + " must be an object");
            for (const auto& [k, v] : w.items())
                if (k != "before" && k != "match" && k != "fighter" && k != "fields")
                    return bad(where + ": unknown key \"" + k + "\"");
            Set s;
            // The floor of 1 lets a scenario of zero frames still carry a write before step 1. The
            // dry run in run then checks that write, though no step comes to apply it.
            if (!w.contains("before") || !get_int(w["before"], s.before) || s.before < 1 || s.before > std::max<int64_t>(sc.frames, 1))
                return bad(where + ": \"before\" must be a step number from 1 to the number of frames");
            if (w.contains("match")) {
                if (w.contains("fighter") || w.contains("fields"))
                    return bad(where + ": give either \"match\" or \"fighter\" with \"fields\"");
                if (!w["match"].is_object()) return bad(where + ": \"match\" must be an object of fields");
                s.match = true;
                // Field names and values are not looked at here. StateJson judges them when run
                // applies the writes, so a scenario can parse and still fail to run.
                s.fields = w["match"];
            } else {
                int64_t fi = 0;
                if (!w.contains("fighter") || !get_int(w["fighter"], fi) || fi < 0 || static_cast<size_t>(fi) >= nf)
                    return bad(where + ": \"fighter\" must be an index from 0 to " + std::to_string(nf - 1));
                if (!w.contains("fields") || !w["fields"].is_object())
                    return bad(where + ": \"fields\" must be an object of fields");
                s.fighter = static_cast<size_t>(fi);
                s.fields = w["fields"];
            }
            sc.sets.push_back(std::move(s));
        }
        // Writes before the same step keep their file order.
        std::stable_sort(sc.sets.begin(), sc.sets.end(), [](const Set& a, const Set& b) { return a.before < b.before; });
    }

    if (j.contains("expect")) {
        if (!j["expect"].is_array()) return bad("\"expect\" must be an array");
        // Entries are kept as raw JSON and judged one by one in check. Without the key, expect
        // stays null, which check tells apart with is_array.
        sc.expect = j["expect"];
    }
    return sc;
}

std::optional<Scenario> Scenario::load(const std::string& path, std::string& err) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        err = "cannot read scenario file " + path;
        return std::nullopt;
    }
    std::string text;
    char buf[65536];
    // The last read usually comes up short and sets the stream's fail state, so gcount is tested
    // as well. Without it the tail of the file would be lost: a 70000-byte file arrives as 65536
    // bytes and then 4464.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        text.append(buf, static_cast<size_t>(in.gcount()));
        // Tested after every block, so text never outgrows the limit by more than one buffer. A
        // file of exactly MAX_FILE_BYTES passes.
        if (text.size() > MAX_FILE_BYTES) {
            err = "scenario file too large: " + path;
            return std::nullopt;
        }
    }
    // Nesting is bounded before the recursive parser sees the text: a crafted file would exhaust the stack.
    if (JsonText::depth_of(text) > MAX_DEPTH) {
        err = "scenario file nests deeper than " + std::to_string(MAX_DEPTH) + " levels: " + path;
        return std::nullopt;
    }
    json j;
    if (!JsonText::parse(text, j, nullptr, JsonLimits{MAX_FILE_BYTES, MAX_DEPTH})) {
        err = "scenario file is not valid JSON: " + path;
        return std::nullopt;
    }
    return parse(j, err);
}

namespace {

// Picks the match or the fighter patch by the flag. An empty string means the write was applied;
// an error gets the write's index put in front.
std::string apply_set(Match& m, const Scenario::Set& s, size_t i) {
    std::string e = s.match ? StateJson::patch_match(m, s.fields) : StateJson::patch_fighter(m, s.fighter, s.fields);
    return e.empty() ? e : "set[" + std::to_string(i) + "]: " + e;
}

}  // namespace

std::string Scenario::run(const std::vector<int64_t>& dump, const std::function<void(const json&)>& out) const {
    Match m;
    if (!m.setup(teams[0], teams[1], easy[0], easy[1])) return "cannot set up the match";
    {
        // The writes are tried in order on a copy, each on top of the ones before, with no steps
        // in between. This comes before the first call of out, so a bad write ends the run before
        // any line is produced.
        Match dry = m;
        for (size_t i = 0; i < sets.size(); ++i) {
            std::string e = apply_set(dry, sets[i], i);
            if (!e.empty()) return e;
        }
    }
    // The set drops repeated frames, so a state is passed on once per frame. Numbers outside 0 to
    // frames match no step and produce nothing.
    std::set<int64_t> dumps(dump.begin(), dump.end());
    if (dumps.count(0)) out(json{{"frame", 0}, {"state", StateJson::state(m)}});
    size_t next = 0;
    for (int64_t k = 1; k <= frames; ++k) {
        // One cursor is enough because parse sorted the writes by step. A list filled in by hand
        // must be sorted too: a write with a smaller step behind a larger one would stall the
        // cursor and hold back those after it.
        while (next < sets.size() && sets[next].before == k) {
            std::string e = apply_set(m, sets[next], next);
            if (!e.empty()) return e;   // not reached: the dry run saw every write
            ++next;
        }
        // Steps count from 1 and inputs from 0, so step 1 takes inputs[0]. Past the end of the
        // list both words are 0.
        std::array<int64_t, 2> w = static_cast<size_t>(k - 1) < inputs.size() ? inputs[k - 1] : std::array<int64_t, 2>{0, 0};
        std::vector<FightEvent> evs = m.step(w[0], w[1]);
        // Events go out before the state of the same frame, and a frame without events gives no
        // events line.
        if (!evs.empty()) out(json{{"frame", k}, {"events", StateJson::events(evs)}});
        if (dumps.count(k)) out(json{{"frame", k}, {"state", StateJson::state(m)}});
    }
    return "";
}

std::vector<std::string> Scenario::check() const {
    std::vector<std::string> fails;
    std::vector<int64_t> dump = dump_at;
    // Field and match checks need the state of their frame, so those frames join the dump list.
    // Event checks need no dump, since run reports events for every frame that has them.
    if (expect.is_array())
        for (const json& e : expect)
            if (e.is_object() && (e.contains("fields") || e.contains("match")) && e.contains("frame") &&
                e["frame"].is_number_integer())
                dump.push_back(e["frame"].get<int64_t>());

    std::map<int64_t, json> evs;      // frame -> events
    std::map<int64_t, json> states;   // frame -> state
    // Each line holds either events or a state, so one key tells them apart. Both maps are keyed
    // by frame, which lets the expectations below look frames up in any order.
    std::string err = run(dump, [&](const json& line) {
        int64_t k = line["frame"].get<int64_t>();
        if (line.contains("events")) evs[k] = line["events"];
        else states[k] = line["state"];
    });
    if (!err.empty()) return {"run failed: " + err};
    if (!expect.is_array()) return fails;

    for (size_t i = 0; i < expect.size(); ++i) {
        const json& e = expect[i];
        std::string where = "expect[" + std::to_string(i) + "] ";
        if (!e.is_object()) {
            fails.push_back(where + "is not an object");
            continue;
        }
        double tol = e.contains("tol") && e["tol"].is_number() ? e["tol"].get<double>() : 1e-9;
        // The starting range is empty, so an entry without frames fails the test below. "frame": 5
        // gives 5 to 5, and adding "to": 9 widens it to 5 to 9. "from": 3 alone leaves to at -1
        // and is reported.
        int64_t from = 0, to = -1;
        if (e.contains("frame") && e["frame"].is_number_integer()) from = to = e["frame"].get<int64_t>();
        if (e.contains("from") && e["from"].is_number_integer()) from = e["from"].get<int64_t>();
        if (e.contains("to") && e["to"].is_number_integer()) to = e["to"].get<int64_t>();
        if (to < from) {
            fails.push_back(where + "needs \"frame\" or \"from\" and \"to\"");
            continue;
        }
        // Frames without events yield an empty array, so the loops below need no special case.
        // Counting first keeps the lookup from adding empty entries to the map.
        auto frame_events = [&](int64_t k) { return evs.count(k) ? evs[k] : json::array(); };
        where += "(frame " + std::to_string(from) + (to != from ? ".." + std::to_string(to) : "") + ") ";

        if (e.contains("event")) {
            // Some event of the frame (or of the range) has these keys.
            bool found = false;
            for (int64_t k = from; k <= to && !found; ++k)
                for (const json& ev : frame_events(k))
                    if (json_matches(e["event"], ev, tol)) found = true;
            if (!found) fails.push_back(where + "no event like " + e["event"].dump());
        }
        if (e.contains("no_event")) {
            // Unlike "event", this doesn't stop at the first match: each offending event gets its
            // own message. A plain string is shorthand for an object with only "type".
            for (int64_t k = from; k <= to; ++k)
                for (const json& ev : frame_events(k))
                    if (json_matches(e["no_event"].is_string() ? json{{"type", e["no_event"]}} : e["no_event"], ev, tol))
                        fails.push_back(where + "unexpected event " + ev.dump() + " in frame " + std::to_string(k));
        }
        if (e.contains("types")) {
            // Only the first frame of the range is compared, and order and number both count: A, B
            // differs from B, A and from A, B, B.
            json types = json::array();
            for (const json& ev : frame_events(from)) types.push_back(ev["type"]);
            if (types != e["types"]) fails.push_back(where + "event types " + types.dump() + ", expected " + e["types"].dump());
        }
        if (e.contains("fields") || e.contains("match")) {
            // A frame outside the run, such as 200 in a run of 120, has no state and is reported
            // here.
            if (!states.count(from)) {
                fails.push_back(where + "no state dumped");
                continue;
            }
            const json& st = states[from];
            if (e.contains("match") && !json_matches(e["match"], st["match"], tol)) {
                json got = json::object();
                // The message shows just the keys that were asked for, with null for one the state
                // lacks, instead of the whole match.
                for (const auto& [k, v] : e["match"].items()) got[k] = st["match"].value(k, json());
                fails.push_back(where + "match " + got.dump() + ", expected " + e["match"].dump());
            }
            if (e.contains("fields")) {
                int64_t fi = e.value("fighter", 0);
                if (fi < 0 || static_cast<size_t>(fi) >= st["fighters"].size()) {
                    fails.push_back(where + "no fighter " + std::to_string(fi));
                    continue;
                }
                const json& f = st["fighters"][fi];
                if (!json_matches(e["fields"], f, tol)) {
                    json got = json::object();
                    for (const auto& [k, v] : e["fields"].items()) got[k] = f.value(k, json());
                    fails.push_back(where + "fighter " + std::to_string(fi) + " " + got.dump() + ", expected " +
                                    e["fields"].dump());
                }
            }
        }
    }
    return fails;
}

}  // namespace velmora
