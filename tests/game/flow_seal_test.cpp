// The Legend Seal after a deciding knockout: its length by the setting, the slow motion, the CPU's
// and the player's presses, the forced finisher; the story's soul ring and the sealed echo.
#include <gtest/gtest.h>

#include "flow_fixture.h"
#include "sim/match.h"
#include "sim/moves.h"
#include "sim/seal.h"
#include "sim/souls.h"

using namespace velmora;
using velmora::test::DirectorRig;

namespace {

// A one-round fight whose side 1 was just knocked out.
void decided(Game& g, int64_t winner = 0) {
    // Sets only phase and winner. Health and positions stay as they were, so a test that needs the
    // fighters in certain places moves them itself.
    g.m->phase = Phase::seal;
    g.m->winner = winner;
}

// Maps a prompt's button to side 0's input action. Anything other than LP, MP or HP is taken as
// SP, so an unknown name would press the wrong button without an error.
const char* action_of(const std::string& button) {
    if (button == "LP") return "p1_lp";
    if (button == "MP") return "p1_mp";
    if (button == "HP") return "p1_hp";
    return "p1_sp";
}

// Side 0's player answers the current prompt on the frame its clock first reaches `when`.
void press_at(DirectorRig& rig, Game& g, double when) {
    // A press made now is judged in the next frame, when the clock has moved on by one TICK. The
    // wait therefore ends one tick early, at the last frame before the clock reaches the wanted
    // time.
    ASSERT_TRUE(test::frames_until(rig, [&] { return !g.seal->active || g.seal->t + App::TICK >= when; }));
    // The prompt can end while waiting, and then there is nothing to answer, so no press is made.
    if (!g.seal->active) return;
    const char* a = action_of(g.seal->current());
    rig.input.action_press(a);
    rig.frames(1);
    // Released after one frame, so the answer to the next prompt counts as a new press and not as
    // a button still held.
    rig.input.action_release(a);
}

}  // namespace

TEST(FlowSeal, SettingDecidesThePromptsAndNoneRunsOnline) {
    struct Case {
        const char* name;
        int finisher_mode;
        const char* mode;
        const char* screen;
        size_t prompts;
        double time_scale;
    };
    // Setting 0 gives four prompts, 1 gives two and 2 gives none. The online and spectated rows
    // use setting 0 on purpose: they show that the mode overrules it.
    const std::vector<Case> cases = {
        {"FULL", 0, "cpu", "seal", 4, Seal::SLOWMO},
        {"SHORT", 1, "cpu", "seal", 2, Seal::SLOWMO},
        {"OFF", 2, "cpu", "victory", 0, 1.0},
        {"online", 0, "online", "victory", 0, 1.0},
        {"spectated", 0, "spectate", "victory", 0, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DirectorRig rig;
        Game& g = test::fighting(rig, {"kapi"}, {"bao"}, c.mode);
        g.settings->finisher_mode = c.finisher_mode;
        // Starts the winner on the right and the loser on the left, unevenly far from the centre,
        // so that both the placing and the turn to the left can be seen.
        g.m->cur(0).x = 2.0;
        g.m->cur(1).x = -1.0;
        decided(g);
        g._begin_seal();
        EXPECT_EQ(g.screen, c.screen);
        EXPECT_DOUBLE_EQ(rig.app.time_scale, c.time_scale);
        // No seal object at all counts as no prompts, which covers the cases that go straight to
        // the victory shot.
        EXPECT_EQ(g.seal ? g.seal->prompts.size() : 0u, c.prompts);
        if (!c.prompts) {
            EXPECT_EQ(g.finisher, "");
            continue;
        }
        // The loser stood left of the winner: both are placed 0.9 m from the centre, the winner facing him.
        EXPECT_DOUBLE_EQ(g.m->cur(0).x, 0.9);
        EXPECT_DOUBLE_EQ(g.m->cur(1).x, -0.9);
        EXPECT_EQ(g.m->cur(0).facing, -1);
        EXPECT_EQ(g.seal_side, 0);
    }
}

// In watch mode the CPU plays both sides, so side 1 answers its own seal and the test presses
// nothing.
TEST(FlowSeal, CpuWinnerPressesAroundThePerfectMomentAndTheFinishRunsInRealTime) {
    DirectorRig rig;
    Game& g = test::fighting(rig, {"kapi"}, {"bao"}, "watch");
    decided(g, 1);
    g._begin_seal();
    ASSERT_NE(g.seal, nullptr);
    std::vector<double> at;
    while (g.screen == "seal" && at.size() < 10) {
        // Target, result count and clock are read before the frame, because a press in that frame
        // moves the seal on to the next prompt with a new target and clock.
        const double target = g.seal_bot_at;
        EXPECT_GE(target, 0.74);
        EXPECT_LE(target, 1.06);
        const size_t before = g.seal->results.size();
        const double t = g.seal->t;
        rig.frames(1);
        // One more result means the CPU pressed in this frame. The clock was read before the
        // frame, so the press was judged one TICK later.
        if (g.seal->results.size() > before) at.push_back(t + App::TICK);
    }
    ASSERT_EQ(at.size(), 4u);
    for (double t : at) {
        EXPECT_GE(t, 0.74 - 1e-9);
        // The press falls on the first frame at or after its target, so it may come up to one TICK
        // late. A target of 1.06 still has to be pressed before 1.06 + TICK.
        EXPECT_LT(t, 1.06 + App::TICK);
    }
    for (auto r : g.seal->results) EXPECT_NE(r, SealGrade::miss) << "a CPU press is never late";
    EXPECT_EQ(g.screen, "finish");
    EXPECT_DOUBLE_EQ(rig.app.time_scale, 1.0);
    // With no finisher forced by an argument, the name comes from the seal's own grading, and the
    // same name is handed to the finish effect's setup.
    EXPECT_EQ(g.finisher, std::string(to_text(g.seal->finisher())));
    EXPECT_EQ(g.fin_nodes.size(), 1u);
    const auto setup = rig.log->of("seals", "setup");
    ASSERT_EQ(setup.size(), 1u);
    EXPECT_EQ(setup[0].args[0], g.finisher);
    // The finish hands on to the victory shot after its length, and that to the results.
    ASSERT_TRUE(test::frames_until(rig, [&] { return g.screen == "victory"; }, 400));
    ASSERT_TRUE(test::frames_until(rig, [&] { return g.screen == "results"; }, 400));
}

TEST(FlowSeal, TwoButtonsInOneFrameCountTheFirstOfLpMpHpSp) {
    DirectorRig rig;
    Game& g = test::fighting(rig, {"kapi"}, {"bao"}, "cpu");
    decided(g);
    g._begin_seal();
    // Lets the first prompt run until it is near its perfect moment without pressing, so that a
    // right button would be graded perfect.
    ASSERT_TRUE(test::frames_until(rig, [&] { return g.seal->t >= 0.88; }));
    const std::string want = g.seal->current();
    rig.input.action_press("p1_sp");
    rig.input.action_press("p1_mp");
    rig.frames(1);
    ASSERT_EQ(g.seal->results.size(), 1u) << "one press a frame";
    // SP is pressed first here, yet MP is the one that counts. If the prompt asks for SP the
    // answer is still MP, and so a miss; only a prompt for MP gives a perfect.
    EXPECT_EQ(g.seal->results[0], want == "MP" ? SealGrade::perfect : SealGrade::miss);
}

TEST(FlowSeal, ForcedFinisherReplacesTheGrade) {
    struct Case {
        std::vector<std::string> args;
        const char* want;
    };
    // Four perfect presses earn the mountain by themselves. "cloud" therefore shows that the
    // argument wins over the grade, and the unknown "xyz" that a bad name is ignored.
    for (const auto& c : std::vector<Case>{{{}, "mountain"}, {{"--finisher=cloud"}, "cloud"}, {{"--finisher=xyz"}, "mountain"}}) {
        SCOPED_TRACE(c.want);
        DirectorRig rig;
        Game& g = test::fighting(rig, {"kapi"}, {"bao"}, "cpu", c.args);
        decided(g);
        g._begin_seal();
        while (g.screen == "seal") press_at(rig, g, Seal::WINDOW);
        EXPECT_EQ(g.seal->perfects(), 4);
        EXPECT_EQ(g.finisher, c.want);
    }
}

// ---------------------------------------------------------------- souls

namespace {

struct StoryFight {
    DirectorRig rig;
    Souls souls;
    Game* g = nullptr;
    // The held souls are put in after setup and before the match starts, so the fight begins with
    // them at hand. By default none is held.
    explicit StoryFight(std::vector<std::string> held = {}) {
        Game& game = rig.start();
        souls.setup(true);
        souls.held = std::move(held);
        game.souls = &souls;
        game.start_match({"kapi"}, {"bao"}, "story");
        game.screen = "fight";
        g = &game;
    }
};

}  // namespace

TEST(FlowSouls, PerfectRingSealsTheSoulAndAMissLetsItGo) {
    for (const bool perfect : {true, false}) {
        SCOPED_TRACE(perfect ? "perfect ring" : "missed ring");
        StoryFight s;
        Game& g = *s.g;
        // With one win already counted, the next knockout makes it 2 to 0 and decides the match.
        // Without it a round break would follow and no seal would begin.
        g.wins = {1, 0};
        g.m->cur(1).hp = 0.0;
        ASSERT_TRUE(test::frames_until(s.rig, [&] { return g.screen == "seal"; }));
        while (g.seal && !g.seal->soul_ring && g.screen == "seal") press_at(s.rig, g, Seal::WINDOW);
        ASSERT_TRUE(g.seal && g.seal->soul_ring);
        // While the ring runs, the Legend Seal waits in seal_main with its grades untouched. After
        // the ring it goes back to g.seal and seal_main is null again, as checked at the end.
        ASSERT_NE(g.seal_main, nullptr);
        EXPECT_EQ(g.seal_main->perfects(), 4);
        EXPECT_EQ(test::said(*s.rig.log).back(), "SOUL SEAL");
        // Without a press the ring runs out by itself, and that counts as a miss.
        if (perfect) press_at(s.rig, g, Seal::WINDOW);
        ASSERT_TRUE(test::frames_until(s.rig, [&] { return g.screen == "finish"; }, 200));
        const auto says = test::said(*s.rig.log);
        const auto ring = std::find_if(says.begin(), says.end(), [](const std::string& t) {
            return t == "SOUL SEALED" || t == "THE SOUL SLIPS AWAY";
        });
        ASSERT_NE(ring, says.end());
        EXPECT_EQ(*ring, perfect ? "SOUL SEALED" : "THE SOUL SLIPS AWAY");
        // A sealed soul is added under the name of the beaten fighter, bao. After a miss the list
        // stays empty.
        EXPECT_EQ(s.souls.held, perfect ? std::vector<std::string>{"bao"} : std::vector<std::string>{});
        EXPECT_EQ(g.soul_slide_fid, perfect ? "bao" : "");
        // The finisher still follows the Legend Seal's own grade.
        EXPECT_EQ(g.finisher, "mountain");
        EXPECT_EQ(g.seal_main, nullptr);
        EXPECT_FALSE(g.seal->soul_ring);
    }
}

TEST(FlowSouls, EchoComesOnlyByAFreshTagAndFightsWithFullChi) {
    StoryFight s({"bao"});
    Game& g = *s.g;
    s.rig.frames(2);
    EXPECT_EQ(g.soul_ready(), "bao");
    // With the cooldown running, the attach returns an empty name and must leave the team at one
    // fighter, not add an echo that cannot come in.
    g.m->tag_cd[0] = 30;
    EXPECT_EQ(g._soul_attach(Match::TAG), "") << "no echo while the tag cooldown runs";
    EXPECT_EQ(g.m->teams[0].size(), 1u);
    g.m->tag_cd[0] = 0;

    // A single frame with the tag button does it all: the echo joins the team as its second
    // member, becomes the active one and gets full chi.
    s.rig.input.action_press("p1_tag");
    s.rig.frames(1);
    s.rig.input.action_release("p1_tag");
    ASSERT_EQ(g.m->teams[0].size(), 2u);
    EXPECT_EQ(g.m->active[0], 1) << "the tag brought the echo in";
    EXPECT_DOUBLE_EQ(g.m->chi[0], Match::CHI_MAX);
    EXPECT_EQ(s.souls.fight_soul, "bao");
    // team_n still says 1 though the team list now has two entries, so code that needs the number
    // of real members must ask team_n and not the list's size.
    EXPECT_EQ(g.team_n(0), 1) << "a spent soul is no team member";
    EXPECT_EQ(g.soul_ready(), "");
    ASSERT_FALSE(g.callouts.empty());
    EXPECT_EQ(g.callouts.back().text, "SEALED ECHO: " + Moves::fighter("bao")->name);
    EXPECT_EQ(g.callouts.back().sub, "full chi, 85% health, this fight only");
}

TEST(FlowSouls, EchoThatDidNotComeInStaysWhileAnAssistNamesIt) {
    StoryFight s({"bao"});
    Game& g = *s.g;
    // Calls the attach directly, so the echo is in the team and has a view but no tag has brought
    // it in.
    ASSERT_EQ(g._soul_attach(Match::TAG), "bao");
    ASSERT_EQ(g.m->teams[0].size(), 2u);
    ASSERT_EQ(g.views.count({0, 1}), 1u);
    Entity e;
    e.kind = EntKind::assist;
    // Owner is side 0, member 1, which is the echo. Removing that member now would leave the
    // assist pointing at nobody.
    e.owner = {0, 1};
    g.m->ents.push_back(e);
    // Settling would take away an echo that did not come in. As the assist still names it, it is
    // kept and marked exhausted.
    g._soul_settle("bao");
    ASSERT_EQ(g.m->teams[0].size(), 2u) << "the assist's owner must still be there";
    EXPECT_TRUE(g.m->teams[0][1].exhausted) << "and out of reach of a later tag";
    EXPECT_EQ(g.team_n(0), 1);
    EXPECT_EQ(g._soul_attach(Match::TAG), "") << "no second echo beside the held one";
    EXPECT_EQ(g.m->teams[0].size(), 2u);
    g.m->ents.clear();
    // No tag is asked for here. The call is enough to clear away the leftover echo, together with
    // its view, now that no entity names it.
    g._soul_attach(0);
    EXPECT_EQ(g.m->teams[0].size(), 1u) << "gone once nothing names it";
    EXPECT_EQ(g.views.count({0, 1}), 0u);
    EXPECT_EQ(s.souls.held, std::vector<std::string>{"bao"}) << "never summoned, never spent";
}

TEST(FlowSeal, MountainCuesShakeCrackAndSoundOnceEach) {
    DirectorRig rig;
    Game& g = test::fighting(rig, {"kapi"}, {"bao"}, "cpu", {"--finisher=mountain"});
    decided(g);
    g._begin_seal();
    while (g.screen == "seal") press_at(rig, g, Seal::WINDOW);
    ASSERT_EQ(g.screen, "finish");
    // Read after the seal has placed the fighters, as the crack and the blow are expected at the
    // loser's place.
    const double lx = g.m->cur(1).x;
    // Drops the calls made during the seal, so the counts below cover the finish alone.
    rig.log->clear();
    int frames = 0;
    while (g.screen == "finish" && frames < 400) {
        rig.frames(1);
        ++frames;
    }
    EXPECT_EQ(g.screen, "victory");
    // 2.6 s at 60 frames is 156 frames, with two frames of tolerance.
    EXPECT_NEAR(frames, 2.6 * 60, 2) << "the mountain's length";
    const auto shakes = rig.log->of("game", "shake");
    ASSERT_EQ(shakes.size(), 1u);
    EXPECT_EQ(shakes[0].args, Json::array({0.55})) << "the impact's shake";
    const auto damage = rig.log->of("stage", "damage");
    ASSERT_EQ(damage.size(), 2u) << "the crack and the blow, once";
    // The order counts: the crack at a height of 0.013 comes first, and the stronger blow on the
    // ground second.
    EXPECT_EQ(damage[0].args, Json::array({"earth", json_of(Vec3(float(lx), 0.013f, 0.f)), 0.8, "floor"}));
    EXPECT_EQ(damage[1].args, Json::array({"earth", json_of(Vec3(float(lx), 0.f, 0.f)), 1.0, "super"}));
    std::vector<Json> plays;
    for (const auto& c : rig.log->of("sfx", "play")) plays.push_back(c.args);
    // Counts calls whose arguments are all equal, so a cue played twice or with other values
    // fails, while other sounds in the finish do no harm.
    const auto count = [&](const Json& a) { return std::count(plays.begin(), plays.end(), a); };
    EXPECT_EQ(count(Json::array({"super", 0.6, 0.0})), 1);
    EXPECT_EQ(count(Json::array({"seal", 1.3, 0.0})), 1);
    EXPECT_EQ(count(Json::array({"perfect", 0.9, -4.0})), 1);
    EXPECT_EQ(rig.log->of("sfx", "element").size(), 1u);
}
