// Every fight event type presented against the recording stand-ins: the ordered requests it makes of
// the effects layer, the sound player and the arena, and the director's own sparks, callouts, rumble
// level, jolts and flashes, with the trailer marks it adds; then the hit's fourteen steps, the training
// numbers, the slow motion of the last knockout and the callouts that replace each other.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/director/settings.h"
#include "platform/app/app.h"
#include "platform/render/material.h"
#include "platform/render/particles.h"
#include "present_fixture.h"
#include "sim/moves.h"

using namespace velmora;
using test::PresentRig;

namespace {

using Lines = std::vector<std::string>;

// A strike of kapi's with known frame data: +6 on hit, -4 on block.
const MoveRecord& rising_kick() {
    // The record is static because fighters hold a plain pointer to their move, so it has to
    // outlive each rig that points at it.
    static const MoveRecord m = [] {
        MoveRecord r;
        r.id = "H0";
        r.name = "Rising Kick";
        r.limb = Limb::leg;
        // The advantage lines expected below follow from these four numbers. Both subtract 14, one
        // less than active 3 plus recovery 12: 20 - 14 = +6 on hit and 10 - 14 = -4 on block.
        // Changing one of them means changing the expected texts.
        r.hitstun = 20;
        r.blockstun = 10;
        r.active = 3;
        r.recovery = 12;
        return r;
    }();
    return m;
}

// One row of the table. The mode and the setup come last and have defaults, so a row that needs
// neither can stop after its marks.
struct Case {
    const char* what;
    FightEvent e;
    Lines want;                      // after the effects layer's own call
    std::vector<std::string> marks;  // trailer marks added
    // Passed to the rig's constructor. Some events ask for more in certain modes: a special has a
    // callout in training but none in cpu, and a string runs the trial check in trials.
    std::string mode = "cpu";
    // Runs on the built rig just before the event, for rows whose result depends on the attacker's
    // current move, such as the callout's second line for a super. A null function is skipped.
    std::function<void(PresentRig&)> setup = nullptr;
};

// kapi's element colour (metal) and bao's (fire), as the stand-ins log colours.
const std::string METAL = "1,0.9,0.5,1";

// In a "game.say" line the text is followed by the side (-1 for neither), the seconds, the key and
// the second line, with '' for an empty one. Keys end in the fighter's index, as in wj0. Some
// callouts go to the other side: a wall splat of fighter 1 is called out for side 0. Wall damage
// lands 0.5 beyond the fighter, so x 6.4 gives 6.9 and -6.4 gives -6.9.
std::vector<Case> cases() {
    return {
        {"seal", FightEvent::seal(), {}, {}},
        {"over", FightEvent::over(), {}, {}},
        {"guard_counter", FightEvent::guard_counter(0, "Monkey Parry", "gc_fx", 0.5, 1.2),
         {"sfx.voice kapi special", "sfx.announce counter", "game.sparks 0.5,1.2,0.3 " + METAL + " 30 1.4",
          "vfx.play gc_fx 0 -1.6,1.1,0 1 " + METAL + " false", "game.say MONKEY PARRY! 0 1.1 '' ''"},
         {"counter"}},
        {"tech_roll", FightEvent::tech_roll(0, 0.5),
         {"sfx.play whoosh 1.4 -6", "game.sparks 0.5,0.15,0.2 0.85,0.8,0.7,1 10 0.6", "game.say TECH ROLL 0 0.6 tr0 ''"},
         {}},
        {"weapon_pickup", FightEvent::weapon_pickup(0, "kapi", 0.5), {"sfx.play block 1.3 -8"}, {}},
        {"stance", FightEvent::stance(0, 1), {"sfx.play tick 0.9 -6"}, {}},
        {"sidestep", FightEvent::sidestep(0, 0.5), {"sfx.play whoosh 1.5 -9"}, {}},
        {"step (dash)", FightEvent::step(0, 1, 0.5), {"sfx.play whoosh 1.3 -6"}, {}},
        {"step (backstep)", FightEvent::step(0, -1, 0.5), {"sfx.play whoosh 1.1 -6"}, {}},
        {"wall_jump", FightEvent::wall_jump(0, -6.8, 1.2),
         {"sfx.play whoosh 1.25 0", "sfx.voice kapi light", "game.sparks -6.8,1.2,0.2 0.95,0.9,0.75,1 18 1",
          "stage.damage metal -6.8,1.2,0 0.35 wall", "game.say WALL JUMP! 0 0.9 wj0 ''"},
         {"wall_jump"}},
        {"weapon_sheathe", FightEvent::weapon_sheathe(0, "kapi", 0.5), {"sfx.play e_metal_shing 1.35 -8"}, {}},
        {"disarm", FightEvent::disarm(1, "bao", 0.5),
         {"sfx.play block 0.8 0", "game.sparks 0.5,1,0.3 1,0.6,0.3,1 24 1.1", "game.say DISARMED! 0 1.3 dis1 ''"},
         {}},
        {"weapon_drop", FightEvent::weapon_drop(0, "kapi", 0.5), {"sfx.play e_metal_clang 0.8 -3"}, {}},
        {"swing (heavy kick)", FightEvent::swing(0, Tier::heavy, Limb::leg, false, false),
         {"sfx.swing kapi heavy kick", "sfx.voice kapi heavy"}, {}},
        {"swing (special throw)", FightEvent::swing(0, Tier::heavy, Limb::arm, true, true), {"sfx.swing kapi heavy throw"},
         {}},
        {"swing (bao's claw)", FightEvent::swing(1, Tier::light, Limb::arm, false, false), {"sfx.swing bao light claw"},
         {}},
        {"super", FightEvent::super(0, "Staff Whirlwind", "whirl_fx", false),
         {"sfx.play super 0.8 0", "sfx._set_duck -12 1.6", "sfx.voice kapi super", "sfx.move whirl_fx 0",
          "vfx.play whirl_fx 0 -1.6,1.1,0 1 " + METAL + " true",
          "game.say STAFF WHIRLWIND! 0 1.6 '' Staff whirlwind (Wu Hua Gun)"},
         {"super"},
         "cpu",
         [](PresentRig& r) { r.f(0).move = r.f(0).find_move("super"); }},
        {"special (cpu: no callout)", FightEvent::special(0, "Staff Thrust", "thrust_fx"),
         {"sfx.voice kapi special", "sfx.move thrust_fx 0", "vfx.play thrust_fx 0 -1.6,1.1,0 1 " + METAL + " false"},
         {"special"}},
        {"special (training)", FightEvent::special(0, "Staff Thrust", "thrust_fx"),
         {"sfx.voice kapi special", "sfx.move thrust_fx 0", "vfx.play thrust_fx 0 -1.6,1.1,0 1 " + METAL + " false",
          "game.say Staff Thrust 0 1.1 '' Monkey staff thrust (Hou Gun - Chuo)"},
         {"special"},
         "training",
         [](PresentRig& r) { r.f(0).move = r.f(0).find_move("s1"); }},
        {"devolve", FightEvent::devolve(0), {"sfx.play e_air_gust 0.6 -4", "game.say evolution fades 0 0.8 '' ''"}, {}},
        {"weapon_draw", FightEvent::weapon_draw(0, "kapi", "Iron Staff", 0.5, 1.2),
         {"sfx.play perfect 1.2 -6", "sfx.play e_metal_shing 1 -3", "game.sparks 0.5,1.2,0.3 1,0.85,0.45,1 18 0.9",
          "game.say WEAPON DRAWN 0 1.2 wpn0 Iron Staff"},
         {}},
        {"land (recovery)", FightEvent::land(0, 0.5, 5), {"sfx.play tick 0.55 -9", "sfx.play floor 1.2 -8"}, {}},
        {"land (clean)", FightEvent::land(0, 0.5, 0), {"sfx.play tick 0.55 -9"}, {}},
        {"floor", FightEvent::floor(1, 0.5),
         {"sfx.element metal floor", "sfx.play crack 0.8 -6", "stage.damage metal 0.5,0,0 0.6 floor", "game.shake 0.08"},
         {}},
        {"parry", FightEvent::parry(0.5, 1.2),
         {"sfx.play block 0.7 0", "sfx.play perfect 0.8 -4", "sfx.announce parry",
          "game.sparks 0.5,1.2,0.3 1,0.85,0.35,1 44 1.6", "game.sparks 0.5,1.2,0.3 1,1,1,1 20 2.2",
          "game.say PARRY! -1 1 '' ''", "game.shake 0.18"},
         {"parry"}},
        {"reversal", FightEvent::reversal(1, "Tiger Catch", 0.5, 1.2),
         {"sfx.play perfect 0.9 -3", "sfx.play block 0.6 0", "game.sparks 0.5,1.2,0.3 0.55,0.85,1,1 36 1.4",
          "vfx._part ring_small 0.5,1.2,0.3 1 0.55,0.85,1,1 true", "game.say REVERSAL! 1 1.4 rev1 Tiger Catch"},
         {"reversal"}},
        {"counter", FightEvent::counter(1, 0.5, 1.2),
         {"sfx.announce counter", "game.sparks 0.5,1.2,0.2 0.6,1,0.5,1 24 1.2", "game.say COUNTER! 1 1 '' ''"},
         {}},
        {"armor", FightEvent::armor(1, 0.5, 1.2, 40.0),
         {"sfx.play block 0.6 0", "game.sparks 0.5,1.2,0.2 1,0.85,0.3,1 14 0.8", "game.say ARMOUR 1 0.6 '' ''"},
         {}},
        {"just_guard", FightEvent::just_guard(1, 0.5, 1.2, Tier::heavy),
         {"sfx.play parry 1.35 -1", "sfx.play perfect 1.55 -2", "sfx.announce just_guard",
          "game.sparks 0.5,1.2,0.3 0.55,0.85,1,1 26 1.3", "game.say JUST GUARD! 1 0.9 '' ''"},
         {}},
        {"block", FightEvent::block(1, 0.5, 1.2, Tier::medium),
         {"sfx.play block *", "game.sparks 0.5,1.2,0.2 0.85,0.9,1,1 6 0.6", "game.jolt 1 0 0.012 0.112"},
         {}},
        {"string", FightEvent::string(0, "Monkey Chain", "rush", 0.5, 2.0),
         {"sfx.play tick 1.4 -6", "game.say MONKEY CHAIN 0 1.4 str0 ''"},
         {}},
        {"string (trials)", FightEvent::string(0, "Monkey Chain", "rush", 0.5, 2.0),
         {"sfx.play tick 1.4 -6", "game.say MONKEY CHAIN 0 1.4 str0 ''", "game.trial_string"},
         {},
         "trials"},
        {"punish", FightEvent::punish(0, 0.5, 1.2),
         {"sfx.play imp_kick 1 -3", "game.say PUNISH! 0 0.9 punish0 ''", "game.shake 0.12"},
         {}},
        {"counter_hit", FightEvent::counter_hit(0, 0.5, 1.2),
         {"sfx.play crack 1.3 -6", "game.sparks 0.5,1.2,0.35 1,0.82,0.25,1 22 1.5", "game.say COUNTER HIT! 0 0.8 ch0 ''"},
         {}},
        {"hit", FightEvent::hit(1, 1.85, 2.6, Tier::heavy, Zone::head, 80.0, "metal", 1, "Rising Kick", "kick_fx", "H0",
                                true, 3),
         {"sfx.hit heavy head kick", "sfx.voice bao hurt_big", "sfx.move kick_fx 1", "sfx.element metal hit",
          "stage.damage metal 1.85,2.6,0 0.5 hit", "vfx.play kick_fx 1 1.85,2.6,0.2 1 " + METAL + " false",
          "game.shake 0.13", "game.jolt 1 0 0.04 0.16", "view.hit_flash bao head 1 heavy", "sfx.play crack 1.2 0"},
         {},
         "cpu",
         [](PresentRig& r) { r.f(0).move = &rising_kick(); }},
        {"wall_splat", FightEvent::wall_splat(1, 6.4, 2.0),
         {"sfx.element metal wall", "sfx.play crack 0.7 0", "stage.damage metal 6.9,2,0 0.8 wall",
          "game.say WALL SPLAT! 0 1 '' ''", "game.shake 0.25"},
         {}},
        {"wall", FightEvent::wall(1, -6.4, 2.0),
         {"sfx.element metal wall", "sfx.play crack 0.7 0", "stage.damage metal -6.9,2,0 0.8 wall",
          "game.say WALL HIT! 0 1 '' ''", "game.shake 0.25"},
         {}},
        {"tornado", FightEvent::tornado(0, 0.5, 2.0),
         {"sfx.play whoosh 0.8 0", "game.sparks 0.5,2,0.25 " + METAL + " 22 1.2", "game.say TORNADO! 0 0.9 tor0 ''"},
         {"tornado"}},
        {"ground_hit", FightEvent::ground_hit(0, 0.5, 0.3),
         {"sfx.play floor 1.2 -2", "game.say GROUND HIT 0 0.7 gh0 ''"},
         {}},
        {"grab", FightEvent::grab(0, "Monkey Grab", "Steals the peach", "g1", "grab_fx", 0.5, 1.2),
         {"sfx.voice kapi heavy", "sfx.move grab_fx 0", "game.sparks 0.5,1.2,0.25 " + METAL + " 14 0.8",
          "game.say Monkey Grab 0 1.4 '' Steals the peach", "game.shake 0.06"},
         {"grab"}},
        {"slam", FightEvent::slam(1, 0.5, 0.1, "metal"),
         {"sfx.element metal floor", "sfx.play crack 0.7 0", "stage.damage metal 0.5,0,0 0.9 floor", "game.shake 0.22"},
         {}},
        {"throw_break", FightEvent::throw_break(1, 0.5, 1.2),
         {"sfx.announce counter", "sfx.play parry 1.15 -2", "game.sparks 0.5,1.2,0.25 0.9,0.95,1,1 20 1.1",
          "game.say THROW BREAK! 1 1.1 '' ''", "game.shake 0.1"},
         {}},
        {"proj", FightEvent::proj(0, 0.5, "metal"), {"sfx.play whoosh 0.8 0", "sfx.play m_proj 1 -3"}, {}},
        {"assist", FightEvent::assist(0, "lin"), {"sfx.play whoosh 1.2 0", "game.say ASSIST: LIN 0 1 '' ''"}, {}},
        {"proj_fizzle", FightEvent::proj_fizzle(0, 0.5, 1.1, "metal"), {"sfx.play e_air_gust 0.75 -12"}, {}},
        {"clash", FightEvent::clash(0.5, 1.2),
         {"sfx.play heavy 1.4 0", "game.sparks 0.5,1.2,0.2 1,1,1,1 30 1.4"},
         {}},
        {"proj_escape", FightEvent::proj_escape(0, 0.5, 1.1, 1, "metal"), {"sfx.play e_air_whistle 1.35 -7"}, {}},
        {"tag", FightEvent::tag(0, "lin", false), {"sfx.play whoosh 1 0", "game.say TAG: LIN! 0 1 '' ''"}, {}},
        {"tag (forced)", FightEvent::tag(1, "mei", true), {"sfx.play whoosh 1 0", "game.say MEI IN! 1 1 '' ''"}, {}},
        {"evolve", FightEvent::evolve(0, "kapi", -2.0),
         {"sfx.play seal 1.4 0", "sfx.voice kapi evolve", "sfx.announce evolution",
          "vfx.play great_sage 0 -2,1,0 1 " + METAL + " true", "vfx._part pillar -2,1,0 1 " + METAL + " true",
          "vfx._part ring -2,1,0 1 " + METAL + " true", "game.say KAPI EVOLVES! -1 1.8 '' ''", "game.shake 0.35"},
         {"evolve"}},
        {"ko (final, offline)", FightEvent::ko(1, "bao", true, 2.0),
         {"sfx.play ko 1 0", "sfx.voice bao ko", "sfx.announce exhausted", "game.say BAO EXHAUSTED 1 1.6 '' ''",
          "game.shake 0.3", "game.time_scale 0.35"},
         {}},
        {"timeout", FightEvent::timeout(-1), {"sfx.announce time", "game.say TIME! -1 1.5 '' ''"}, {}},
    };
}

}  // namespace

TEST(PresentEvents, EveryTypeMakesItsRequestsInOrder) {
    std::set<EventType> seen;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        // Each row gets a rig of its own, so shake, callouts or a pending counter hit from one
        // event cannot leak into the next row.
        PresentRig rig(c.mode);
        rig.game->trailer = true;   // marks are only kept in a trailer run
        if (c.setup) c.setup(rig);
        // The effects layer is told of each event before anything else is requested. That line is
        // built from the event's own type name, so the table leaves it out.
        Lines want = {"vfx.on_event " + std::string(c.e.type_name())};
        want.insert(want.end(), c.want.begin(), c.want.end());
        // A line ending in "*" stands for any call that begins with the rest of it.
        const Lines got = rig.present(c.e);
        // The loop below indexes both lists by i, so their sizes must match first. A failed ASSERT
        // leaves the whole test, and the rows after it are then not run.
        ASSERT_EQ(got.size(), want.size()) << ::testing::PrintToString(got);
        for (size_t i = 0; i < want.size(); ++i) {
            // Only the block row uses the star, because its pitch is drawn at random.
            // rfind(prefix, 0) can match at position 0 only, so a result of 0 means "begins with".
            if (!want[i].empty() && want[i].back() == '*')
                EXPECT_EQ(got[i].rfind(want[i].substr(0, want[i].size() - 1), 0), 0u) << got[i];
            else
                EXPECT_EQ(got[i], want[i]);
        }
        std::vector<std::string> marks;
        for (const auto& k : rig.game->marks) marks.push_back(k.kind);
        // Rows with an empty list check too: the event must add no mark at all.
        EXPECT_EQ(marks, c.marks);
        seen.insert(c.e.type());
    }
    // The set counts a type once however many rows it has, so a new event type without a row fails
    // here.
    EXPECT_EQ(seen.size(), EVENT_TYPE_COUNT) << "the table names every event type";
}

TEST(PresentEvents, ABlockSoundsAtADrawnPitchAndJoltsTheBlocker) {
    PresentRig rig("training");
    // The blocker is fighter 1, so the advantage line is worked out from the move of fighter 0.
    // Without a move there would be no line to check.
    rig.f(0).move = &rising_kick();
    const Lines got = rig.present(FightEvent::block(1, 0.5, 1.2, Tier::medium));
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], "vfx.on_event block");
    // The raw arguments are read here since the pitch is random and the logged line cannot be
    // compared whole. Index 1 is the call after the effects layer's. The value is copied because
    // the next present() starts a new log.
    const Json play = rig.log->calls()[1].args;
    EXPECT_EQ(play[0], "block");
    // The pitch lies from 0.95 up to but not including 1.1.
    EXPECT_GE(play[1].get<double>(), 0.95);
    EXPECT_LT(play[1].get<double>(), 1.1);
    EXPECT_EQ(play[2].get<double>(), 0.0);
    EXPECT_EQ(got[2], "game.sparks 0.5,1.2,0.2 0.85,0.9,1,1 6 0.6");
    EXPECT_EQ(got[3], "game.jolt 1 0 0.012 0.112");
    EXPECT_EQ(rig.game->train_adv, "Rising Kick  -4 on block");
    // The pitch comes from the director's generator: two blocks sound apart.
    rig.present(FightEvent::block(1, 0.5, 1.2, Tier::medium));
    // Index 1 now belongs to the second block. Equal pitches would mean that the generator had not
    // moved on between the two.
    EXPECT_NE(rig.log->calls()[1].args[1].get<double>(), play[1].get<double>());
}

TEST(PresentEvents, AHitTakesItsFourteenStepsInOrder) {
    // Trials show the numbers and run the trial check; a counter hit before it marks the pop.
    PresentRig rig("trials");
    rig.f(0).move = &rising_kick();
    // This goes straight to the handler because its requests are not checked here. It only leaves
    // the pending mark that the next hit has to use up.
    rig.game->_on_event(FightEvent::counter_hit(0, 1.85, 2.9));
    EXPECT_TRUE(rig.game->ch_pending);
    const Lines got = rig.present(FightEvent::hit(1, 1.85, 1.1, Tier::special, Zone::torso, 5.0, "metal", 2,
                                                  "Rising Kick", "kick_fx", "H0", true, 4));
    // The numbers jump from 9 to 13 because steps 10 to 12 change the director's own state and log
    // nothing. They are checked on the fields after the list. A damage of 5 would give 5 / 160 =
    // 0.03, which is raised to 0.15.
    const Lines want = {
        "vfx.on_event hit",
        "sfx.hit special torso kick",                                         // 1
        "sfx.voice bao hurt_big",                                             // 2
        "sfx.move kick_fx 1",                                                 // 3
        "sfx.element metal hit",                                              // 4
        "stage.damage metal 1.85,1.1,0 0.15 hit",                             // 5 (5 damage: the floor of 0.15)
        "vfx.play kick_fx 1 1.85,1.1,0.2 1 " + METAL + " false",              // 6
        "game.shake 0.12",                                                    // 7
        "game.jolt 1 0 0.04 0.16",                                            // 8
        "view.hit_flash bao torso 1 special",                                 // 9
        "sfx.play crack 1.2 0",                                               // 13
        "game.trial_hit",                                                     // 14
    };
    EXPECT_EQ(got, want);
    const Game& g = *rig.game;
    EXPECT_EQ(g.last_zone[1], "torso");                                       // 10
    ASSERT_EQ(g.dmg_pops.size(), 1u);                                         // 11
    EXPECT_FLOAT_EQ(g.dmg_pops[0].p.x, 1.85f);
    // The pop starts 0.25 above the contact point: 1.1 + 0.25 = 1.35.
    EXPECT_FLOAT_EQ(g.dmg_pops[0].p.y, 1.35f);
    EXPECT_FLOAT_EQ(g.dmg_pops[0].p.z, 0.4f);
    EXPECT_EQ(g.dmg_pops[0].n, 5);
    EXPECT_TRUE(g.dmg_pops[0].ch);
    EXPECT_EQ(g.train_adv, "Rising Kick  +6 on hit");
    // The hit uses the mark up, so a later hit without its own counter hit is not shown as one.
    EXPECT_FALSE(g.ch_pending);                                               // 12
    // Jolts are kept per fighter, and the first number of the key is the one who was struck.
    ASSERT_EQ(g.jolt.count({1, 0}), 1u);
    EXPECT_EQ(g.jolt.at({1, 0}), Jolt(0.04, 0.16));
}

// The arena's power is the damage divided by 160 and held between 0.15 and 1: 80 gives 0.5, 40
// gives 0.25, 200 would give 1.25 and stops at 1, and 16 would give 0.1 and is raised to 0.15.
TEST(PresentEvents, HitStrengthTiersAndPowers) {
    struct Row {
        Tier tier;
        double dmg;
        const char* damage;   // the arena's call
        // Both depend on the tier alone and not on the damage. They do not rise strictly with it:
        // a special shakes by 0.12, less than a heavy's 0.13, and both jolt by 0.04.
        double shake, amp;
        // Whether the struck fighter gives the big cry: heavy, special and super do, whatever the
        // damage. The heavy row proves it with only 5 damage.
        bool hurt;
    };
    const std::vector<Row> rows = {
        {Tier::light, 200.0, "stage.damage fire 0,1.1,0 1 hit", 0.04, 0.018, false},
        {Tier::medium, 80.0, "stage.damage fire 0,1.1,0 0.5 hit", 0.07, 0.026, false},
        {Tier::heavy, 5.0, "stage.damage fire 0,1.1,0 0.15 hit", 0.13, 0.04, true},
        {Tier::special, 40.0, "stage.damage fire 0,1.1,0 0.25 hit", 0.12, 0.04, true},
        {Tier::super, 160.0, "stage.damage fire 0,1.1,0 1 super", 0.22, 0.05, true},
        {Tier::none, 16.0, "stage.damage fire 0,1.1,0 0.15 hit", 0.05, 0.026, false},   // outside the tables
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(to_text(r.tier)));
        PresentRig rig;
        // Fighter 0 is struck here, so bao is the attacker and his default strike is under test.
        // No move is set for him, and the empty effect name is what silences the two calls checked
        // below.
        rig.present(FightEvent::hit(0, 0.0, 1.1, r.tier, Zone::legs, r.dmg, "fire", 1, "Claw", "", "L0", false, 1));
        const Lines got = rig.calls();
        // Counting whole lines catches a request made twice as well as one left out.
        EXPECT_EQ(std::count(got.begin(), got.end(), std::string(r.damage)), 1);
        EXPECT_EQ(std::count(got.begin(), got.end(), "sfx.voice kapi hurt_big"), r.hurt ? 1 : 0);
        EXPECT_EQ(std::count(got.begin(), got.end(),
                             std::string("sfx.element fire ") + (r.tier == Tier::super ? "super" : "hit")),
                  1);
        // Without an effect name neither the move's impact sound nor its effect plays.
        for (const auto& l : got) {
            EXPECT_EQ(l.rfind("sfx.move", 0), std::string::npos) << l;
            EXPECT_EQ(l.rfind("vfx.play", 0), std::string::npos) << l;
        }
        EXPECT_DOUBLE_EQ(rig.game->shake, r.shake);
        EXPECT_EQ(rig.game->jolt.at({0, 0}), Jolt(r.amp, 0.16));
        // bao strikes with claws when its move says nothing else; the flash faces bao's way.
        const std::string tier = r.tier == Tier::none ? "''" : std::string(to_text(r.tier));
        EXPECT_EQ(got[1], "sfx.hit " + tier + " legs claw");
        // The direction is -1 because the blow comes from fighter 1. The same flash has 1 when
        // fighter 0 strikes.
        EXPECT_NE(std::find(got.begin(), got.end(), "view.hit_flash kapi legs -1 " + tier), got.end());
    }
}

// The order of the checks matters. A throw wins over the limb, and a leg or staff wins over bao's
// claw, so only his arm strikes become claws. Whatever no rule covers, such as kapi's elbow, is a
// punch.
TEST(PresentEvents, TheStrikeKindOfTheHitSoundFollowsTheAttacker) {
    EXPECT_EQ(Game::_swing_kind("kapi", "arm", true), "throw");
    EXPECT_EQ(Game::_swing_kind("bao", "leg", false), "kick");
    EXPECT_EQ(Game::_swing_kind("bao", "staff", false), "staff");
    EXPECT_EQ(Game::_swing_kind("bao", "arm", false), "claw");
    for (const char* palm : {"tai", "ying", "kalari", "mei"}) EXPECT_EQ(Game::_swing_kind(palm, "palm", false), "palm");
    EXPECT_EQ(Game::_swing_kind("kapi", "elbow", false), "punch");

    // A grappler without a move strikes with its hold.
    PresentRig rig;
    // A fighter in a grapple has no current move. The hit sound then reads the record in grip,
    // whose grab flag turns the strike into a throw. Both the state and the grip are set here for
    // that.
    MoveRecord hold;
    hold.grab = true;
    rig.f(0).state = FighterState::grapple;
    rig.f(0).grip = &hold;
    EXPECT_EQ(rig.present(FightEvent::hit(1, 1.0, 1.1, Tier::medium, Zone::torso, 30.0, "metal", 1, "Throw", "", "g1",
                                          false, 0))[1],
              "sfx.hit medium torso throw");
}

// Two rules share one field. A punish only raises the shake, so a stronger one survives, while a
// knockout overwrites it and may lower it, here from 0.5 to 0.3.
TEST(PresentEvents, ShakeIsRaisedToAtLeastOrSet) {
    PresentRig rig;
    Game& g = *rig.game;
    g.shake = 0.5;
    rig.present(FightEvent::punish(0, 0.0, 1.2));   // at least 0.12: unchanged
    EXPECT_DOUBLE_EQ(g.shake, 0.5);
    rig.present(FightEvent::ko(0, "kapi", false, 0.0));   // set to 0.3
    EXPECT_DOUBLE_EQ(g.shake, 0.3);
    // 0.35 is above the 0.3 left by the knockout, so this step checks the value reached and would
    // pass under either rule.
    rig.present(FightEvent::evolve(1, "bao", 2.0));
    EXPECT_DOUBLE_EQ(g.shake, 0.35);
}

// Three things must hold for the slowdown: the knockout is the final one, and the mode is neither
// online nor spectate. Otherwise the app's time scale stays at 1.
TEST(PresentEvents, TheLastKnockoutSlowsOnlyOfflineFights) {
    struct Row {
        const char* mode;
        bool final;
        double scale;
    };
    for (const Row& r : std::vector<Row>{{"cpu", true, 0.35},
                                         {"story", true, 0.35},
                                         {"2p", true, 0.35},
                                         {"cpu", false, 1.0},
                                         {"online", true, 1.0},
                                         {"spectate", true, 1.0}}) {
        SCOPED_TRACE(std::string(r.mode) + (r.final ? " final" : ""));
        // The scale lives on the app and would carry over, so a shared rig could make a row
        // expecting 1.0 fail because of the row before.
        PresentRig rig;
        rig.game->mode = r.mode;
        rig.present(FightEvent::ko(1, "bao", r.final, 2.0));
        EXPECT_DOUBLE_EQ(rig.app.time_scale, r.scale);
    }
}

TEST(PresentEvents, TrainingNumbers) {
    PresentRig rig("training");
    Game& g = *rig.game;
    // Only the damage varies, so each pop can be told from the others by its number.
    const auto hit = [](double dmg) {
        return FightEvent::hit(1, 1.0, 1.1, Tier::light, Zone::torso, dmg, "metal", 1, "Jab", "", "L0", false, 0);
    };
    // A counter hit and its hit in one step give one pop marked CH; the pop before is unchanged.
    rig.present(hit(10.4));
    rig.present(FightEvent::counter_hit(0, 1.0, 1.3));
    rig.present(hit(11.6));
    ASSERT_EQ(g.dmg_pops.size(), 2u);
    // The damage is rounded to the nearest whole number: 10.4 shows as 10 and 11.6 as 12.
    EXPECT_EQ(g.dmg_pops[0].n, 10);
    EXPECT_FALSE(g.dmg_pops[0].ch);
    EXPECT_EQ(g.dmg_pops[1].n, 12);
    EXPECT_TRUE(g.dmg_pops[1].ch);
    // Fighter 0 was given no move, so there is no frame data to work out an advantage from, and
    // the line stays empty even in training.
    EXPECT_TRUE(g.train_adv.empty()) << "the attacker was in no move";
    // A ninth pop drops the oldest.
    for (int i = 3; i <= 9; ++i) rig.present(hit(100.0 + i));
    ASSERT_EQ(g.dmg_pops.size(), 8u);
    EXPECT_EQ(g.dmg_pops.front().n, 12);
    EXPECT_EQ(g.dmg_pops.back().n, 109);

    // Outside training and trials: no pop, no advantage line, no pending mark.
    PresentRig cpu("cpu");
    // The attacker does have a move here, so a missing advantage line can only be due to the mode.
    cpu.f(0).move = &rising_kick();
    // A text set beforehand tells "not written" apart from "cleared": both the hit and the block
    // must leave it as it is.
    cpu.game->train_adv = "kept";
    cpu.present(FightEvent::counter_hit(0, 1.0, 1.3));
    EXPECT_FALSE(cpu.game->ch_pending);
    cpu.present(hit(30.0));
    cpu.present(FightEvent::block(1, 1.0, 1.1, Tier::light));
    EXPECT_TRUE(cpu.game->dmg_pops.empty());
    EXPECT_EQ(cpu.game->train_adv, "kept");
}

TEST(PresentEvents, KeyedCalloutsReplaceEachOther) {
    PresentRig rig;
    Game& g = *rig.game;
    // Two wall jumps within 0.9 s: one callout, restarted by the second.
    rig.present(FightEvent::wall_jump(0, -6.8, 1.0));
    // 30 ticks of 1/60 s take 0.5 s off the callout's 0.9 s, which leaves 0.4.
    for (int i = 0; i < 30; ++i) rig.app.step(App::TICK);   // half a second
    ASSERT_EQ(g.callouts.size(), 1u);
    EXPECT_NEAR(g.callouts[0].t, 0.4, 1e-9);
    rig.present(FightEvent::wall_jump(0, 6.8, 1.0));
    ASSERT_EQ(g.callouts.size(), 1u);
    EXPECT_EQ(g.callouts[0].text, "WALL JUMP!");
    // A full 0.9 shows that the second jump restarted the callout; keeping the old one would have
    // left 0.4.
    EXPECT_DOUBLE_EQ(g.callouts[0].t, 0.9);
    // The other side's wall jump has a key of its own; unkeyed callouts never replace each other.
    rig.present(FightEvent::wall_jump(1, 6.8, 1.0));
    rig.present(FightEvent::counter(0, 0.0, 1.1));
    rig.present(FightEvent::counter(0, 0.0, 1.1));
    std::vector<std::string> got;
    for (const auto& c : g.callouts) got.push_back(c.text + "/" + c.key);
    // The key is the callout's base name plus the side, so wj0 and wj1 stand side by side. An
    // empty key matches nothing, not even another empty key, which is why both counters stay.
    EXPECT_EQ(got, (std::vector<std::string>{"WALL JUMP!/wj0", "WALL JUMP!/wj1", "COUNTER!/", "COUNTER!/"}));
}

TEST(PresentEvents, SparksBurstOnceAndAreFreedInRealTime) {
    PresentRig rig;
    Game& g = *rig.game;
    // A burst that is queued for deletion can still be among the children for a while, so it is
    // not counted as alive.
    const auto bursts = [&] {
        int n = 0;
        for (const auto& c : g.children())
            if (c->name == "sparks" && !c->is_queued_for_deletion()) ++n;
        return n;
    };
    // A parry throws two bursts at once, a golden one and a white one.
    rig.present(FightEvent::parry(0.0, 1.2));
    EXPECT_EQ(bursts(), 2);
    // Slow motion and the pause do not keep them: 1.2 s of real time frees them.
    rig.app.time_scale = 0.35;
    g.paused = true;
    // 70 ticks are 1.167 s, just short of 1.2, and three more make 1.217 s. Under the 0.35 time
    // scale all 73 ticks would count for only 0.43 s, so bursts timed by game time would still be
    // there at the end.
    for (int i = 0; i < 70; ++i) rig.app.step(App::TICK);
    EXPECT_EQ(bursts(), 2);
    for (int i = 0; i < 3; ++i) rig.app.step(App::TICK);
    EXPECT_EQ(bursts(), 0);
}

TEST(PresentBursts, SparksAndShardsAreOneShotEmittersOfTheirOwn) {
    PresentRig rig;
    Game& g = *rig.game;
    // Keeps the last match, which is the newest burst of that name, and gives null when there is
    // none. The pointer belongs to the scene, so it is looked up again after the app has stepped
    // and not kept.
    const auto last = [&](const char* name) -> Particles* {
        Particles* p = nullptr;
        for (const auto& c : g.children())
            if (c->name == name) p = dynamic_cast<Particles*>(c.get());
        return p;
    };
    // A count of 0 is passed on purpose: an emitter needs at least one particle, so the amount is
    // raised to 1.
    g._sparks({0.5f, 1.2f, 0.3f}, Color(1.f, 0.85f, 0.35f), 0, 1.5);
    Particles* s = last("sparks");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->amount, 1) << "at least one particle";
    EXPECT_TRUE(s->one_shot);
    EXPECT_FLOAT_EQ(s->explosiveness, 1.f);
    EXPECT_FLOAT_EQ(s->lifetime, 0.4f);
    EXPECT_FLOAT_EQ(s->spread, 180.f);
    EXPECT_FLOAT_EQ(s->velocity_min, 3.f);
    EXPECT_FLOAT_EQ(s->velocity_max, 9.f);
    EXPECT_FLOAT_EQ(s->gravity.y, -9.f);
    EXPECT_FLOAT_EQ(s->scale_min, 0.5f);
    EXPECT_FLOAT_EQ(s->scale_max, 1.2f);
    auto* sm = dynamic_cast<StandardMaterial*>(s->material.get());
    ASSERT_NE(sm, nullptr);
    EXPECT_TRUE(sm->unshaded);
    EXPECT_EQ(sm->albedo, Color(1.f, 0.85f, 0.35f));

    // Shards fly from the zone's height with a crack, in the fighter's colour lightened by 0.3.
    rig.log->clear();
    // Called directly and not through present(), so the log is cleared by hand first; otherwise
    // the lines of the sparks above would still be in it.
    g._shards(rig.f(0), "head");
    EXPECT_EQ(rig.calls(), (Lines{"game.shards kapi head -2,1.6,0.2", "sfx.play crack 1.5 0"}));
    Particles* sh = last("shards");
    ASSERT_NE(sh, nullptr);
    EXPECT_EQ(sh->amount, 14);
    EXPECT_FLOAT_EQ(sh->lifetime, 0.9f);
    EXPECT_FLOAT_EQ(sh->spread, 120.f);
    EXPECT_FLOAT_EQ(sh->velocity_min, 2.f);
    EXPECT_FLOAT_EQ(sh->velocity_max, 4.5f);
    EXPECT_FLOAT_EQ(sh->gravity.y, -12.f);
    auto* shm = dynamic_cast<StandardMaterial*>(sh->material.get());
    ASSERT_NE(shm, nullptr);
    // Lightening moves each channel 0.3 of the way to white. A red of 0.93 becomes 0.93 + 0.07 *
    // 0.3 = 0.951, a green of 0.74 becomes 0.818 and a blue of 0.25 becomes 0.475.
    EXPECT_NEAR(shm->albedo.r, 0.951f, 1e-5);
    EXPECT_NEAR(shm->albedo.g, 0.818f, 1e-5);
    EXPECT_NEAR(shm->albedo.b, 0.475f, 1e-5);
    EXPECT_FLOAT_EQ(shm->roughness, 0.4f);
    // The remaining zones, thrown from the other fighter: the start height depends on the zone
    // alone. Each call adds a burst, and last() picks the one just made.
    for (const auto& [zone, h] : std::vector<std::pair<std::string, double>>{{"torso", 1.2}, {"arms", 1.1}, {"legs", 0.45}}) {
        g._shards(rig.f(1), zone);
        EXPECT_FLOAT_EQ(last("shards")->position.y, float(h)) << zone;
    }
    // Plain materials are made once per colour and roughness.
    EXPECT_EQ(g._mat(Color(0.2f, 0.3f, 0.4f)), g._mat(Color(0.2f, 0.3f, 0.4f), 0.85));
    EXPECT_NE(g._mat(Color(0.2f, 0.3f, 0.4f)), g._mat(Color(0.2f, 0.3f, 0.4f), 0.4));

    // Shards outlive sparks: freed after 1.5 s of real time.
    for (int i = 0; i < 80; ++i) rig.app.step(App::TICK);
    EXPECT_EQ(last("sparks"), nullptr);
    EXPECT_NE(last("shards"), nullptr);
    for (int i = 0; i < 12; ++i) rig.app.step(App::TICK);
    EXPECT_EQ(last("shards"), nullptr);
}

// The flag only chooses between "floor" and "wall". The position is handed on as it is, and the
// power is 0.8 either way.
TEST(PresentBursts, ACrackDamagesTheArenaAsEarth) {
    PresentRig rig;
    rig.game->_crack({1.f, 0.013f, 0.f}, false);
    rig.game->_crack({-6.9f, 1.f, 0.f}, true);
    EXPECT_EQ(rig.calls(), (Lines{"stage.damage earth 1,0.013,0 0.8 floor", "stage.damage earth -6.9,1,0 0.8 wall"}));
}
