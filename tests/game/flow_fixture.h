// Helpers for the fight flow's tests: a decided fight in a headless director, frames until a
// condition, and a director script run in-process with its calls and dumps apart.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "director_fixture.h"
#include "game/director/director_script.h"
#include "sim/match.h"

namespace velmora::test {

// A fight that starts on the fight screen (no intro shots).
inline Game& fighting(DirectorRig& rig, const std::vector<std::string>& t0, const std::vector<std::string>& t1,
                      const std::string& mode, const std::vector<std::string>& args = {}) {
    Game& g = rig.start(args);
    g.start_match(t0, t1, mode);
    g.screen = "fight";
    return g;
}

// Frames until pred holds; false when max frames pass first.
inline bool frames_until(DirectorRig& rig, const std::function<bool()>& pred, int max = 20000) {
    for (int i = 0; i < max; ++i) {
        if (pred()) return true;
        rig.frames(1);
    }
    return pred();
}

// The texts of every callout the director raised, in order.
inline std::vector<std::string> said(const CallLog& log) {
    std::vector<std::string> out;
    for (const auto& c : log.of("game", "say")) out.push_back(c.args[0].get<std::string>());
    return out;
}

struct ScriptRun {
    std::vector<Json> calls;   // {"args", "op", "service"}
    std::vector<Json> dumps;
    std::vector<std::string> says() const {
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (c["service"] == "game" && c["op"] == "say") out.push_back(c["args"][0].get<std::string>());
        return out;
    }
    std::vector<double> time_scales() const {
        std::vector<double> out;
        for (const auto& c : calls)
            if (c["service"] == "game" && c["op"] == "time_scale") out.push_back(c["args"][0].get<double>());
        return out;
    }
};

inline ScriptRun run_script(const Json& script) {
    DirectorScript d;
    std::string err;
    ScriptRun r;
    EXPECT_TRUE(d.load(script, &err)) << err;
    d.run([&](const std::string& line) {
        Json j = Json::parse(line, nullptr, false);
        if (!j.is_object()) return;
        if (j.contains("service"))
            r.calls.push_back(std::move(j));
        else
            r.dumps.push_back(std::move(j));
    });
    return r;
}

}  // namespace velmora::test
