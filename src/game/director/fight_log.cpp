// The fight log's records and its safe append.
#include "game/director/fight_log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "game/director/game.h"
#include "platform/io/files.h"
#include "sim/match.h"
#include "sim/seal.h"

namespace velmora {

namespace {

// A log of many fights grows past the usual limit for outside text; it is still ours to read whole.
constexpr JsonLimits LOG_LIMITS{64u << 20, 16};

}  // namespace

std::string FightLog::local_time() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    return buf;
}

Json FightLog::record(const Game& g, int64_t n) {
    const Match* m = g.m;
    Json teams = Json::array();
    for (int64_t s = 0; s < 2; ++s) {
        Json side = Json::array();
        // A held echo that never came in is no member of the team that fought.
        if (m)
            for (size_t i = 0; i < m->teams[s].size(); ++i) {
                if (s == 0 && g.echo_held() && i + 1 == m->teams[0].size()) continue;
                side.push_back(m->teams[s][i].id);
            }
        teams.push_back(side);
    }
    const Seal* seal = g.seal_main ? g.seal_main : g.seal;
    Json grades = Json::array();
    if (seal && !seal->soul_ring)
        for (const auto& r : seal->results) grades.push_back(std::string(to_text(r)));
    const bool rounds = g.uses_rounds();
    const double secs = m ? std::round(static_cast<double>(m->frame) / 60.0 * 10.0) / 10.0 : 0.0;
    const size_t level = static_cast<size_t>(std::clamp<int64_t>(g.cpu_level, 0, 2));
    return Json{{"cpu", std::string(Game::LEVEL_NAMES[level])},
                {"easy", g.easy[0]},
                {"finisher", g.finisher},
                {"kind", "fight"},
                {"mode", g.mode},
                {"rating", n},
                {"rounds", rounds ? Json::array({g.wins[0], g.wins[1]}) : Json::array({0, 0})},
                {"seal", grades},
                {"seconds", secs},
                {"t", local_time()},
                {"tag", g.tag},
                {"teams", teams},
                {"winner", m ? m->winner : -1}};
}

bool FightLog::append(const std::string& path, const Json& rec) {
    if (path.empty()) return false;
    Json list = Json::array();
    if (Files::exists(path)) {
        std::string text;
        Json old;
        if (Files::read(path, text, LOG_LIMITS.max_bytes) && JsonText::parse(text, old, nullptr, LOG_LIMITS) &&
            old.is_array()) {
            list = std::move(old);
        } else {
            // Whatever it holds stays the player's: aside first, and never written over.
            const std::string kept = Files::keep_aside(path);
            if (kept.empty()) {
                std::fprintf(stderr, "fight_log: %s cannot be read or moved aside; the rating is not logged\n",
                             path.c_str());
                return false;
            }
            std::fprintf(stderr, "fight_log: %s was not a fight list; kept as %s, a new log begins\n", path.c_str(),
                         kept.c_str());
        }
    }
    list.push_back(rec);
    if (Files::write_atomic(path, JsonText::dump(list, true) + "\n")) return true;
    // Said once: a folder that cannot be written stays so for the rest of the run.
    static bool said = false;
    if (!said) std::fprintf(stderr, "fight_log: cannot write %s; ratings are not logged\n", path.c_str());
    said = true;
    return false;
}

}  // namespace velmora
