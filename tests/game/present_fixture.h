// A director with a one-against-one match of "kapi" (side 0, x -2, facing right, metal) against "bao"
// (side 1, x 2, facing left, fire) on the fight screen, over the recording stand-ins, and the call log
// read back as one short line per call.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "director_fixture.h"
#include "sim/match.h"

namespace velmora::test {

// One value of a logged call: texts as they are ('' when empty), numbers in shortest form, lists
// joined by commas.
inline std::string value_text(const Json& v) {
    if (v.is_string()) return v.get<std::string>().empty() ? "''" : v.get<std::string>();
    if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
    if (v.is_number_integer() || v.is_number_unsigned()) return std::to_string(v.get<int64_t>());
    if (v.is_number_float()) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "%.10g", v.get<double>());
        return buf;
    }
    if (v.is_array()) {
        std::string s;
        for (size_t i = 0; i < v.size(); ++i) s += (i ? "," : "") + value_text(v[i]);
        return s;
    }
    return v.dump();
}

// "service.op arg arg ...": an effects-layer event is shown by its type alone.
inline std::string call_text(const Call& c) {
    std::string s = c.service + "." + c.op;
    if (c.service == "vfx" && c.op == "on_event") {
        const std::string text = c.args[0].get<std::string>();
        return s + " " + text.substr(0, text.find(' '));
    }
    for (const auto& a : c.args) s += " " + value_text(a);
    return s;
}

struct PresentRig : DirectorRig {
    explicit PresentRig(const std::string& mode = "cpu", std::vector<std::string> t0 = {"kapi"},
                        std::vector<std::string> t1 = {"bao"}) {
        start();
        game->start_match(t0, t1, mode);
        game->screen = "fight";
        log->clear();
    }
    Match& m() { return *game->m; }
    Fighter& f(int64_t side) { return game->m->cur(side); }
    // The calls logged since the last clear, one line each.
    std::vector<std::string> calls() const {
        std::vector<std::string> out;
        for (const auto& c : log->calls()) out.push_back(call_text(c));
        return out;
    }
    std::vector<std::string> present(const FightEvent& e) {
        log->clear();
        game->_on_event(e);
        return calls();
    }
};

}  // namespace velmora::test
