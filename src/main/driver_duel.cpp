// Headless driver "test/duel_test": CPU against CPU matches as fast as the machine allows, one
// result line per match and a summary with the simulation speed.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "main/driver_registry.h"
#include "net/state.h"
#include "sim/bot.h"
#include "sim/match.h"
#include "sim/moves.h"
#include "sim/rng.h"

namespace velmora {

namespace {

struct DuelOptions {
    std::vector<std::string> teams[2] = {{"kapi"}, {"bao"}};
    int64_t levels[2] = {1, 1};
    uint64_t seed = 1;
    int64_t matches = 1;
    bool random_teams = false;
};

std::vector<std::string> split(std::string_view s, char sep) {
    std::vector<std::string> out;
    size_t from = 0;
    while (true) {
        const size_t at = s.find(sep, from);
        out.emplace_back(s.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos) break;
        from = at + 1;
    }
    return out;
}

// A whole decimal number in [lo, hi]; false for anything else.
bool parse_int(std::string_view s, int64_t lo, int64_t hi, int64_t& out) {
    if (s.empty()) return false;
    int64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        const int64_t d = c - '0';
        if (v > (INT64_MAX - d) / 10) return false;   // would overflow: out of every range
        v = v * 10 + d;
    }
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}

// Parses the options after "--duel-test"; prints one line and returns false on bad input.
bool parse_options(const std::vector<std::string>& args, DuelOptions& opt) {
    size_t i = 0;
    while (i < args.size() && args[i] != "--duel-test") ++i;
    for (++i; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A script named beside the duel is Main's argument; the duel alone runs.
        if (a.rfind("--run=", 0) == 0) continue;
        const auto value = [&](std::string_view key) -> std::string_view {
            return std::string_view(a).substr(key.size());
        };
        if (a.rfind("--teams=", 0) == 0) {
            const auto sides = split(value("--teams="), ':');
            if (sides.size() != 2) {
                std::fprintf(stderr, "duel: bad --teams value '%s' (expected a,b:c,d)\n", a.c_str() + 8);
                return false;
            }
            for (int s = 0; s < 2; ++s) {
                opt.teams[s] = split(sides[s], ',');
                for (const auto& id : opt.teams[s]) {
                    if (!Moves::fighter(id)) {
                        std::fprintf(stderr, "duel: unknown fighter id '%s'\n", id.c_str());
                        return false;
                    }
                }
            }
        } else if (a.rfind("--levels=", 0) == 0) {
            const auto parts = split(value("--levels="), ':');
            if (parts.size() != 2 || !parse_int(parts[0], 0, 2, opt.levels[0]) ||
                !parse_int(parts[1], 0, 2, opt.levels[1])) {
                std::fprintf(stderr, "duel: bad --levels value '%s' (expected L0:L1, each 0 to 2)\n", a.c_str() + 9);
                return false;
            }
        } else if (a.rfind("--seed=", 0) == 0) {
            int64_t v = 0;
            if (!parse_int(value("--seed="), 0, INT64_MAX, v)) {
                std::fprintf(stderr, "duel: bad --seed value '%s' (expected a whole number)\n", a.c_str() + 7);
                return false;
            }
            opt.seed = static_cast<uint64_t>(v);
        } else if (a.rfind("--matches=", 0) == 0) {
            if (!parse_int(value("--matches="), 1, 1000000, opt.matches)) {
                std::fprintf(stderr, "duel: bad --matches value '%s' (expected 1 to 1000000)\n", a.c_str() + 10);
                return false;
            }
        } else if (a == "--random-teams") {
            opt.random_teams = true;
        } else {
            std::fprintf(stderr, "duel: unknown option '%s'\n", a.c_str());
            return false;
        }
    }
    return true;
}

// A team of one or two different selectable fighters.
std::vector<std::string> random_team(Rng& rng) {
    const auto& ids = Moves::order();
    const int64_t n = rng.range(1, 2);
    std::vector<std::string> team;
    team.push_back(ids[rng.index(ids.size())]);
    if (n == 2) {
        size_t k = rng.index(ids.size() - 1);
        if (ids[k] == team[0]) k = ids.size() - 1;   // skip the first pick without a second draw
        team.push_back(ids[k]);
    }
    return team;
}

std::string join(const std::vector<std::string>& ids) {
    std::string out;
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i) out += ',';
        out += ids[i];
    }
    return out;
}

double team_hp(const Match& m, int s) {
    double hp = 0.0;
    for (const Fighter& f : m.teams[s]) hp += f.hp;
    return hp;
}

int run_duel(const std::vector<std::string>& args) {
    DuelOptions opt;
    if (!parse_options(args, opt)) return 2;

    Rng rng(opt.seed);
    int64_t total_frames = 0;
    int64_t wins[3] = {0, 0, 0};   // side 0, side 1, draws
    double sim_seconds = 0.0;

    for (int64_t k = 1; k <= opt.matches; ++k) {
        std::vector<std::string> teams[2] = {opt.teams[0], opt.teams[1]};
        if (opt.random_teams) {
            teams[0] = random_team(rng);
            teams[1] = random_team(rng);
        }
        Match m;
        if (!m.setup(teams[0], teams[1], true, true)) {
            std::fprintf(stderr, "duel: match set-up refused teams %s:%s\n", join(teams[0]).c_str(),
                         join(teams[1]).c_str());
            return 2;
        }
        Bot bots[2];
        for (int s = 0; s < 2; ++s) bots[s].setup(rng.next_u32(), opt.levels[s]);

        const auto t0 = std::chrono::steady_clock::now();
        // Safety cap: a match that outlives its round clock by this much is reported as it stands
        // (the time-out rule ends every match long before).
        const int64_t cap = Match::TIME_FRAMES + 2000;
        for (int64_t n = 0; n < cap && m.phase != Phase::seal && m.phase != Phase::over; ++n) {
            const int64_t w0 = bots[0].think(m, 0);
            const int64_t w1 = bots[1].think(m, 1);
            m.step(w0, w1);
        }
        sim_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

        total_frames += m.frame;
        wins[m.winner == 0 ? 0 : (m.winner == 1 ? 1 : 2)] += 1;
        std::printf("DUEL match=%d teams=%s:%s winner=%d frames=%d hp=%.1f:%.1f checksum=%08x\n",
                    static_cast<int>(k), join(teams[0]).c_str(), join(teams[1]).c_str(),
                    static_cast<int>(m.winner), static_cast<int>(m.frame), team_hp(m, 0), team_hp(m, 1),
                    static_cast<unsigned>(State::checksum(m)));
    }
    const double fps = sim_seconds > 0.0 ? static_cast<double>(total_frames) / sim_seconds : 0.0;
    // The frame total of a long run passes 2^31: it is printed whole, the same digits as %d below that.
    std::printf("DUEL SUMMARY matches=%d frames=%lld sim_fps=%.0f wins=%d:%d:%d\n", static_cast<int>(opt.matches),
                static_cast<long long>(total_frames), fps, static_cast<int>(wins[0]), static_cast<int>(wins[1]),
                static_cast<int>(wins[2]));
    std::fflush(stdout);
    return 0;
}

}  // namespace

VELMORA_DRIVER("test/duel_test", run_duel);

}  // namespace velmora
