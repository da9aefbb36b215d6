// Headless driver "test/duel_test": CPU against CPU matches as fast as the machine allows, one
// result line per match and a summary with the simulation speed.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "main/driver_options.h"
#include "main/driver_registry.h"
#include "net/state.h"
#include "sim/bot.h"
#include "sim/match.h"
#include "sim/moves.h"
#include "sim/rng.h"

namespace velmora {

namespace {

// Turns the command line into a set of options, then plays the matches one after another, each
// with a new match object and two newly seeded bots. In each match the loop asks both bots for
// their input and feeds the pair to one simulation step, until the match reaches an end phase or
// the frame cap. A single random generator, seeded from the options, supplies the random teams and
// the bot seeds, so the order of its draws is part of what a seed means. Frame counts, wins and
// simulation time add up across matches and feed the closing summary.
struct DuelOptions {
    std::vector<std::string> teams[2] = {{"kapi"}, {"bao"}};
    int64_t levels[2] = {1, 1};
    uint64_t seed = 1;
    int64_t matches = 1;
    bool random_teams = false;
};

// A team holds one fighter, or two in a tag team.
constexpr size_t MAX_TEAM = 2;

const char* HELP =
    "usage: velmora --duel-test [options]\n"
    "  Plays CPU against CPU matches headless: one DUEL line per match, then a DUEL SUMMARY line.\n"
    "  --teams=a,b:c,d     fighter ids of side 0 and side 1, one or two a side (default kapi:bao)\n"
    "  --levels=L0:L1      CPU levels 0..2 of the two sides (default 1:1)\n"
    "  --seed=N            seed of the bots and of --random-teams (default 1)\n"
    "  --matches=N         matches to play, 1 to 1000000 (default 1)\n"
    "  --random-teams      a new random team of one or two fighters a side for every match\n";

// Parses the duel's options; prints one line and returns false on bad input.
bool parse_options(const std::vector<std::string>& args, DuelOptions& opt, bool& help) {
    // Options apply in order, so a repeated one overrides the earlier value. The first bad one
    // ends parsing, and the caller then plays nothing.
    for (const DriverOptions::Option& o : DriverOptions::of(args)) {
        const char* a = o.text.c_str();
        if (auto v = o.value_of("--teams")) {
            DriverOptions::TeamsError e;
            const auto teams = DriverOptions::teams(*v, MAX_TEAM, &e);
            if (!teams) {
                if (e.fault == DriverOptions::TeamsFault::shape)
                    std::fprintf(stderr, "duel: bad --teams value '%s' (expected a,b:c,d)\n", a + 8);
                else if (e.fault == DriverOptions::TeamsFault::unknown_id)
                    std::fprintf(stderr, "duel: unknown fighter id '%s'\n", e.id.c_str());
                else
                    std::fprintf(stderr, "duel: side %d names %zu fighters; a team holds at most %zu\n", e.side,
                                 e.count, MAX_TEAM);
                return false;
            }
            opt.teams[0] = (*teams)[0];
            opt.teams[1] = (*teams)[1];
        } else if (auto v = o.value_of("--levels")) {
            const auto levels = DriverOptions::levels(*v);
            if (!levels) {
                std::fprintf(stderr, "duel: bad --levels value '%s' (expected L0:L1, each 0 to 2)\n", a + 9);
                return false;
            }
            opt.levels[0] = (*levels)[0];
            opt.levels[1] = (*levels)[1];
        } else if (auto v = o.value_of("--seed")) {
            // The upper bound is INT64_MAX and negatives are refused, so the cast to uint64_t
            // below keeps the value unchanged.
            const auto seed = DriverOptions::whole(*v, 0, INT64_MAX);
            if (!seed) {
                std::fprintf(stderr, "duel: bad --seed value '%s' (expected a whole number)\n", a + 7);
                return false;
            }
            opt.seed = static_cast<uint64_t>(*seed);
        } else if (auto v = o.value_of("--matches")) {
            const auto n = DriverOptions::whole(*v, 1, 1000000);
            if (!n) {
                std::fprintf(stderr, "duel: bad --matches value '%s' (expected 1 to 1000000)\n", a + 10);
                return false;
            }
            opt.matches = *n;
        } else if (o.text == "--random-teams") {
            opt.random_teams = true;
        } else if (o.text == "--help" || o.text == "-h") {
            // Only sets the flag and goes on parsing, so a bad option after --help still fails
            // with exit code 2 instead of printing the help.
            help = true;
        } else {
            std::fprintf(stderr, "duel: unknown option '%s'\n", a);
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
        // Draws from one id fewer and moves a clash to the last id, which this draw cannot reach
        // itself. With 5 ids and a first pick at index 2, k is 0 to 3, and k = 2 becomes 4, so the
        // other four ids stay equally likely.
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

// Sums over the whole team, so a pair's figure is both fighters' hp together.
double team_hp(const Match& m, int s) {
    double hp = 0.0;
    for (const Fighter& f : m.teams[s]) hp += f.hp;
    return hp;
}

int run_duel(const std::vector<std::string>& args) {
    DuelOptions opt;
    bool help = false;
    if (!parse_options(args, opt, help)) return 2;
    if (help) {
        std::fputs(HELP, stdout);
        return 0;
    }

    Rng rng(opt.seed);
    int64_t total_frames = 0;
    int64_t wins[3] = {0, 0, 0};   // side 0, side 1, draws
    double sim_seconds = 0.0;

    for (int64_t k = 1; k <= opt.matches; ++k) {
        // Copied for each match, so random picks never overwrite the teams held in the options.
        std::vector<std::string> teams[2] = {opt.teams[0], opt.teams[1]};
        if (opt.random_teams) {
            teams[0] = random_team(rng);
            teams[1] = random_team(rng);
        }
        Match m;
        // A refusal ends the whole run with exit code 2 and no summary, though lines of earlier
        // matches are already printed.
        if (!m.setup(teams[0], teams[1], true, true)) {
            std::fprintf(stderr, "duel: match set-up refused teams %s:%s\n", join(teams[0]).c_str(),
                         join(teams[1]).c_str());
            return 2;
        }
        Bot bots[2];
        // These two draws come after any team draws. Adding, dropping or moving a draw changes the
        // later matches of a given seed.
        for (int s = 0; s < 2; ++s) bots[s].setup(rng.next_u32(), opt.levels[s]);

        // The clock covers bot thinking and simulation steps, but not set-up or printing.
        const auto t0 = std::chrono::steady_clock::now();
        // Safety cap: a match that outlives its round clock by this much is reported as it stands
        // (the time-out rule ends every match long before).
        const int64_t cap = Match::TIME_FRAMES + 2000;
        for (int64_t n = 0; n < cap && m.phase != Phase::seal && m.phase != Phase::over; ++n) {
            // Both inputs are gathered before the step, so side 1 does not choose on a frame that
            // side 0 has already advanced.
            const int64_t w0 = bots[0].think(m, 0);
            const int64_t w1 = bots[1].think(m, 1);
            m.step(w0, w1);
        }
        sim_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

        total_frames += m.frame;
        // Any winner value other than 0 or 1 counts as a draw.
        wins[m.winner == 0 ? 0 : (m.winner == 1 ? 1 : 2)] += 1;
        std::printf("DUEL match=%d teams=%s:%s winner=%d frames=%d hp=%.1f:%.1f checksum=%08x\n",
                    static_cast<int>(k), join(teams[0]).c_str(), join(teams[1]).c_str(),
                    static_cast<int>(m.winner), static_cast<int>(m.frame), team_hp(m, 0), team_hp(m, 1),
                    static_cast<unsigned>(State::checksum(m)));
    }
    // Speed is taken over all matches together: 120000 frames in 2 seconds give 60000. The guard
    // avoids dividing by a zero time.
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
