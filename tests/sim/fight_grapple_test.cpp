// Grapple holds: the beat and finisher records, the four finisher kinds, combo scaling from the
// grab, holds against a wall and a knockout by a beat.
#include <gtest/gtest.h>

#include <string>

#include "fight_fixture.h"
#include "sim/moves.h"

namespace velmora {
namespace {

using fight_test::B;
using fight_test::Fight;

TEST(FightGrapple, BeatMoveStrikesWithTheBeatLimb) {
    const MoveRecord& g = *Moves::build("bao")->find("g2");
    struct Case { const char* limb; const char* zone; const char* strike; };
    const Case cases[] = {{"head", "head", "arm"},  {"elbow", "head", "arm"}, {"knee", "torso", "leg"},
                          {"palm", "torso", "arm"}, {"arm", "torso", "arm"},  {"claw", "torso", "arm"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limb);
        const MoveRecord m = Match::_beat_move(g, 12.5, *from_text<Limb>(c.limb));
        EXPECT_EQ(to_text(m.zone), c.zone);
        EXPECT_EQ(to_text(m.limb), c.strike);
        EXPECT_EQ(m.id, "g2");
        EXPECT_EQ(m.name, g.name);
        EXPECT_EQ(m.sub, g.sub);
        EXPECT_EQ(m.vfx, g.vfx);
        EXPECT_EQ(m.tier, Tier::medium);
        EXPECT_DOUBLE_EQ(m.dmg, 12.5);
        EXPECT_EQ(m.hitstun, 1);
        EXPECT_DOUBLE_EQ(m.kb, 0.0);
        EXPECT_TRUE(m.grab);
        EXPECT_TRUE(m.grapple);
        // Everything else keeps the move defaults: no beats, no hold, no knockdown.
        EXPECT_FALSE(m.kd);
        EXPECT_FALSE(m.beats.has_value());
        EXPECT_FALSE(m.hold.has_value());
        EXPECT_EQ(m.startup, MoveRecord{}.startup);
    }
}

// Steps until a frame's events hold a heavy hit (the finisher) and returns that frame, or -1.
int64_t run_to_finisher(Fight& fi, int64_t limit) {
    while (fi.m.frame < limit) {
        fi.run_to(fi.m.frame + 1);
        for (const auto& e : fi.log[fi.m.frame])
            if (e.type() == EventType::hit && e.text("tier") == "heavy") return fi.m.frame;
    }
    return -1;
}

TEST(FightGrapple, EachFinisherKindThrowsItsOwnWay) {
    struct Case {
        const char* fid;
        int64_t bits;     // side 0 faces right: back is LEFT
        size_t beats;
        const char* state;
        const char* react;
        int64_t facing_after;
        bool far_side;    // the thrown fighter ends on the grappler's other side
    };
    const Case cases[] = {
        {"long", B::LP | B::MP, 2, "kd", "thrown_toss", 1, false},
        {"zui", B::LP | B::MP, 2, "kd", "thrown_behind", -1, true},
        {"bao", B::LEFT | B::LP | B::MP, 4, "kd", "thrown_slam", 1, false},
        {"kapi", B::LEFT | B::LP | B::MP, 4, "hitstun", "launch", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fid);
        Fight fi({c.fid}, {c.fid});
        fi.f(0).x = -0.5;
        fi.f(1).x = 0.5;
        fi.press(0, 1, c.bits);
        const int64_t fr = run_to_finisher(fi, 200);
        ASSERT_GT(fr, 0);
        const Fighter& att = fi.f(0);
        const Fighter& def = fi.f(1);
        EXPECT_EQ(to_text(def.state), c.state);
        EXPECT_EQ(to_text(def.react_kind), c.react);
        EXPECT_EQ(att.facing, c.facing_after);
        EXPECT_EQ(def.x < att.x, c.far_side);
        EXPECT_EQ(def.beat, static_cast<int64_t>(c.beats));
        EXPECT_EQ(att.state, FighterState::grapple);   // held on until the hold's end
        EXPECT_EQ(fi.m.hitstop, 12);
        EXPECT_EQ(fi.all_of(EventType::hit).size(), c.beats + 1);
        EXPECT_EQ(fi.all_of(EventType::grab).size(), 1u);
        const std::string react = c.react;
        if (react == "thrown_slam") {
            // The slam's long knockdown, less the thrown fighter's own motion step of this frame.
            EXPECT_EQ(def.stun, 57);
            EXPECT_EQ(def.inv, 57);
            EXPECT_TRUE(def.otg);
            EXPECT_EQ(fi.all_of(EventType::slam).size(), 1u);
        } else {
            EXPECT_TRUE(fi.all_of(EventType::slam).empty());
        }
        if (react == "launch") {
            EXPECT_NEAR(def.vy, 8.5 - Match::G_JUGGLE * Match::DT, 1e-9);
        }
        if (react == "thrown_behind") {
            EXPECT_LT(def.vx, 0.0);
        }
    }
}

TEST(FightGrapple, EveryBeatScalesByTheComboAtTheGrab) {
    Fight fi({"long"}, {"long"});
    fi.f(0).x = -0.5;
    fi.f(1).x = 0.5;
    fi.f(1).combo = 3;   // standing, but still counting an unfinished combo
    fi.press(0, 1, B::LP | B::MP);
    fi.run_to(23);
    ASSERT_EQ(fi.all_of(EventType::hit).size(), 1u);
    EXPECT_EQ(fi.f(0).grip_c0, 3);
    EXPECT_EQ(fi.f(1).combo, 4);
    fi.run_to(37);
    ASSERT_EQ(fi.all_of(EventType::hit).size(), 2u);
    EXPECT_EQ(fi.f(1).combo, 5);
    ASSERT_GT(run_to_finisher(fi, 100), 0);
    const auto hits = fi.all_of(EventType::hit);
    ASSERT_EQ(hits.size(), 3u);
    const double scale = 0.7;   // 1 - 0.1 x 3, the same for every beat
    const double w0 = 18.0 * scale * Match::WEAR_PER_DMG;
    EXPECT_NEAR(hits[0].real("dmg"), 18.0 * scale, 1e-9);
    EXPECT_NEAR(hits[1].real("dmg"), 18.0 * scale * (1.0 + Match::ZONE_BONUS * w0), 1e-9);
    for (const auto& h : hits) EXPECT_EQ(h.integer("combo"), 4);
    EXPECT_EQ(fi.f(1).combo, 4);
}

TEST(FightGrapple, GrabAtTheWallMovesTheGrapplerBack) {
    Fight fi({"long"}, {"long"});
    fi.f(0).x = 5.9;
    fi.f(1).x = 6.5;
    fi.press(0, 1, B::LP | B::MP);
    fi.run_to(5);
    ASSERT_EQ(fi.all_of(EventType::grab).size(), 1u);
    EXPECT_DOUBLE_EQ(fi.f(1).x, Match::HALF);
    EXPECT_NEAR(fi.f(0).x, Match::HALF - Match::GRIP_GAP, 1e-12);
    EXPECT_NEAR(fi.all_of(EventType::grab)[0].real("x"), Match::HALF - Match::GRIP_GAP * 0.5, 1e-12);
}

// A slam finisher against the wall pins instead of flooring; the slam is still announced.
TEST(FightGrapple, SlamAtTheWallPinsAndStillSlams) {
    Fight fi({"bao"}, {"long"});
    fi.f(0).x = 5.9;
    fi.f(1).x = 6.5;
    fi.press(0, 1, B::LEFT | B::LP | B::MP);   // facing the right wall, back is LEFT
    const int64_t fr = run_to_finisher(fi, 200);
    ASSERT_GT(fr, 0);
    std::vector<EventType> types;
    for (const auto& e : fi.log[fr]) types.push_back(e.type());
    EXPECT_EQ(types, (std::vector<EventType>{EventType::wall_splat, EventType::hit, EventType::slam}));
    EXPECT_EQ(fi.f(1).state, FighterState::hitstun);
    EXPECT_EQ(fi.f(1).react_kind, ReactKind::wall);
    EXPECT_FALSE(fi.f(1).otg);
    EXPECT_EQ(fi.m.hitstop, 12);
}

TEST(FightGrapple, BeatThatKnocksOutEndsTheThrow) {
    Fight fi({"long"}, {"long"});
    fi.f(0).x = -0.5;
    fi.f(1).x = 0.5;
    fi.f(1).hp = 10.0;
    fi.press(0, 1, B::LP | B::MP);
    fi.run_to(23);
    const auto ko = fi.all_of(EventType::ko);
    ASSERT_EQ(ko.size(), 1u);
    EXPECT_TRUE(ko[0].flag("final"));
    EXPECT_EQ(fi.frames_of(EventType::ko), std::vector<int64_t>{23});
    EXPECT_EQ(fi.f(1).state, FighterState::exhausted);
    fi.run_to(200);
    // The grappler never finishes on a knocked-out fighter.
    EXPECT_EQ(fi.all_of(EventType::hit).size(), 1u);
    EXPECT_EQ(fi.m.phase, Phase::seal);
    EXPECT_EQ(fi.m.winner, 0);
}

TEST(FightGrapple, CopiesOfAHoldRunAlike) {
    Fight fi({"bao"}, {"mei"});
    fi.f(0).x = -0.5;
    fi.f(1).x = 0.5;
    fi.press(0, 1, B::LEFT | B::LP | B::MP);
    fi.run_to(30);
    ASSERT_EQ(fi.f(0).state, FighterState::grapple);
    Match copy = fi.m;
    EXPECT_EQ(copy.cur(0).grip, fi.f(0).grip);   // the same immutable record, never a private one
    for (int i = 0; i < 120; ++i) {
        const auto a = fi.m.step(0, 0);
        const auto b = copy.step(0, 0);
        ASSERT_EQ(a, b) << "frame " << fi.m.frame;
        ASSERT_TRUE(fi.m == copy) << "frame " << fi.m.frame;
    }
    EXPECT_EQ(fi.m.cur(1).state, FighterState::kd);
}

}  // namespace
}  // namespace velmora
