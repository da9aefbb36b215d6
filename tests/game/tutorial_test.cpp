// The tutorial's event checks one step at a time, and its end: the flag saved to the settings file.
#include <gtest/gtest.h>

#include "director_fixture.h"
#include "game/director/game.h"
#include "platform/io/config_file.h"
#include "sim/fight_event.h"

using namespace velmora;

TEST(Tutorial, EachStepPassesOnItsOwnEventOfSideZeroOnly) {
    test::DirectorRig rig;
    Game& g = rig.start();
    struct Case {
        int64_t step;
        FightEvent e;
        bool passes;
    };
    const std::vector<Case> cases = {
        {3, FightEvent::swing(0, Tier::light, Limb::arm, false, false), true},
        {3, FightEvent::swing(1, Tier::light, Limb::arm, false, false), false},   // the dummy's swing
        {3, FightEvent::swing(0, Tier::medium, Limb::arm, false, false), false},
        {4, FightEvent::swing(0, Tier::medium, Limb::arm, false, false), true},
        {5, FightEvent::swing(0, Tier::heavy, Limb::leg, false, false), true},
        {7, FightEvent::special(0, "Staff Vault", ""), true},
        {8, FightEvent::grab(0, "Clinch", "", "g1", "", 0, 1), true},
        {9, FightEvent::block(0, 0, 1, Tier::medium), true},
        {9, FightEvent::just_guard(0, 0, 1, Tier::medium), true},
        {9, FightEvent::block(1, 0, 1, Tier::medium), false},
        {12, FightEvent::super(0, "Great Sage", "", false), true},
        {12, FightEvent::special(0, "Staff Vault", ""), false},
        {6, FightEvent::swing(0, Tier::light, Limb::arm, false, false), false},   // judged from the combo count
        {13, FightEvent::super(0, "Great Sage", "", false), false},                // the last step never passes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.step) + " " + c.e.to_text());
        g.start_tutorial();
        g.tut_step = c.step;
        g._tut_event(c.e);
        EXPECT_EQ(g.tut_wait > 0.0, c.passes);
        // During the pause a second success is ignored: the wait is not restarted.
        g.tut_wait = 0.5;
        g._tut_event(c.e);
        EXPECT_EQ(g.tut_wait, 0.5);
    }
}

TEST(Tutorial, FinishingOpensTheSelectScreenAndSavesTheFlag) {
    test::DirectorRig rig;
    Game& g = rig.start();
    g.start_tutorial();
    g.tut_step = 13;
    g.tut_n = 199;
    g._tut_tick();
    EXPECT_EQ(g.screen, "select");
    EXPECT_EQ(g.mode, "cpu");
    EXPECT_EQ(g.m, nullptr);
    ConfigFile saved;
    ASSERT_TRUE(saved.load(rig.dir.file(g.settings->path)).ok());
    EXPECT_EQ(saved.get_value("game", "tutorial_done"), true);
}
