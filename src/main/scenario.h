// A scripted fight: teams, fixture writes, input words per frame and the frames to dump. Read from
// plain JSON; run by the replay driver and by the scenario tests through the same code.
//
//   { "teams": [["kapi"], ["bao"]], "easy": [true, true],
//     "set": [{"before": 1, "match": {"timer": 1}}, {"before": 1, "fighter": 0, "fields": {"x": -0.5}}],
//     "inputs": [[16, 0], [0, 0]], "frames": 120, "dump_at": [0, 4, 120],
//     "note": "free text", "expect": [ ... ] }
//
// "fighter" counts team 0 then team 1. Each "expect" entry names "frame" (or "from" and "to") and one
// or more checks: "event": {keys} (some event of the frame has them), "no_event": "type" or {keys},
// "types": [...] (the frame's event types exactly), "fields": {...} with "fighter": i, "match": {...}.
// Reals compare within "tol" (default 1e-9); objects by the keys given.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace velmora {

class Scenario {
public:
    // Bounds on what a file may ask for.
    static constexpr size_t MAX_TEAM = 8;
    static constexpr int64_t MAX_FRAMES = 1000000;
    static constexpr size_t MAX_SETS = 100000;
    static constexpr size_t MAX_DUMPS = 100000;
    static constexpr size_t MAX_FILE_BYTES = 64u << 20;
    static constexpr int MAX_DEPTH = 64;       // nesting of arrays and objects

    struct Set {
        int64_t before = 1;        // applied just before this step (1 = the first)
        bool match = false;        // true: match fields; false: a fighter's fields
        size_t fighter = 0;        // index in team 0 then team 1
        nlohmann::json fields;
    };

    std::array<std::vector<std::string>, 2> teams;
    std::array<bool, 2> easy = {true, true};
    std::vector<Set> sets;
    std::vector<std::array<int64_t, 2>> inputs;
    int64_t frames = 0;
    std::vector<int64_t> dump_at;
    nlohmann::json expect;         // test expectations; null when absent

    // nullopt with err set for a malformed scenario or an unknown fighter id.
    static std::optional<Scenario> parse(const nlohmann::json& j, std::string& err);
    static std::optional<Scenario> load(const std::string& path, std::string& err);

    // Sets up and steps the match, passing each output line to out: {"frame", "events"} for every
    // frame that returned events and {"frame", "state"} for each frame of dump (0 = after set-up).
    // Every write is checked on a dry run first: on an error nothing is stepped or written and the
    // message is returned; "" on success.
    std::string run(const std::vector<int64_t>& dump, const std::function<void(const nlohmann::json&)>& out) const;

    // Runs with the dumps the expectations need and returns one message per unmet expectation
    // (or the run's error). Empty when all hold.
    std::vector<std::string> check() const;
};

}  // namespace velmora
