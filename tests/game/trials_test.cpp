// Combo trials: the list a fighter gets, how hits and strings tick a trial off, where the cursor goes
// after a clear, and the refill that keeps a training fight going.
#include <gtest/gtest.h>

#include "director_fixture.h"
#include "game/director/game.h"
#include "game/hud/move_list.h"
#include "game/hud/notation.h"
#include "sim/fight_event.h"
#include "sim/match.h"
#include "sim/moves.h"

using namespace velmora;

namespace {

using V = std::vector<std::string>;

FightEvent hit_on(int64_t side, const std::string& id, int64_t combo) {
    return FightEvent::hit(side, 0.0, 1.0, Tier::light, Zone::torso, 30.0, "metal", combo, "x", "", id, false, 0);
}

struct TrialsRig : ::testing::Test {
    test::DirectorRig rig;
    Game* g = nullptr;
    void SetUp() override {
        g = &rig.start();
        g->start_trials("kapi");
    }
    // Feeds a combo of hits on the dummy, the first one opening it.
    void combo(const V& ids, int64_t first = 1) {
        for (size_t i = 0; i < ids.size(); ++i) g->_trial_hit(hit_on(1, ids[i], first + int64_t(i)));
    }
    int clears() {
        int n = 0;
        for (const auto& c : rig.log->of("sfx"))
            if (c.op == "play" && c.args.size() >= 2 && c.args[0] == "perfect" && c.args[1] == 1.2) ++n;
        return n;
    }
};

}  // namespace

TEST(Trials, AFightersListIsItsStringsItsWeaponSpecialAndTheTwoExercises) {
    const auto t = Game::trials_for("kapi");
    ASSERT_EQ(t.size(), 9u);
    EXPECT_EQ(t[0].title, "Monkey Picks the Peach");
    EXPECT_EQ(t[1].title, "Staff Dance  (stance 2)");
    EXPECT_EQ(t[6].title, "Ruyi Jingu Strike  (draw: stance + heavy)");
    EXPECT_EQ(t[6].name, "Ruyi Jingu Strike");
    EXPECT_EQ(t[7].title, "Jump-in combo");
    EXPECT_EQ(t[8].title, "Super finish");
    EXPECT_EQ(t[8].name, "");
    EXPECT_EQ(t[2].tokens, (V{"lp", ">", "mp", ">", "@s3"}));
    EXPECT_EQ(t[4].tokens, (V{"2", "+", "lp", ">", "mp", ">", "2", "+", "hp"}));
    EXPECT_EQ(t[6].tokens, (V{"lp", ">", "mp", ">", "sp"}));
    // The trials and the move list write a string with one converter: resolved, they agree.
    for (const ComboString& s : Moves::bare_strings("kapi"))
        for (bool easy : {true, false})
            EXPECT_EQ(Notation::resolve(Game::string_tokens(s.keys), easy), MoveList::string_tokens(s.keys, easy))
                << s.name;
}

TEST(Trials, MatchingWantsTheKeysInARowAndALetterTakesOnlyStandingNormals) {
    struct Case {
        V want, hits;
        bool match;
    };
    const std::vector<Case> cases = {
        {{"L", "M", "H", "super"}, {"L0", "M0", "H0", "super"}, true},
        {{"L", "M", "H", "super"}, {"cL", "L1", "M1", "H0", "super"}, true},   // a later start
        {{"M"}, {"cH"}, false},
        {{"M"}, {"jH"}, false},
        {{"M"}, {"wM"}, false},
        {{"H"}, {"H1"}, true},
        {{"jH", "M", "s1"}, {"jH", "M0", "s1"}, true},
        {{"jH", "M", "s1"}, {"jH", "s1"}, false},
        {{"L", "M", "H"}, {"L0", "M0"}, false},                               // more wanted than hit
        {{"L", "M"}, {"L0", "H0", "M0"}, false},                              // not in a row
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.want) + " in " + ::testing::PrintToString(c.hits));
        EXPECT_EQ(Game::trial_match(c.want, c.hits), c.match);
    }
}

TEST_F(TrialsRig, SuperFinishCountsAMultiHitSuperOnceAndBreaksOnANewCombo) {
    g->trial_i = 8;
    combo({"L0", "M0"});
    combo({"H0", "super"}, 1);   // a new combo begins before the super
    EXPECT_FALSE(g->trial_done[8]);
    EXPECT_EQ(g->trial_hits, (V{"H0", "super"}));
    combo({"L0", "M0", "H0", "super", "super", "super"});
    EXPECT_TRUE(g->trial_done[8]);
    EXPECT_EQ(clears(), 1);
    ASSERT_FALSE(g->callouts.empty());
    const Callout& c = g->callouts.back();
    EXPECT_EQ(c.text, "TRIAL CLEAR!");
    EXPECT_EQ(c.side, 0);
    EXPECT_DOUBLE_EQ(c.dur, 1.2);
    EXPECT_EQ(c.key, "trial");
    // Cleared at the end of the list, the cursor wraps to the first open trial.
    EXPECT_EQ(g->trial_i, 0);
}

TEST_F(TrialsRig, StringsClearByNameOnlyForSideZeroAndTheCursorSkipsDoneTrials) {
    g->trial_done[1] = true;
    g->_trial_string(FightEvent::string(1, "Monkey Picks the Peach", "basic", 0, 1));   // the dummy's string
    EXPECT_FALSE(g->trial_done[0]);
    g->_trial_string(FightEvent::string(0, "Staff Dance", "stance", 0, 1));            // not the current one
    EXPECT_FALSE(g->trial_done[0]);
    // A string trial is never judged from the hit list, even when the keys land.
    combo({"L0", "M0", "H0"});
    EXPECT_FALSE(g->trial_done[0]);
    g->_trial_string(FightEvent::string(0, "Monkey Picks the Peach", "basic", 0, 1));
    EXPECT_TRUE(g->trial_done[0]);
    EXPECT_EQ(g->trial_i, 2) << "trial 1 was done already";

    // Everything done: further strings and hits change nothing.
    std::fill(g->trial_done.begin(), g->trial_done.end(), true);
    g->trial_i = 4;
    const int before = clears();
    g->_trial_string(FightEvent::string(0, "Monkey Steals the Peaches", "low", 0, 1));
    combo({"L0", "M0", "H0", "super"});
    EXPECT_EQ(g->trial_i, 4);
    EXPECT_EQ(clears(), before);
    // A new start forgets the marks.
    g->start_trials("kapi");
    EXPECT_EQ(g->trial_done, std::vector<bool>(9, false));
    EXPECT_EQ(g->screen, "fight");
    EXPECT_EQ(g->mode, "trials");
}

TEST(Training, TheRefillKeepsTheClockAndChiFullAndTheDummyUpOnlyBetweenCombos) {
    test::DirectorRig rig;
    Game& g = rig.start();
    g.start_match({"kapi"}, {"bao"}, "training");
    Match& m = *g.m;
    Fighter& p = m.cur(0);
    Fighter& d = m.cur(1);
    m.timer = 12;
    m.chi[0] = 5;
    d.hp = 100;
    d.red = 40;
    d.wear.head = 0.5;
    d.combo = 2;
    d.combo_dmg = 77;
    p.hp = 10;
    g._training_tick();
    EXPECT_EQ(m.timer, 9000);
    EXPECT_EQ(m.chi[0], 300.0);
    EXPECT_EQ(d.hp, 100) << "mid-combo the dummy keeps its damage";
    EXPECT_EQ(g.train_last, 77);
    EXPECT_EQ(p.hp, p.max_hp);
    d.combo = 0;
    d.set_state(FighterState::hitstun);
    g._training_tick();
    EXPECT_EQ(d.hp, 100) << "not while it cannot act";
    d.set_state(FighterState::idle);
    g._training_tick();
    EXPECT_EQ(d.hp, d.max_hp);
    EXPECT_EQ(d.red, 0);
    EXPECT_EQ(d.wear.head, 0);
    EXPECT_EQ(g.train_last, 77) << "the last combo's damage stays shown";
}
