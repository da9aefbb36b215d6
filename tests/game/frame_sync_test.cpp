// The director's rendered frame with real fighter views: the smoothed frame time and when it turns
// drawing between ticks on, the cut-off for jumps, the bench and the assist spots, the slow motion of
// the last knockout against real-time callouts and jolts, the hit-shake setting, trails and the pause.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "director_fixture.h"
#include "game/views/fighter_view.h"
#include "game/views/view_color.h"
#include "sim/moves.h"
#include "sim/match.h"

using namespace velmora;

namespace {

constexpr double PI = std::numbers::pi;

// A fight with FighterView bodies in place, so the tests can set what is drawn (view) against what
// the simulation holds (rec). Tests drive it by stepping the app, which runs ticks and draws views
// in the same call.
struct ViewRig : test::DirectorRig {
    Game& fight(const std::vector<std::string>& t0, const std::vector<std::string>& t1, const std::string& mode,
                const std::string& screen = "fight", bool test_mode = false) {
        GameServices s;
        s.log = log;
        s.view = [](const std::string&) { return std::make_unique<FighterView>(); };
        // The scene root owns the game; the raw pointer kept here borrows it and is good only
        // while that node stays in the tree.
        game = static_cast<Game*>(app.scene().root()->add_child(std::make_unique<Game>(app, input, s)));
        // Seed, test mode and output hook are set before start and start_match, so both already
        // run under them.
        game->fixed_seed = 7;
        game->test_mode = test_mode;
        game->out = [this](const std::string& l) { lines.push_back(l); };
        game->start({});
        game->start_match(t0, t1, mode);
        // Set after start_match so that the caller's choice wins over whatever screen the match
        // start selects. With "intro" the match does not advance, which lets a test edit records
        // by hand.
        game->screen = screen;
        return *game;
    }
    // The cast holds because the view factory given in fight() makes nothing but FighterView. The
    // key is side first, then place in the team.
    FighterView& view(int64_t side, int64_t index) {
        return *static_cast<FighterView*>(game->views.at({side, index}));
    }
    const Fighter& rec(int64_t side, int64_t index) { return game->m->teams[side][index]; }
    // Steps by real seconds, before the app's time_scale is applied, so a slowed fight still
    // counts 1/60 a frame here.
    void frames_of(int n, double real) {
        for (int i = 0; i < n; ++i) app.step(real);
    }
};

// A turn by a about y has y = sin(a/2) and w = cos(a/2), so twice the atan2 gives a back. A half
// turn may come out as +PI or -PI depending on the quaternion's sign, which is why callers compare
// the absolute value.
double yaw_of(const Node& n) {
    // The views turn about y only: the angle from the quaternion's y and w parts.
    return 2.0 * std::atan2(double(n.rotation.y), double(n.rotation.w));
}

}  // namespace

TEST(FrameStep, EveryFighterGetsARealBodyInTeamOrder) {
    ViewRig rig;
    Game& g = rig.fight({"kapi", "lin"}, {"kapi", "mei"}, "watch");
    ASSERT_EQ(g.views.size(), 4u);
    const char* want[2][2] = {{"kapi", "lin"}, {"kapi", "mei"}};
    for (int64_t s = 0; s < 2; ++s)
        for (int64_t i = 0; i < 2; ++i) {
            FighterView& v = rig.view(s, i);
            EXPECT_TRUE(v.built());
            EXPECT_EQ(v.fid(), want[s][i]);
        }
    EXPECT_EQ(rig.view(1, 0).palette, 1) << "a repeated fighter on side 1 wears the alternate colours";
    EXPECT_EQ(rig.view(1, 1).palette, 0);
}

TEST(FrameStep, AFastDisplayDrawsAConstantWalkOnAStraightLine) {
    ViewRig rig;
    Game& g = rig.fight({"kapi"}, {"bao"}, "2p");
    // The average closes 5 percent of its gap a frame. Starting from 1/60, 144 frames leave
    // 0.00972 * 0.95^144, about 0.000006 s, which is inside the tolerance below.
    rig.frames_of(144, 1.0 / 144);   // one second at 144 Hz
    EXPECT_NEAR(g.frame_ema, 1.0 / 144, 1e-5);
    EXPECT_TRUE(g.smooth_on);

    rig.input.action_press("p1_right");
    rig.frames_of(36, 1.0 / 144);   // the walk is under way
    std::vector<double> drawn, record;
    // 24 frames at 144 Hz last a sixth of a second, about 10 ticks. Of the 23 neighbouring pairs,
    // some 13 therefore show an unmoved record, and the check for 8 leaves room for where the
    // ticks fall.
    for (int i = 0; i < 24; ++i) {
        rig.app.step(1.0 / 144);
        drawn.push_back(rig.view(0, 0).position.x);
        record.push_back(rig.rec(0, 0).x);
    }
    const double v = rig.rec(0, 0).vx;
    ASSERT_GT(v, 0.5) << "side 0 walks toward its foe";
    // The record moves in tick-sized steps on some frames only; the drawn body moves the same
    // distance on every frame.
    int still = 0;
    for (size_t i = 1; i < record.size(); ++i) still += record[i] == record[i - 1];
    EXPECT_GE(still, 8) << "more frames than ticks";
    for (size_t i = 1; i < drawn.size(); ++i) EXPECT_NEAR(drawn[i] - drawn[i - 1], v / 144, 2e-5) << "frame " << i;
}

TEST(FrameStep, TheSmoothedFrameTimeIgnoresStallsAndTheTimeScale) {
    ViewRig rig;
    Game& g = rig.fight({"kapi"}, {"bao"}, "watch");
    rig.frames(10);
    EXPECT_DOUBLE_EQ(g.frame_ema, 1.0 / 60);
    EXPECT_FALSE(g.smooth_on) << "60 frames a second draws the ticks as they are";

    // Folded into the average, this frame would lift it from 0.0167 to about 0.0308. The exact
    // comparison shows that it is left out altogether.
    rig.app.step(0.3);   // a stall
    EXPECT_DOUBLE_EQ(g.frame_ema, 1.0 / 60);
    // A slowed fight's frames are still a 60 Hz display's.
    rig.app.time_scale = 0.35;
    // Measured after scaling, these frames would look like 0.0058 s each and pull the average down
    // toward a fast display's.
    rig.frames(5);
    EXPECT_NEAR(g.frame_ema, 1.0 / 60, 1e-15);
    rig.app.time_scale = 1.0;
    rig.app.step(1.0 / 30);
    // One accepted frame moves the average by a twentieth of the difference: 0.01667 + 0.01667 *
    // 0.05 = 0.0175.
    EXPECT_NEAR(g.frame_ema, 1.0 / 60 + (1.0 / 30 - 1.0 / 60) * 0.05, 1e-15);
    // Forcing works whatever the rate, and test runs never smooth on their own.
    g.smooth_force = true;
    rig.frames(1);
    EXPECT_TRUE(g.smooth_on);
}

TEST(FrameStep, AJumpOfHalfAMetreOrMoreIsDrawnAtOnce) {
    struct Case {
        double step;
        double drawn_back;   // share of the step the body is drawn behind its record
    };
    // Drawn at a quarter of the way from the previous tick to the latest.
    const std::vector<Case> cases = {{0.3, 0.75}, {-0.49, 0.75}, {0.5, 0.0}, {0.6, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        ViewRig rig;
        Game& g = rig.fight({"kapi"}, {"bao"}, "2p", "intro");   // the match stands still
        g.smooth_force = true;
        g.frac_override = 0.25;
        rig.frames(1);   // a tick remembers where side 0 stands
        Fighter& f = g.m->teams[0][0];
        const double x0 = f.x;
        f.x += c.step;   // as if that tick had moved it
        // One millisecond is too short for a tick to fall due. A tick here would store the moved x
        // as the previous position, and the blend would have no distance left to cover; the
        // prev_pos check below confirms that none ran.
        rig.app.step(0.001);   // a frame without a tick
        EXPECT_NEAR(rig.view(0, 0).position.x, f.x - c.step * c.drawn_back, 1e-5);
        EXPECT_DOUBLE_EQ(g.prev_pos.at({0, 0}).x, x0);
    }
}

TEST(FrameStep, BenchedMembersStandAtTheBackFacingTheFight) {
    ViewRig rig;
    rig.fight({"kapi", "lin", "wu"}, {"bao", "mei", "ba"}, "watch");
    // Benched views are synced on one frame in three, so six frames give each of them its turn
    // before the spots are read.
    rig.frames(6);
    struct Spot {
        int64_t side, index;
        double x;
    };
    for (const Spot& s : std::vector<Spot>{{0, 1, -5.4}, {0, 2, -4.5}, {1, 1, 5.4}, {1, 2, 4.5}}) {
        SCOPED_TRACE(std::to_string(s.side) + "/" + std::to_string(s.index));
        const FighterView& v = rig.view(s.side, s.index);
        EXPECT_FLOAT_EQ(v.position.x, float(s.x));
        EXPECT_FLOAT_EQ(v.position.y, 0.f);
        EXPECT_FLOAT_EQ(v.position.z, -2.9f);
        EXPECT_FLOAT_EQ(v.scale.x, 0.7f);
        EXPECT_FLOAT_EQ(v.scale.y, 0.7f);
        // Yaw 0 looks along +x and a half turn along -x, so each side's bench looks toward the
        // middle.
        EXPECT_NEAR(std::abs(yaw_of(v)), s.side == 0 ? 0.0 : PI, 1e-6) << "facing the fight";
    }
    for (int64_t s = 0; s < 2; ++s) {
        EXPECT_FLOAT_EQ(rig.view(s, 0).scale.x, 1.f);
        EXPECT_NEAR(rig.view(s, 0).position.x, rig.rec(s, 0).x, 0.2) << "the fighters in play stand at their records";
    }
}

TEST(FrameStep, BenchedViewsCatchUpOnOneFrameInThree) {
    for (bool test_mode : {false, true}) {
        SCOPED_TRACE(test_mode ? "test mode" : "play");
        ViewRig rig;
        Game& g = rig.fight({"kapi", "lin", "wu"}, {"bao", "mei", "ba"}, "watch", "fight", test_mode);
        // Place 0 of each team is the fighter in play and is synced outside the bench turns, so it
        // is left out.
        const FighterKey bench[] = {{0, 1}, {0, 2}, {1, 1}, {1, 2}};
        std::map<FighterKey, std::vector<int>> synced;
        for (int n = 1; n <= 9; ++n) {
            std::map<FighterKey, double> before;
            for (const auto& k : bench) before[k] = rig.view(k.side, k.index).state().t;
            rig.frames(1);
            for (const auto& k : bench) {
                const double t = rig.view(k.side, k.index).state().t;
                // A view's clock moves only when the view is synced, so an unchanged value marks a
                // skipped frame. Exact comparison is fine, as nothing writes to a skipped clock.
                if (t == before[k]) continue;
                synced[k].push_back(n);
                // Every step missed is made up when the view is synced.
                EXPECT_NEAR(t, n / 60.0, 1e-12);
            }
        }
        // Nine frames hold three rounds of turns, giving 3 syncs each; test mode syncs the bench
        // on each frame instead.
        for (const auto& k : bench) EXPECT_EQ(synced[k].size(), test_mode ? 9u : 3u);
        if (!test_mode) {
            // Four members on three turns must share one somewhere, so only these two pairs are
            // required to differ.
            const FighterKey a{0, 1}, b{0, 2}, c{1, 1};
            EXPECT_NE(synced[a], synced[b]) << "a side's benched members take turns";
            EXPECT_NE(synced[a], synced[c]) << "and the sides too";
        }
        EXPECT_EQ(g.bench_tick, 9);
    }
}

TEST(FrameStep, AnAssistStrikesFromItsEntity) {
    ViewRig rig;
    Game& g = rig.fight({"kapi", "lin"}, {"bao", "mei"}, "watch", "intro");
    for (int64_t s = 0; s < 2; ++s) {
        Entity e;
        e.kind = EntKind::assist;
        e.side = s;
        e.x = s == 0 ? -0.8 : 1.3;
        e.dir = s == 0 ? 1 : -1;
        // The owner is the benched member at place 1, and it is that member's own view that leaves
        // the bench to strike; no extra body is made.
        e.owner = {s, 1};
        e.m = g.m->teams[s][1].find_move("s1");
        g.m->ents.push_back(e);
    }
    // Both sides must be right after this single frame, although their bench turns differ, so a
    // striking assist does not wait for its turn. With no tick run, the entities are still where
    // they were put.
    rig.app.step(0.001);   // a frame without a tick
    for (int64_t s = 0; s < 2; ++s) {
        const FighterView& v = rig.view(s, 1);
        EXPECT_FLOAT_EQ(v.position.x, s == 0 ? -0.8f : 1.3f);
        EXPECT_FLOAT_EQ(v.position.y, 0.f);
        EXPECT_FLOAT_EQ(v.position.z, 0.35f);
        EXPECT_FLOAT_EQ(v.scale.x, 1.f);
        EXPECT_NEAR(std::abs(yaw_of(v)), s == 0 ? 0.0 : PI, 1e-6);
    }
}

TEST(FrameStep, TheLastKnockoutSlowsTheViewsWhileCalloutsAndJoltsKeepRealTime) {
    struct Case {
        const char* mode;
        bool final;
        double scale;
    };
    // Slow motion needs both a final knockout and a local mode: "cpu" and "watch" slow down, while
    // "online" and "spectate" keep full speed even on the final one.
    const std::vector<Case> cases = {
        {"cpu", true, 0.35}, {"watch", true, 0.35}, {"cpu", false, 1.0}, {"online", true, 1.0}, {"spectate", true, 1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.final ? " final" : ""));
        ViewRig rig;
        Game& g = rig.fight({"kapi"}, {"bao"}, "cpu", "intro");
        // Changed only after the fight has started, so the cases share one setup and differ just
        // in how the knockout event is handled.
        g.mode = c.mode;
        g._on_event(FightEvent::ko(1, "bao", c.final, 1.0));
        EXPECT_DOUBLE_EQ(rig.app.time_scale, c.scale);
        if (c.scale == 1.0) continue;

        g.callouts.clear();   // the knockout's own 1.6 s callout; a 1 s one is timed below
        g._say("BAO EXHAUSTED", 1, 1.0);
        g.jolt[{1, 0}] = Jolt(0.04);
        const double t0 = rig.view(1, 0).state().t;
        rig.frames_of(6, 1.0 / 60);   // a tenth of a second on the clock
        // The jolt starts with 0.16 s to run, so a real tenth of a second leaves 0.06. Run on the
        // slowed clock it would still have 0.125 left.
        EXPECT_NEAR(g.jolt.at({1, 0}).t, 0.06, 1e-12);
        rig.frames_of(24, 1.0 / 60);
        ASSERT_EQ(g.callouts.size(), 1u);
        EXPECT_NEAR(g.callouts[0].t, 0.5, 1e-12);
        // Over the same 30 frames the callout lost 0.5 s, while the view's clock gained only 0.175
        // s.
        EXPECT_NEAR(rig.view(1, 0).state().t - t0, 0.5 * 0.35, 1e-12);
        EXPECT_FALSE(g.jolt.count({1, 0})) << "run down after 0.16 s";
        rig.frames_of(30, 1.0 / 60);
        EXPECT_TRUE(g.callouts.empty());
    }
}

TEST(FrameStep, TheHitShakeSettingScalesTheJoltAndThePauseHoldsIt) {
    // The offset is a sine of the time left, times the jolt's size, fading in proportion to that
    // time. With 0.1 s of 0.16 left it is 0.9906 * 0.04 * 0.625, about 0.0248 m; shake setting 1
    // gives three quarters of it, about 0.0186.
    const double full = std::sin(0.1 * 140) * 0.04 * (0.1 / 0.16);
    struct Case {
        int shake;
        double offset;
    };
    for (const Case& c : std::vector<Case>{{0, 0.0}, {1, 0.75 * full}, {2, full}}) {
        SCOPED_TRACE(c.shake);
        ViewRig rig;
        Game& g = rig.fight({"kapi"}, {"bao"}, "cpu");
        rig.frames(3);
        g.settings->shake = c.shake;
        // Paused before the jolt is added, so its time stays at exactly 0.1 over the five frames
        // and the offset can be computed in advance. The pause stops the countdown, not the
        // drawing of the offset.
        g.paused = true;
        g.jolt[{1, 0}] = Jolt(0.04, 0.1);
        const double t0 = rig.view(1, 0).state().t;
        const int64_t frame = g.m->frame;
        rig.frames(5);
        // Subtracting the record's x leaves the jolt alone, wherever the three frames of fighting
        // took the fighter.
        EXPECT_NEAR(rig.view(1, 0).position.x - rig.rec(1, 0).x, c.offset, 1e-6);
        EXPECT_NEAR(rig.view(0, 0).position.x, rig.rec(0, 0).x, 1e-6) << "no jolt, no offset";
        EXPECT_DOUBLE_EQ(g.jolt.at({1, 0}).t, 0.1) << "held while paused";
        EXPECT_EQ(rig.view(1, 0).state().t, t0) << "views hold still while paused";
        EXPECT_EQ(g.m->frame, frame);
        EXPECT_EQ(g.smooth_alpha, -1.0);
    }
}

TEST(FrameStep, AStrikePointLeavesAFlareTrailBrighterForASuper) {
    ViewRig rig;
    Game& g = rig.fight({"kapi"}, {"bao"}, "cpu", "intro");
    FighterView& v = rig.view(0, 0);
    // The strike point is set by hand, as the standing match has no attack to supply one.
    v.trail_pos = Vec3(0.5f, 1.2f, 0.f);
    rig.frames(1);
    auto flares = rig.log->of("vfx", "_flare");
    ASSERT_EQ(flares.size(), 1u);
    // kapi's element colour lightened by a quarter.
    const Rgb e = Moves::element_color(Moves::FIGHTERS.at("kapi").element);
    const Rgb l = lighten(e, 0.25);
    const Json want = Json::array({"light_01", json_of(Vec3(0.5f, 1.2f, 0.f)),
                                   json_of(Color(float(l.r), float(l.g), float(l.b))), 0.5, 0.16, 1.0, 0.25, 0.85});
    EXPECT_EQ(flares[0].args, want);

    g.m->teams[0][0].move = g.m->teams[0][0].find_move("super");
    ASSERT_NE(g.m->teams[0][0].move, nullptr);
    rig.frames(1);
    flares = rig.log->of("vfx", "_flare");
    // The log accumulates: one flare from the first frame plus two for the super. Entry 0 is the
    // old one, so the new pair is at 1 and 2.
    ASSERT_EQ(flares.size(), 3u);
    EXPECT_EQ(flares[1].args[0], "light_01");
    // Both this value and the next are one and a half times those of the ordinary flare, 0.5 and
    // 0.16. The second flare, the spark, uses the element colour without lightening.
    EXPECT_EQ(flares[1].args[3], 0.75);
    EXPECT_EQ(flares[1].args[4], 0.24);
    EXPECT_EQ(flares[2].args, Json::array({"spark_05", json_of(Vec3(0.5f, 1.2f, 0.f)),
                                           json_of(Color(float(e.r), float(e.g), float(e.b))), 0.5, 0.2, 0.8, 0.2,
                                           0.7}));
    g.paused = true;
    rig.frames(3);
    EXPECT_EQ(rig.log->of("vfx", "_flare").size(), 3u) << "no trail while paused";
}

TEST(FrameStep, TheFinishLeavesTheLosersViewToTheCinematic) {
    ViewRig rig;
    Game& g = rig.fight({"kapi"}, {"bao"}, "cpu", "finish");
    // Naming side 0 the winner makes side 1 the loser, whose view the frame sync must then leave
    // alone.
    g.m->winner = 0;
    FighterView& loser = rig.view(1, 0);
    // Far from the fighter's record, so a sync that still wrote to this view would show up as a
    // changed position.
    loser.position = Vec3(9.f, 2.f, 1.f);   // where a cinematic put it
    g._build_finisher();                     // the finish screen runs while its cinematic does
    const double t0 = loser.state().t;
    rig.frames(3);
    EXPECT_EQ(loser.position, Vec3(9.f, 2.f, 1.f));
    EXPECT_EQ(loser.state().t, t0);
    EXPECT_GT(rig.view(0, 0).state().t, 0.0) << "the winner keeps moving";
}
