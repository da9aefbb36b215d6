// CPU against CPU over many fighters: the state never leaves its ranges and a replay with the same
// seeds is identical; and the duel driver's output and its refusals of bad options.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "main/exe_run.h"
#include "net/state.h"
#include "sim/bot.h"
#include "sim/match.h"

namespace velmora {
namespace {

// Two kinds of test live here. The soak plays in process: soak() steps a Match for each pairing
// under two seeded bots and keeps a checksum per step, and its test runs every seed twice and
// compares the sequences. The driver tests start the executable through run_exe() and judge its
// exit status and output, cut up by lines_of(). A good run prints one line per match and then a
// summary, so four matches make five lines.
struct Pairing {
    std::vector<std::string> t0, t1;
};

// Singles, a pair against a pair, and uneven teams both ways round. The index in this list goes
// into the bots' seeds, so reordering it changes the matches that are played.
const std::vector<Pairing> PAIRINGS = {
    {{"kapi"}, {"bao"}},
    {{"mei"}, {"zui"}},
    {{"kalari"}, {"she"}},
    {{"kalari", "lin"}, {"yong", "long"}},
    {{"she", "ba"}, {"wu"}},
    {{"ying"}, {"tai", "kapi"}},
    {{"zhan"}, {"sh_lucha", "sh_sambo"}},
};

struct SoakResult {
    std::vector<uint32_t> checksums;   // one per frame, every match in turn
    int64_t frames = 0;
};

// Plays every pairing HARD against HARD to its end (or past its round clock, if no rule ends it),
// checking the value ranges after every step.
SoakResult soak(uint64_t seed) {
    SoakResult out;
    for (size_t k = 0; k < PAIRINGS.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "pairing " << k << " seed " << seed);
        Match m;
        // EXPECT and not ASSERT: a fatal assertion returns without a value, so it does not compile
        // in a function that returns a result.
        EXPECT_TRUE(m.setup(PAIRINGS[k].t0, PAIRINGS[k].t1, true, true));
        Bot bots[2];
        // Seeds depend only on the run's seed and the pairing, which lets a second run repeat the
        // first. Seed 1 with pairing 2 gives 33 and 1033, so the two sides do not share one. With
        // fewer than 31 pairings, neighbouring run seeds do not overlap either.
        bots[0].setup(seed * 31 + k, 2);
        bots[1].setup(seed * 31 + k + 1000, 2);
        // Bounds the loop for a match that reaches neither seal nor over.
        const int64_t cap = Match::TIME_FRAMES + 2000;
        for (int64_t n = 0; n < cap && m.phase != Phase::seal && m.phase != Phase::over; ++n) {
            // Both bots are asked before the step, so the two inputs belong to the same frame.
            const int64_t w0 = bots[0].think(m, 0);
            const int64_t w1 = bots[1].think(m, 1);
            m.step(w0, w1);
            for (int s = 0; s < 2; ++s) {
                // Written as the negation of the valid range so that NaN fails too: every
                // comparison with NaN is false, while a plain "below 0 or above the maximum" would
                // let it through.
                if (!(m.chi[s] >= 0.0 && m.chi[s] <= Match::CHI_MAX)) {
                    ADD_FAILURE() << "chi " << m.chi[s] << " side " << s << " frame " << m.frame;
                    // Stops at the first bad value, since the failure does not end the function by
                    // itself and later frames could repeat it. The caller then gets the checksums
                    // gathered so far.
                    return out;
                }
                for (const Fighter& f : m.teams[s]) {
                    if (!(f.hp >= 0.0 && f.hp <= f.max_hp && f.x >= -Match::HALF && f.x <= Match::HALF &&
                          f.y >= 0.0)) {
                        ADD_FAILURE() << f.id << " hp " << f.hp << "/" << f.max_hp << " x " << f.x << " y " << f.y
                                      << " state " << to_text(f.state) << " frame " << m.frame;
                        return out;
                    }
                }
            }
            out.checksums.push_back(State::checksum(m));
        }
        out.frames += m.frame;
    }
    return out;
}

TEST(DuelSoak, HardAgainstHardStaysInRangeAndReplaysIdentically) {
    for (uint64_t seed : {1u, 2u}) {
        const SoakResult a = soak(seed);
        const SoakResult b = soak(seed);
        // Two runs that ended at once would also compare equal, so the total length over all
        // pairings is checked first.
        EXPECT_GT(a.frames, 10000);
        // The lengths must agree before the loop, which indexes both lists by the first one's
        // size.
        ASSERT_EQ(a.checksums.size(), b.checksums.size());
        for (size_t i = 0; i < a.checksums.size(); ++i)
            ASSERT_EQ(a.checksums[i], b.checksums[i]) << "first difference at step " << i;
    }
}

using test::ExeRun;

ExeRun run_exe(const std::string& args) { return test::run_velmora(args); }

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    // getline drops the newline and adds no empty entry after the last one, so the size is the
    // number of printed lines.
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

TEST(DuelDriver, SameSeedGivesTheSameMatchLines) {
    const std::string args = "--duel-test --matches=4 --random-teams --levels=2:0 --seed=7";
    const ExeRun a = run_exe(args);
    const ExeRun b = run_exe(args);
    ASSERT_EQ(a.status, 0);
    ASSERT_EQ(b.status, 0);
    const auto la = lines_of(a.out);
    const auto lb = lines_of(b.out);
    ASSERT_EQ(la.size(), 5u);
    ASSERT_EQ(lb.size(), 5u);
    // Only the four match lines are compared between the runs. The summary is checked by its start
    // and for the presence of sim_fps=.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(la[i], lb[i]);
        EXPECT_EQ(la[i].rfind("DUEL match=" + std::to_string(i + 1) + " teams=", 0), 0u) << la[i];
        EXPECT_NE(la[i].find(" checksum="), std::string::npos);
    }
    EXPECT_EQ(la[4].rfind("DUEL SUMMARY matches=4 frames=", 0), 0u) << la[4];
    EXPECT_NE(la[4].find(" sim_fps="), std::string::npos);

    // Another seed plays other matches.
    const ExeRun c = run_exe("--duel-test --matches=4 --random-teams --levels=2:0 --seed=8");
    ASSERT_EQ(c.status, 0);
    EXPECT_NE(lines_of(c.out)[0], la[0]);
}

TEST(DuelDriver, DefaultsAndGivenTeams) {
    const ExeRun d = run_exe("--duel-test");
    ASSERT_EQ(d.status, 0);
    const auto ld = lines_of(d.out);
    ASSERT_EQ(ld.size(), 2u);
    EXPECT_EQ(ld[0].rfind("DUEL match=1 teams=kapi:bao winner=", 0), 0u) << ld[0];
    EXPECT_EQ(ld[1].rfind("DUEL SUMMARY matches=1 ", 0), 0u) << ld[1];

    const ExeRun t = run_exe("--duel-test --teams=mei,zui:tai --matches=2");
    ASSERT_EQ(t.status, 0);
    const auto lt = lines_of(t.out);
    ASSERT_EQ(lt.size(), 3u);
    // The second match line shows that given teams stay the same from match to match while the
    // number goes up.
    EXPECT_EQ(lt[1].rfind("DUEL match=2 teams=mei,zui:tai winner=", 0), 0u) << lt[1];
}

TEST(DuelDriver, BadOptionsPrintOneLineAndExitTwo) {
    const char* bad[] = {
        "--teams=kapi:nobody", "--teams=kapi", "--teams=kapi,:bao", "--levels=3:1", "--levels=1",
        "--levels=a:1", "--seed=-4", "--matches=0", "--colour=red", "--teams=kapi,mei,zui:bao",
        "--teams=kapi:bao,mei,zui,tai",
    };
    for (const char* opt : bad) {
        const ExeRun r = run_exe(std::string("--duel-test ") + opt);
        EXPECT_EQ(r.status, 2) << opt;
        EXPECT_EQ(lines_of(r.err).size(), 1u) << opt << ": " << r.err;
        EXPECT_EQ(r.err.rfind("duel: ", 0), 0u) << r.err;
    }
    EXPECT_NE(run_exe("--duel-test --teams=kapi:nobody").err.find("nobody"), std::string::npos);
    // A team holds one fighter, or two in a tag team.
    EXPECT_EQ(run_exe("--duel-test --teams=kapi:bao,mei,zui").err,
              "duel: side 1 names 3 fighters; a team holds at most 2\n");
}

TEST(DuelDriver, OptionsBeforeTheDuelFlagCountToo) {
    const ExeRun a = run_exe("--teams=mei:zui --duel-test");
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.out.rfind("DUEL match=1 teams=mei:zui ", 0), 0u) << a.out;
    // A bad option is refused even when it comes before the flag that chooses the driver.
    EXPECT_EQ(run_exe("--colour=red --duel-test").status, 2);
}

}  // namespace
}  // namespace velmora
